#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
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
// The same under a section of the caller's own, for dialogs that keep one
// placement per mode or kind ("ID=0x%08lx_%i_"). An empty section keeps
// nothing; a kept area smaller than minimumSize is not restored.
bool SaveWindowPlacement(const QWidget *window, const QString &section);
bool RestoreWindowPlacement(QWidget *window, const QString &section, QSize minimumSize = QSize(1, 1));

// Keeps a window's placement for its life: restored when it first shows,
// saved whenever it hides. Layout id 0 keeps nothing.
class CDialogPlacement : public QObject
{
    Q_OBJECT
public:
    CDialogPlacement(QWidget *window, unsigned layoutId);
    CDialogPlacement(QWidget *window, const QString &section);

    unsigned GetLayoutId() const { return m_layoutId; }
    const QString &GetSection() const { return m_section; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_window;
    unsigned m_layoutId = 0;
    QString m_section;
    bool m_restored = false;
};
