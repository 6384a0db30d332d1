#pragma once

#include <QLabel>
#include <QPointer>

// A label on a tab page that paints the tab body behind its text, so that
// it sits on the page seamlessly; without a tab control it erases as any
// label.
class CThemedStatic : public QLabel
{
    Q_OBJECT
public:
    explicit CThemedStatic(QWidget *parent = nullptr) : QLabel(parent) {}

    // Not owned.
    void SetTabControl(QWidget *tab);
    QWidget *GetTabControl() const { return m_tab; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<QWidget> m_tab;
};
