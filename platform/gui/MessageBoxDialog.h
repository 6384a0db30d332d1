#pragma once

#include "platform/MessageBox.h"

class QWidget;

// Shows messages as modal message boxes over the given window.
class CDialogMessageHandler : public IMessageHandler
{
public:
    explicit CDialogMessageHandler(QWidget *parent = nullptr) : m_parent(parent) {}
    void SetParent(QWidget *parent) { m_parent = parent; }
    int Show(const QString &text, const QString &caption, unsigned type) override;

private:
    QWidget *m_parent;
};
