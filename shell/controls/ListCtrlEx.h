#pragma once

#include "shell/controls/ListCtrlExHelper.h"

#include <QPointer>
#include <memory>

class QMenu;

// Profile section of the lists' column widths and order.
inline constexpr const char *kListColumnWidthSection = "ListColumnWidth";

// The report list of dialogs, pages and form views: the edit cursor moved
// by keys and clicks, edit-start requests to the host, a context menu, a
// text for the empty list, scrolling in step with a partner list, and the
// column widths and order kept in the profile per layout.
class CListCtrlEx : public CListCtrlExHelper
{
    Q_OBJECT
public:
    explicit CListCtrlEx(QWidget *parent = nullptr);
    // Keeps the column widths and order (with a layout id).
    ~CListCtrlEx() override;

    // Report style with full-row selection and movable columns, plus the
    // styles given; label editing is always off.
    bool SetListStyle(unsigned exStyles, unsigned styles);
    void SetEmptyText(unsigned stringId);
    QString GetEmptyText() const { return m_emptyText; }
    // 0: no menu.
    void SetContextMenu(int menuId) { m_menuId = menuId; }
    int GetContextMenuId() const { return m_menuId; }
    // Widths and order are kept only for a layout id above 0.
    void SetLayoutId(int layoutId) { m_layoutId = layoutId; }
    int GetLayoutId() const { return m_layoutId; }

    // With a layout id, the width comes from the profile (the given one is
    // the default), at least 5 pixels.
    int InsertColumn(int index, const QString &heading, int format = LVCFMT_LEFT, int width = -1,
                     int subItem = -1) override;
    void SaveColumnWidths();
    // Shows the columns in their saved order, only when every column has one.
    void RestoreColumnOrder();
    // Profile keys of a column's width and display position.
    QString ColumnWidthKey(int column) const;
    QString ColumnOrderKey(int column) const;

    // The rectangle for an editor over the cell (viewport coordinates),
    // scrolling it into view; false when there is none.
    bool GetEditRect(QRect &rect, int row, int column);
    void EnsureColumnVisible(int column);

    // Vertical scrolling by the user brings the partner's rows along.
    void SetPartnerList(CListCtrlEx *partner) { m_partner = partner; }
    CListCtrlEx *GetPartnerList() const { return m_partner; }
    // Horizontal scrolling by the user is announced by HorizontalScrolled.
    void SetForwardHScroll(bool forward) { m_forwardHScroll = forward; }

    // The context menu last opened (it stays until the next one opens).
    QMenu *GetContextMenu() const { return m_contextMenu.get(); }

signals:
    void HorizontalScrolled(int position);
    // A command chosen in the context menu; the host carries it out.
    void CommandTriggered(int command);
    // Before the context menu shows: the host enables its commands.
    void ContextMenuAboutToShow(int menuId, QMenu *menu);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool AfterCursorKey() override;
    bool PaintEmptyArea(QPaintEvent *event) override;

private:
    void ShowContextMenu(const QPoint &point, bool fromKeyboard);
    void AdjustContextMenu(QMenu *menu, bool rowSelected) const;
    void ClickEdit(QMouseEvent *event, bool doubleClick);
    void OnVerticalValueChanged();
    void OnHorizontalValueChanged(int position);
    int ColumnLeftOffset(int column) const;
    QString KeyPrefix() const;

    QString m_emptyText;
    int m_menuId = 0;
    int m_layoutId = 0;
    bool m_forwardHScroll = false;
    QPointer<CListCtrlEx> m_partner;
    std::unique_ptr<QMenu> m_contextMenu;
    int m_verticalAction = 0;
    int m_horizontalAction = 0;
};
