#pragma once

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>

class IVelmFrame;
class CUndoDropDown;
class CUndoHistory;
class QScrollBar;
class QToolButton;

// The list of steps in the undo or redo popup: six rows high whatever the
// number of entries, with a scroll bar only for more than six. The entries
// from the top down to the hovered one are highlighted: that many steps are
// done when the user chooses.
class CUndoListWnd : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kVisibleRows = 6;

    explicit CUndoListWnd(CUndoDropDown *popup);
    void SetEntries(const QStringList &entries);
    const QStringList &GetEntries() const { return m_entries; }
    int GetHoverIndex() const { return m_hover; }
    void SetHoverIndex(int index);
    int GetTopIndex() const { return m_top; }
    void SetRowHeight(int height) { m_rowHeight = height; }
    int GetRowHeight() const { return m_rowHeight; }
    // The scroll bar, shown only for more than six entries.
    QScrollBar *GetScrollBar() const { return m_scroll; }
    bool HasScrollBar() const;
    // A scroll bar action (QAbstractSlider::SliderAction); the hover index
    // follows the rows brought into view.
    void Scroll(int action, int position = 0);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void SetTopIndex(int top, bool up);

    CUndoDropDown *m_popup;
    QStringList m_entries;
    int m_top = 0;
    int m_hover = 0;
    int m_rowHeight = 16;
    QScrollBar *m_scroll = nullptr;
};

// The popup under the toolbar's undo or redo arrow: the steps that can be
// undone (the latest first) or redone (the next first) and a status line
// that counts the highlighted ones. It deletes itself once closed, after the
// handler of its choice has returned.
class CUndoDropDown : public QWidget
{
    Q_OBJECT
public:
    explicit CUndoDropDown(QWidget *owner = nullptr);
    ~CUndoDropDown() override;

    void SetActions(const QStringList &entries);
    // The owner's pointer to this popup, cleared when the popup goes.
    void SetOwnerSlot(CUndoDropDown **slot) { m_ownerSlot = slot; }
    // Shows the popup with its top left corner at the position, or
    // right-aligned with the alternative right edge when it would reach the
    // right edge of the work area; false when it cannot be shown.
    bool Show(QPoint topLeft, int alternativeRight, QWidget *owner, int command, bool undo);

    CUndoListWnd *GetList() const { return m_list; }
    int GetCommand() const { return m_command; }
    bool IsUndo() const { return m_undo; }
    // "Atcelt 3 darbības" and the like, for the hovered entry.
    QString GetStatusText() const;
    QColor GetListColour(int which) const;

    // The hovered entry chosen: Chosen is sent, then the popup closes.
    void Choose();
    void Cancel();

    // The colour a moved toward b by the percentage, channel by channel.
    static QColor Blend(const QColor &a, const QColor &b, int percent);

signals:
    // Index: the hovered entry; that many steps plus one are to be done.
    void Chosen(int command, int index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    CUndoListWnd *m_list = nullptr;
    QStringList m_entries;
    bool m_undo = true;
    int m_command = 0;
    QSize m_listSize;
    QSize m_statusSize;
    CUndoDropDown **m_ownerSlot = nullptr;
    bool m_closing = false;
};

// The descriptions of the undo list (from the current step down to step 1)
// or the redo list (from the next step up to the top).
QStringList UndoDropDownEntries(const CUndoHistory &history, bool undo);

// Opens the popup of the command (undo or redo) under the button's screen
// rectangle for the history; a choice calls choose with undo and the step
// count. Null when there is nothing to show it for.
CUndoDropDown *OpenUndoDropDown(const CUndoHistory &history, int command, const QRect &buttonRect, QWidget *owner,
                                std::function<void(bool undo, int steps)> choose);

// The main frame's undo and redo arrows open the popup for the active
// estimate and a choice goes to the active estimate view.
void InstallUndoDropDown(IVelmFrame *frame);
