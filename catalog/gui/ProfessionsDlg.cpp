/*
 * A dialog listing the classifier types of the main data source (professions, or machines for the
 * machinery kind) with their rate and actual rate, editable in place. Every change goes through a
 * catalogue call, then the list is refilled from the source, so rows show stored order and each
 * row's item data is the type id; the selection is restored by row index afterwards. Commands come
 * from the toolbar or from Delete and Alt+Up/Down on the list, and each first ends any open cell
 * edit. A read-only database blocks all changes. The window placement is read from the profile on
 * first show and written back on close, keyed by dialog id and kind.
 */
#include "catalog/gui/ProfessionsDlg.h"

#include "catalog/PriceEditing.h"
#include "core/CatalogCursor.h"
#include "core/DataSource.h"
#include "core/Dates.h"
#include "core/GlobalSettings.h"
#include "core/Numbers.h"
#include "core/gui/ComboHelpers.h"
#include "core/gui/XmlWidgets.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/controls/InPlaceEdit.h"
#include "shell/controls/InPlaceSupport.h"
#include "shell/controls/ListCtrlEx.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// One list column: caption string id, alignment, initial width and column flags; kColumnReadOnly
// keeps BeginCellEdit off the column.
struct ColumnSpec
{
    unsigned captionId;
    int format;
    int width;
    quint32 flags;
};
// The order matters: EndCellEdit writes the date into column 3 and requires a number in any column
// above 0.
constexpr ColumnSpec kColumns[] = {
    {kIdsProfessionColumnName, LVCFMT_LEFT, 150, 0},
    {kIdsProfessionColumnRate, LVCFMT_RIGHT, 80, 0},
    {kIdsProfessionColumnActualRate, LVCFMT_RIGHT, 80, 0},
    {kIdsColumnDateAdded, LVCFMT_LEFT, 90, kColumnReadOnly},
};
// Zeros become separators; each non-zero entry takes the next icon and tooltip in turn, so the
// five commands line up with the five icons in the constructor.
constexpr int kToolbarCommands[] = {CProfessionsDlg::kCmdNewRow,    CProfessionsDlg::kCmdDeleteRows, 0,
                                    CProfessionsDlg::kCmdMoveUp,    CProfessionsDlg::kCmdMoveDown,   0,
                                    CProfessionsDlg::kCmdCommitEdit};

CDataSource *MainSource()
{
    return g_Settings.GetSource(DataSourceMain);
}

} // namespace

CProfessionsDlg::CProfessionsDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::number(kDialogId));
    setSizeGripEnabled(true);
    setWindowIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    m_heading = new QLabel(this);
    m_heading->setObjectName(QString::number(kIdcHeading));
    m_list = new CListCtrlEx(this);
    m_list->setObjectName(QString::number(kIdcList));
    m_list->SetListStyle(LVS_EX_FULLROWSELECT, LVS_REPORT | LVS_SHOWSELALWAYS);
    m_list->SetEmptyText(kIdsListEmptyHint);
    // Columns are appended in array order, so their indexes match the array's.
    for (const ColumnSpec &c : kColumns) {
        const int column = m_list->InsertColumn(m_list->GetColumnCount(), LoadString(c.captionId), c.format, c.width);
        m_list->SetColumnFlags(column, c.flags);
    }
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QString::number(kIdcToolbar));
    m_toolbar->setIconSize(QSize(16, 16));
    const QStyle::StandardPixmap icons[] = {QStyle::SP_FileIcon, QStyle::SP_TrashIcon, QStyle::SP_ArrowUp,
                                            QStyle::SP_ArrowDown, QStyle::SP_DialogApplyButton};
    // Counts only real commands, indexing both the icons and the tooltip string ids upward from
    // kIdsProfessionsToolbar.
    int tip = 0;
    for (const int command : kToolbarCommands) {
        if (command == 0) {
            m_toolbar->addSeparator();
            continue;
        }
        QAction *action = m_toolbar->addAction(style()->standardIcon(icons[tip]), QString(), this,
                                               [this, command] { OnCommand(command); });
        // The name carries the command number; UpdateToolbar parses it back after the
        // seven-character prefix.
        action->setObjectName(QStringLiteral("command%1").arg(command));
        action->setToolTip(LoadString(kIdsProfessionsToolbar + unsigned(tip)));
        ++tip;
    }
    auto *close = new QPushButton(LoadString(kIdsOk), this);
    close->setObjectName(QStringLiteral("1"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addWidget(m_toolbar);
    layout->addWidget(m_list, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    resize(460, 300);

    // The filter turns Delete and Alt+arrows on the list into commands.
    m_list->installEventFilter(this);
    connect(m_list, &CListCtrlExHelper::BeginLabelEdit, this,
            [this](int row, int column, const QString &, int) { BeginCellEdit(row, column); });
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateToolbar(); });
    // Uses the current m_kind and m_aux, so the list is filled at construction; a later SetKind
    // refills it for another kind.
    SetKind(m_kind, m_aux);
}

QString CProfessionsDlg::GetLayoutKey() const
{
    // Kind 64 gives a key ending in _64_, so each kind keeps its own placement.
    return QString::asprintf("ID=0x%08lx_%i_", static_cast<unsigned long>(kDialogId), m_kind);
}

void CProfessionsDlg::SetKind(int kind, int aux)
{
    m_kind = kind;
    m_aux = aux;
    // Only the machinery kind changes caption and heading; every other kind shows the professions
    // texts.
    const bool machines = kind == ResourceMachinery;
    setWindowTitle(LoadString(machines ? kIdsMachinesCaption : kIdsProfessionsCaption));
    m_heading->setText(LoadString(machines ? kIdsMachinesHeading : kIdsProfessionsHeading));
    FillList();
    // Selecting the first row gives the move and delete commands a target at once.
    if (m_list->GetItemCount() > 0)
        ListCtrlSelectItem(m_list, 0, true);
    UpdateToolbar();
}

bool CProfessionsDlg::ReadOnly() const
{
    return IsPriceDatabaseReadOnly(MainSource());
}

void CProfessionsDlg::FillList()
{
    // Rebuilds all rows; the stored item data is the type id that delete, move and store calls
    // use.
    m_list->DeleteAllItems();
    for (const ClassifierTypeRow &type : ReadClassifierTypes(MainSource(), m_kind, m_aux != 0)) {
        const int row = m_list->InsertItem(m_list->GetItemCount(), type.name);
        m_list->SetItemData(row, type.id);
        m_list->SetItemText(row, 1, FormatNumber(type.norm, 10));
        m_list->SetItemText(row, 2, FormatNumber(type.normCalc, 10));
        // A zero modification date leaves the date cell empty.
        if (type.dateModified)
            m_list->SetItemText(row, 3, FormatDateFromDays(type.dateModified, dsDayMonthYear0));
    }
}

bool CProfessionsDlg::IsCommandEnabled(int command) const
{
    // A read-only database disables every command except committing an edit.
    const bool editable = !ReadOnly();
    const int count = m_list->GetItemCount();
    const QList<int> selected = m_list->GetSelectedItems();
    switch (command) {
    case kCmdNewRow:
        return editable;
    case kCmdDeleteRows:
        return editable && count > 0 && !selected.isEmpty();
    case kCmdMoveUp:
        // Moving needs exactly one selected row with a neighbour in that direction: with 3 rows,
        // row 0 can only move down and row 2 only up.
        return editable && selected.size() == 1 && count > 1 && selected.first() > 0;
    case kCmdMoveDown:
        return editable && selected.size() == 1 && count > 1 && selected.first() < count - 1;
    case kCmdCommitEdit:
        return true;
    default:
        return false;
    }
}

void CProfessionsDlg::UpdateToolbar()
{
    // Actions without the command prefix are left as they are.
    for (QAction *action : m_toolbar->actions())
        if (action->objectName().startsWith(QLatin1String("command")))
            action->setEnabled(IsCommandEnabled(action->objectName().mid(7).toInt()));
}

bool CProfessionsDlg::OnCommand(int command)
{
    // Every command ends an open edit first.
    OnCommitEdit();
    bool done = false;
    switch (command) {
    case kCmdNewRow:
        done = OnNewRow();
        break;
    case kCmdDeleteRows:
        done = OnDeleteRows();
        break;
    case kCmdMoveUp:
        done = OnMoveUp();
        break;
    case kCmdMoveDown:
        done = OnMoveDown();
        break;
    default:
        break;
    }
    UpdateToolbar();
    return done;
}

bool CProfessionsDlg::OnNewRow()
{
    if (ReadOnly())
        return false;
    const QList<int> selected = m_list->GetSelectedItems();
    // The new type goes after the last entry of the selection, or at the end when nothing is
    // selected: row 2 selected gives position 3.
    const int position = selected.isEmpty() ? m_list->GetItemCount() : selected.last() + 1;
    const int id = AddClassifierType(MainSource(), m_kind, m_aux != 0, position);
    // An id of 0 means the catalogue added nothing, and the list stays as it was.
    if (!id)
        return false;
    FillList();
    // After the refill the new row sits at position, and editing starts on its name column.
    m_list->SetEditColumn(0);
    m_list->setFocus();
    ListCtrlSelectItem(m_list, position, true);
    UpdateToolbar();
    BeginCellEdit(position, 0);
    return true;
}

bool CProfessionsDlg::OnDeleteRows()
{
    const QList<int> selected = m_list->GetSelectedItems();
    if (ReadOnly() || selected.isEmpty())
        return false;
    // The question differs for one row and several; any answer but Yes cancels.
    if (VelmMessageBox(selected.size() == 1 ? kIdsDeleteCurrentEntry : kIdsDeleteSelectedEntries,
                       MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    // Ids are taken before deleting because the refill renumbers the rows.
    std::vector<int> ids;
    for (const int row : selected)
        ids.push_back(int(m_list->GetItemData(row)));
    if (!DeleteClassifierTypes(MainSource(), m_kind, m_aux != 0, ids))
        return false;
    FillList();
    if (m_list->GetItemCount() > 0)
        ListCtrlSelectItem(m_list, std::min(selected.last(), m_list->GetItemCount() - 1), true);
    UpdateToolbar();
    return true;
}

bool CProfessionsDlg::OnMoveUp()
{
    return Move(true);
}

bool CProfessionsDlg::OnMoveDown()
{
    return Move(false);
}

bool CProfessionsDlg::Move(bool up)
{
    const QList<int> selected = m_list->GetSelectedItems();
    if (ReadOnly() || selected.size() != 1)
        return false;
    const int row = selected.first();
    // The neighbour in the chosen direction; a row at either end has none and the move fails.
    const int other = up ? row - 1 : row + 1;
    if (other < 0 || other >= m_list->GetItemCount())
        return false;
    // Only the two types' stored order is swapped; the refill shows them exchanged and the
    // selection follows the moved row to other.
    if (!SwapClassifierTypeOrder(MainSource(), int(m_list->GetItemData(row)), int(m_list->GetItemData(other))))
        return false;
    FillList();
    ListCtrlSelectItem(m_list, other, true);
    UpdateToolbar();
    return true;
}

void CProfessionsDlg::OnCommitEdit()
{
    // An editor ends by losing the focus.
    if (m_editor)
        m_list->setFocus();
    UpdateToolbar();
}

bool CProfessionsDlg::BeginCellEdit(int row, int column)
{
    // No edit on a row or column out of range, the read-only date column, or a read-only database.
    if (row < 0 || row >= m_list->GetItemCount() || column < 0 || column >= m_list->GetColumnCount() ||
        (m_list->GetColumnFlags(column) & kColumnReadOnly) || ReadOnly())
        return false;
    QRect rect;
    if (!m_list->GetEditRect(rect, row, column))
        return false;
    // One editor at a time: any previous one is destroyed first.
    delete m_editor;
    // The editor aligns text like its column, so rates edit right-aligned and names left-aligned.
    const unsigned align = m_list->GetColumn(column).format == LVCFMT_RIGHT ? ES_RIGHT : ES_LEFT;
    auto *editor =
        new CInPlaceEdit(m_list->viewport(), rect, align, kIdcList, row, column, m_list->GetItemText(row, column), 1);
    connect(editor, &CInPlaceEdit::EditEnded, this, &CProfessionsDlg::EndCellEdit);
    m_editor = editor;
    return true;
}

void CProfessionsDlg::EndCellEdit(const InPlaceEditNotify &notify)
{
    const int row = notify.item;
    // Escape, a row no longer in the list or a read-only database discards the text.
    if (notify.endKey == VK_ESCAPE || row < 0 || row >= m_list->GetItemCount() || ReadOnly())
        return;
    // Columns after the name need a number; anything else warns and stores nothing.
    if (notify.subItem > 0 && !IsPriceNumber(notify.text)) {
        // The cell keeps its old rate.
        VelmMessageBox(kIdsEnterNumber, MB_OK | MB_ICONWARNING);
        return;
    }
    QString shown;
    // The store hands back the text the list should show, which replaces the typed text; when it
    // fails the cell keeps its old value.
    if (!StoreClassifierTypeCell(MainSource(), int(m_list->GetItemData(row)), notify.subItem, notify.text, &shown))
        return;
    m_list->SetItemText(row, notify.subItem, shown);
    // The date column shows now as the type's modification date.
    m_list->SetItemText(row, 3, FormatDate(QDateTime::currentDateTime(), dsDayMonthYear0));
    ListCtrlSelectItem(m_list, row, true);
    // Tab or Enter shifts the list's edit column by one so editing can continue in the next cell.
    if (notify.endKey == VK_TAB || notify.endKey == VK_RETURN)
        m_list->MoveEditColumn(1);
}

bool CProfessionsDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool alt = key->modifiers() & Qt::AltModifier;
        int command = 0;
        if (key->key() == Qt::Key_Delete)
            command = kCmdDeleteRows;
        else if (alt && key->key() == Qt::Key_Up)
            command = kCmdMoveUp;
        else if (alt && key->key() == Qt::Key_Down)
            command = kCmdMoveDown;
        // Handled keys are consumed so the list does not act on them too; all others pass to the
        // base filter.
        if (command) {
            OnCommand(command);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CProfessionsDlg::showEvent(QShowEvent *event)
{
    // Placement is restored only on the first show.
    if (!m_placed) {
        m_placed = true;
        const QString section = GetLayoutKey();
        if (GetProfileInt(section, QStringLiteral("(valid)"), 0) == 1) {
            const int left = GetProfileInt(section, QStringLiteral("Left"), 0);
            const int top = GetProfileInt(section, QStringLiteral("Top"), 0);
            const int right = GetProfileInt(section, QStringLiteral("Right"), 0);
            const int bottom = GetProfileInt(section, QStringLiteral("Bottom"), 0);
            // A stored area under 100 by 80 is ignored and the default 460 by 300 size stays.
            if (right - left >= 100 && bottom - top >= 80)
                setGeometry(left, top, right - left, bottom - top);
        }
    }
    QDialog::showEvent(event);
}

void CProfessionsDlg::done(int result)
{
    // A dialog never shown writes no placement, so the stored one is kept.
    if (!m_placed)
        return QDialog::done(result);
    const QString section = GetLayoutKey();
    // normalGeometry gives the area outside a maximized or minimized state; right and bottom are
    // stored as left plus width and top plus height, matching how showEvent subtracts them.
    const QRect area = normalGeometry();
    WriteProfileInt(section, QStringLiteral("Left"), area.left());
    WriteProfileInt(section, QStringLiteral("Top"), area.top());
    WriteProfileInt(section, QStringLiteral("Right"), area.left() + area.width());
    WriteProfileInt(section, QStringLiteral("Bottom"), area.top() + area.height());
    // The valid flag goes last; showEvent reads the other keys only when it is 1.
    WriteProfileInt(section, QStringLiteral("(valid)"), 1);
    QDialog::done(result);
}
