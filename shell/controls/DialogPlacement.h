#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

// The placement of a resizable dialog kept in the profile, in the section
// "ID=0x%08lx" of its layout id: "(valid)" 1, "Left", "Top", "Right",
// "Bottom" of its normal geometry (right and bottom exclusive), "Visibility"
// (1, it was shown) and "State" (1 normal, 2 minimized, 3 maximized).
QString PlacementSection(unsigned layoutId);
bool SaveWindowPlacement(const QWidget *window, unsigned layoutId);
// False, with the window untouched, when nothing valid is kept.
bool RestoreWindowPlacement(QWidget *window, unsigned layoutId);

// Keeps a window's placement for its life: restored when it first shows,
// saved whenever it hides. Layout id 0 keeps nothing.
class CDialogPlacement : public QObject
{
    Q_OBJECT
public:
    CDialogPlacement(QWidget *window, unsigned layoutId);

    unsigned GetLayoutId() const { return m_layoutId; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_window;
    unsigned m_layoutId = 0;
    bool m_restored = false;
};
