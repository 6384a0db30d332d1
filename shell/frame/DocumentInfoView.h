#pragma once

#include "shell/common/DocView.h"

class QLabel;

// The view that stands in for a document kind's own view while that view
// is not built: the document's title and kind.
class CDocumentInfoView : public CDocView
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit CDocumentInfoView(QWidget *parent = nullptr);

    void OnUpdate(const void *sender, qintptr hint) override;

    QString GetTitleText() const;
    QString GetKindText() const;

private:
    QLabel *m_title = nullptr;
    QLabel *m_kind = nullptr;
};

// The name of a document kind (1 to 5); empty for any other.
QString DocumentKindName(int kind);
