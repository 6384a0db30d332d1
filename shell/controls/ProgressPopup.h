#pragma once

#include "platform/Progress.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

// The small window on top that long work shows: a status text, a bar, a
// Cancel button and the percentage in its caption (the bar moves by whole
// percents). The work runs on the
// user-interface thread and lets the program breathe with PeekAndPump,
// where Esc (when asked) and a click on Cancel (when modal) cancel it; the
// work tests IsCancelled where it can stop. Made modal, it disables its
// owners up to the last enabled one until it goes.
class CProgressPopup : public QWidget, public IProgress
{
    Q_OBJECT
public:
    // A null owner means the program's main window. The window shows at
    // once, placed at the profile's "Settings" X and Y, else centred on
    // its owner.
    CProgressPopup(QWidget *owner, const QString &caption, bool smooth = false);
    ~CProgressPopup() override;

    // Disables the owner chain up to its last enabled window (the popup
    // itself when no owner is enabled) and keeps the popup enabled.
    bool GoModal();

    void SetText(const QString &text) override;
    void SetRange(int lower, int upper, int step) override;
    int SetPos(int pos) override;
    int StepIt() override;
    void Hide() override;
    void Show() override;
    bool IsCancelled() const override { return m_cancelled; }

    // Dispatches what is waiting, timers included. Esc cancels when
    // escCancels is set, a click on Cancel when the popup is modal; a quit
    // requested meanwhile is passed on to the program's loop afterwards.
    void PeekAndPump(bool escCancels = true);
    void OnCancel();

    bool IsModal() const { return m_modal; }
    QWidget *GetDisabledOwner() const { return m_disabledOwner; }
    QWidget *GetOwner() const { return m_owner; }
    QString GetBaseCaption() const { return m_baseCaption; }
    int GetPos() const { return m_pos; }
    QString GetText() const;

    // Popups alive in the process: work is going on that pumps messages.
    static int LiveCount();
    // The owner a popup gets when none is given: the visible main window.
    static QWidget *MainWindow();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void PlaceWindow();

    QPointer<QWidget> m_owner;
    QPointer<QWidget> m_disabledOwner;
    QLabel *m_text = nullptr;
    QProgressBar *m_bar = nullptr;
    QPushButton *m_cancel = nullptr;
    QString m_baseCaption;
    bool m_cancelled = false;
    bool m_modal = false;
    bool m_closed = false;
    bool m_pumping = false;
    bool m_escCancels = false;
    bool m_quitSeen = false;
    int m_pos = 0;
    int m_shownPercent = 0;
    int m_step = 1;
    int m_upper = 100;
    int m_lower = 0;
    int m_textLines = 2;
};

// A popup for long work, as the program's services hand it out.
std::unique_ptr<CProgressPopup> CreateProgressPopup(const QString &caption, QWidget *owner = nullptr);
