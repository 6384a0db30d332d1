/*
 * Builds a property page that shows the analytics grid of the active document's subcontractors.
 * m_grid rebuilds its rows from the XML, and Refill copies them into the list. Every edit, added
 * line, deletion or move writes straight to the subcontractor XML and then calls Refill. Any open
 * cell editor is closed before a command runs or the page is left. Subcontractor rows follow the
 * calculation, so only free rows can be added, deleted or moved; on those rows, every column can
 * be edited.
 */
#include "settings/OptionsAnalyticsDlg.h"

#include "core/Numbers.h"
#include "core/XmlHelpers.h"
#include "core/gui/ComboHelpers.h"
#include "docdialogs/DocDialogIds.h"
#include "platform/AppServices.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "settings/AnalyticsParamsDlg.h"
#include "settings/OptionsPercentageDlg.h"
#include "settings/SettingsIds.h"
#include "shell/controls/InPlaceEdit.h"
#include "shell/controls/InPlaceSupport.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/controls/PropertySheetBase.h"
#include "shell/controls/ResourceIds.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Holds the alignment and width of one column. The alignment also picks the in-place editor's
// alignment.
struct ColumnLook
{
    int format;
    int width;
};
constexpr ColumnLook kColumns[kAnalyticsColumns] = {
    {LVCFMT_LEFT, 120}, {LVCFMT_LEFT, 100}, {LVCFMT_RIGHT, 65}, {LVCFMT_LEFT, 60},  {LVCFMT_LEFT, 50},
    {LVCFMT_RIGHT, 65}, {LVCFMT_LEFT, 50},  {LVCFMT_RIGHT, 65}, {LVCFMT_RIGHT, 40}, {LVCFMT_RIGHT, 80},
    {LVCFMT_LEFT, 60},  {LVCFMT_RIGHT, 50}, {LVCFMT_LEFT, 60},  {LVCFMT_RIGHT, 50}, {LVCFMT_LEFT, 60},
    {LVCFMT_RIGHT, 50}, {LVCFMT_LEFT, 60},  {LVCFMT_RIGHT, 50}, {LVCFMT_LEFT, 60},  {LVCFMT_RIGHT, 50},
    {LVCFMT_LEFT, 60},  {LVCFMT_RIGHT, 50},
};

// Alternative columns come in pairs. An even offset from acFirstAlternative gets the numbered
// caption, with %i replaced by the pair number. For example, offset 2 gives pair 2. An odd offset
// gets the sum caption.
QString ColumnCaption(int column)
{
    if (column == acKindOfWork)
        return LoadString(kIdsKindOfWorks);
    if (column == acSubcontractor)
        return LoadString(kIdsSubcontractor);
    // Columns from acDirect up to the alternatives take consecutive strings. For example,
    // acDirect+3 loads kIdsAnalyticsColumns+3.
    if (column < acFirstAlternative)
        return LoadString(kIdsAnalyticsColumns + unsigned(column - acDirect));
    if ((column - acFirstAlternative) % 2 == 0)
        return LoadString(kIdsAnalyticsColumns + 8)
            .replace(QLatin1String("%i"), QString::number((column - acFirstAlternative) / 2 + 1));
    return LoadString(kIdsAnalyticsColumns + 9);
}

// Builds an XPath step such as Query("subcontractor", "id", 7), which gives
// "subcontractor[@id=7]".
QByteArray Query(const char *name, const char *attribute, int value)
{
    return QByteArray(name) + "[@" + attribute + "=" + QByteArray::number(value) + "]";
}

} // namespace

COptionsAnalyticsDlg::COptionsAnalyticsDlg(QWidget *parent) : CPropertyPageVelm(QString(), parent)
{
    setObjectName(QString::number(kIddOptionsAnalytics));
    auto *layout = new QVBoxLayout(this);
    m_pMode = new QLabel(this);
    m_pMode->setObjectName(QString::number(kIdcAnalyticsMode));
    m_pMode->setAlignment(Qt::AlignCenter);
    m_pMode->setWordWrap(true);
    m_pList = new CListCtrlEx(this);
    m_pList->setObjectName(QString::number(kIdcAnalyticsGrid));
    m_pList->SetListStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_EDITLABELS);
    for (int c = 0; c < kAnalyticsColumns; ++c) {
        m_pList->InsertColumn(c, ColumnCaption(c), kColumns[c].format, kColumns[c].width);
        m_pList->SetColumnFlags(c, 0x102);
    }
    // The filter turns keys pressed on the list into toolbar commands.
    m_pList->installEventFilter(this);
    // A label edit that the list begins opens the page's own cell editor instead.
    connect(m_pList, &CListCtrlExHelper::BeginLabelEdit, this,
            [this](int row, int column, const QString &, int) { EditCell(row, column); });
    connect(m_pList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &COptionsAnalyticsDlg::UpdateToolbar);

    m_pToolbar = new QToolBar(this);
    m_pToolbar->setObjectName(QString::number(kIdToolbarAnalytics));
    // A zero entry marks a separator.
    const int commands[] = {kCmdAnalyticsNewRow, kCmdAnalyticsDeleteRow, 0,
                            kCmdAnalyticsMoveUp, kCmdAnalyticsMoveDown,  0,
                            kCmdPrintData,       kCmdExportData};
    for (int command : commands) {
        if (!command) {
            m_pToolbar->addSeparator();
            continue;
        }
        QAction *action = m_pToolbar->addAction(QString::number(command));
        action->setObjectName(QString::number(command));
        // The tooltip is the command's string, cut to 79 characters.
        action->setToolTip(LoadString(unsigned(command)).left(79));
        connect(action, &QAction::triggered, this, [this, command] { OnCommand(command); });
        m_actions[command] = action;
    }
    m_pParameters = new QPushButton(LoadString(kIdsPriceOffersDlg + 4), this);
    m_pParameters->setObjectName(QString::number(kIdcAnalyticsParameters));
    connect(m_pParameters, &QPushButton::clicked, this, &COptionsAnalyticsDlg::OnParameters);

    layout->addWidget(m_pList, 1);
    layout->addWidget(m_pToolbar);
    layout->addWidget(m_pMode);
    layout->addWidget(m_pParameters, 0, Qt::AlignLeft);
}

// The editor can outlive the page, so its signals are detached here to keep them from reaching a
// destroyed page.
COptionsAnalyticsDlg::~COptionsAnalyticsDlg()
{
    if (m_editor)
        m_editor->disconnect(this);
}

QAction *COptionsAnalyticsDlg::GetToolbarAction(int command) const
{
    const auto found = m_actions.find(command);
    return found == m_actions.end() ? nullptr : found->second;
}

void COptionsAnalyticsDlg::OnInitDialog()
{
    m_bInitialized = true;
    // Reads the subcontractors node once, on the first activation.
    if (const XmlDocPtr dom = GetActiveXml())
        m_grid.SetSubcontractors(XmlSelectFirst(*dom, "//general/subcontractors"));
}

bool COptionsAnalyticsDlg::OnSetActive()
{
    if (!m_bInitialized)
        OnInitDialog();
    CPropertySheetBase *sheet = GetSheet();
    // The grid takes the first page's income lines, print settings and calculation result. When
    // that page is missing, the grid gets null context.
    auto *first = sheet ? qobject_cast<COptionsPercentageDlg *>(sheet->GetPage(0)) : nullptr;
    if (first)
        m_grid.SetContext(&first->GetIncomeLines(), &first->GetPrintSettings(), &first->GetCalcResult());
    else
        m_grid.SetContext(nullptr, nullptr, nullptr);
    m_grid.Activate();
    // Refilling on every activation picks up changes made on the first page, and selects the first
    // row.
    Refill(0);
    m_pMode->setText(LoadString(m_grid.ModeTextId()));
    return true;
}

bool COptionsAnalyticsDlg::OnKillActive()
{
    EndCellEdit();
    return true;
}

// Rebuilds the grid rows from the XML and repopulates the list. Cell 0 comes with the item, and
// the other cells are set afterwards. Read-only cells get flag 1, which EditCell refuses. A select
// index outside the list leaves nothing selected.
void COptionsAnalyticsDlg::Refill(int select)
{
    m_grid.Rebuild();
    m_pList->DeleteAllItems();
    const auto &rows = m_grid.Rows();
    for (size_t r = 0; r < rows.size(); ++r) {
        const AnalyticsRow &row = rows[r];
        const int index = m_pList->InsertItem(int(r), row.cells[0], row.image);
        m_pList->SetItemData(index, row.data);
        for (int c = 0; c < kAnalyticsColumns; ++c) {
            if (c > 0)
                m_pList->SetItemText(index, c, row.cells[size_t(c)]);
            if (row.IsReadOnly(c))
                m_pList->SetCellFlags(index, c, 1);
        }
    }
    if (select >= 0 && select < m_pList->GetItemCount())
        ListCtrlSelectItem(m_pList, select, false);
    UpdateToolbar();
}

// Summary rows have no element. A free row is found by order, which is its data minus one; for
// example, data 3 finds subcontractor_txt[@order=2]. Any other row is found by id, which is its
// data.
pugi::xml_node COptionsAnalyticsDlg::RowElement(int row) const
{
    const pugi::xml_node subcontractors = m_grid.GetSubcontractors();
    if (!subcontractors || row < 0 || row >= int(m_grid.Rows().size()))
        return {};
    const AnalyticsRow &r = m_grid.Rows()[size_t(row)];
    if (r.image == ariSummary)
        return {};
    const QByteArray query =
        r.image == ariFreeRow ? Query("subcontractor_txt", "order", r.data - 1) : Query("subcontractor", "id", r.data);
    return XmlSelectNode(subcontractors, query.constData());
}

// Closes any open editor first. It then refuses a cell outside the list, a read-only cell, a row
// without an element, or a cell with no edit rectangle.
bool COptionsAnalyticsDlg::EditCell(int row, int column)
{
    EndCellEdit();
    if (row < 0 || row >= m_pList->GetItemCount() || column < 0 || column >= kAnalyticsColumns)
        return false;
    if ((m_pList->GetCellFlags(row, column) & kCellReadOnlyMask) == 1 || !RowElement(row))
        return false;
    QRect rect;
    if (!m_pList->GetEditRect(rect, row, column))
        return false;
    // The editor's text follows the column's alignment.
    const unsigned style = kColumns[column].format == LVCFMT_LEFT ? ES_LEFT : ES_RIGHT;
    auto *editor = new CInPlaceEdit(m_pList->viewport(), rect, style, kIdcAnalyticsGrid, row, column,
                                    m_pList->GetItemText(row, column), VK_RETURN);
    connect(editor, &CInPlaceEdit::EditEnded, this, &COptionsAnalyticsDlg::OnEditEnded);
    m_editor = editor;
    return true;
}

// Moves focus from an open editor to the list. OnEditEnded clears m_editor once the editor reports
// its end.
void COptionsAnalyticsDlg::EndCellEdit()
{
    if (m_editor)
        m_pList->setFocus();
    if (m_editor)
        m_editor->clearFocus();
}

void COptionsAnalyticsDlg::OnEditEnded(const InPlaceEditNotify &notify)
{
    // Escape discards the text. Tab moves to the next column, but only after a successful commit.
    m_editor = nullptr;
    if (notify.endKey == VK_ESCAPE)
        return;
    if (!CommitCell(notify.item, notify.subItem, notify.text))
        return;
    if (notify.endKey == VK_TAB)
        m_pList->MoveEditColumn(1);
}

// On free rows, each column is stored as a col_N attribute, and an empty text removes it. The
// direct, budget and contract columns are stored with two decimals. Subcontractor rows accept only
// the actual, budget and alternative columns; any other column returns false and changes nothing.
bool COptionsAnalyticsDlg::CommitCell(int row, int column, const QString &text)
{
    const pugi::xml_node element = RowElement(row);
    if (!element || column < 0 || column >= kAnalyticsColumns)
        return false;
    const AnalyticsRow &r = m_grid.Rows()[size_t(row)];
    if (r.image == ariFreeRow) {
        const QByteArray name = "col_" + QByteArray::number(column);
        if (text.isEmpty()) {
            XmlRemoveAttr(element, name.constData(), true);
        } else {
            const bool number = column == acDirect || column == acBudget || column == acContract;
            XmlSetAttr(element, name.constData(), number ? FormatFixed(ParseNumber(text), 2) : text, true);
        }
    } else if (column == acActual) {
        XmlSetAttr(element, "actual", text, true);
    } else if (column == acBudget) {
        if (text.isEmpty()) {
            XmlRemoveAttr(element, "budget", true);
        } else {
            double value = ParseNumber(text);
            // A positive amount under 0.01 triggers the message and is then stored as zero.
            if (value > 0 && value < 0.01) {
                VelmMessageBox(kIdsSmallestMoneyUnit, MB_OK);
                value = 0;
            }
            const QString stored = FormatFixed(value, 2);
            const double direct = r.cells[acDirect].isEmpty() ? 0.0 : ParseNumber(r.cells[acDirect]);
            // A budget equal to the direct cost is removed rather than stored. For example, with
            // direct 120.00, typing 120 drops the attribute.
            if (RoundTo(value, 2) == RoundTo(direct, 2))
                XmlRemoveAttr(element, "budget", true);
            else
                XmlSetAttr(element, "budget", stored, true);
        }
    } else if (column >= acFirstAlternative) {
        // For example, acFirstAlternative+3 gives k=1 and writes alt_sum_1, while +2 writes alt_1.
        const int k = (column - acFirstAlternative) / 2;
        const QByteArray name = ((column - acFirstAlternative) % 2 == 0 ? "alt_" : "alt_sum_") + QByteArray::number(k);
        XmlSetAttr(element, name.constData(), text, true);
    } else {
        return false;
    }
    Refill(row);
    return true;
}

void COptionsAnalyticsDlg::OnCommand(int command)
{
    // Any open editor is closed before the rows change. The toolbar is updated after every
    // command.
    EndCellEdit();
    switch (command) {
    case kCmdAnalyticsNewRow:
        OnNewRow();
        break;
    case kCmdAnalyticsDeleteRow:
        OnDeleteRow();
        break;
    case kCmdAnalyticsMoveUp:
        OnMoveUp();
        break;
    case kCmdAnalyticsMoveDown:
        OnMoveDown();
        break;
    case kCmdPrintData:
        OnPrint();
        break;
    case kCmdExportData:
        OnExport();
        break;
    default:
        break;
    }
    UpdateToolbar();
}

void COptionsAnalyticsDlg::OnNewRow()
{
    const auto &rows = m_grid.Rows();
    int total = -1;
    // Searches from the end for the last offer total row.
    for (int r = int(rows.size()) - 1; r >= 0 && total < 0; --r)
        if (rows[size_t(r)].data == ardOfferTotal)
            total = r;
    const pugi::xml_node subcontractors = m_grid.GetSubcontractors();
    if (total < 0 || !subcontractors)
        return;
    int n = 0;
    // The free rows directly above the total are counted, so the new line takes the next order.
    // For example, three free rows give order 3.
    for (int r = total - 1; r >= 0 && rows[size_t(r)].image == ariFreeRow; --r)
        ++n;
    const pugi::xml_node element = XmlCreateElement(subcontractors, "subcontractor_txt", QString(), true, true);
    if (!element)
        return;
    XmlSetAttr(element, "order", QString::number(n), true);
    // Selects the index the total row had, and starts editing at column 0.
    Refill(total);
    m_pList->SetEditColumn(0);
}

void COptionsAnalyticsDlg::OnDeleteRow()
{
    const int row = m_pList->GetFirstSelectedItem();
    const pugi::xml_node subcontractors = m_grid.GetSubcontractors();
    // Only a single selected free row can be deleted, and only after confirmation.
    if (m_pList->GetSelectedCount() != 1 || !subcontractors || row < 0 ||
        m_grid.Rows()[size_t(row)].image != ariFreeRow)
        return;
    if (VelmMessageBox(kIdsDeleteCurrentEntry, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const int order = m_grid.Rows()[size_t(row)].data - 1;
    const QByteArray query = Query("subcontractor_txt", "order", order);
    if (!XmlRemoveSelected(subcontractors, query.constData(), true))
        return;
    // The following free rows close the gap, in the order the grid shows.
    std::vector<pugi::xml_node> following;
    const auto &rows = m_grid.Rows();
    for (size_t r = size_t(row) + 1; r < rows.size(); ++r)
        if (rows[r].image == ariFreeRow && rows[r].element)
            following.push_back(rows[r].element);
    int next = order;
    for (const pugi::xml_node &element : following)
        XmlSetAttr(element, "order", QString::number(next++), true);
    // The item count is still the old one. For example, deleting row 4 of 5 items selects row 3.
    Refill(std::min(row, m_pList->GetItemCount() - 2));
}

void COptionsAnalyticsDlg::MoveRow(int step)
{
    const int row = m_pList->GetFirstSelectedItem();
    const int target = row + step;
    const auto &rows = m_grid.Rows();
    if (m_pList->GetSelectedCount() != 1 || row < 0 || target < 0 || target >= int(rows.size()))
        return;
    // Subcontractor rows follow the calculation: only free rows move.
    const pugi::xml_node a = rows[size_t(row)].image == ariFreeRow ? rows[size_t(row)].element : pugi::xml_node();
    const pugi::xml_node b = rows[size_t(target)].image == ariFreeRow ? rows[size_t(target)].element : pugi::xml_node();
    if (!a || !b)
        return;
    // Moving swaps the order attributes of the two free rows.
    const QString orderA = XmlAttr(a, "order");
    const QString orderB = XmlAttr(b, "order");
    XmlSetAttr(a, "order", orderB, true);
    XmlSetAttr(b, "order", orderA, true);
    Refill(target);
}

void COptionsAnalyticsDlg::UpdateToolbar()
{
    const int row = m_pList->GetFirstSelectedItem();
    const auto &rows = m_grid.Rows();
    // Delete, Move up and Move down all need exactly one selected row in a list with more than one
    // item. The move actions also need a free neighbour on that side. The other actions stay
    // enabled.
    const bool one =
        m_pList->GetSelectedCount() == 1 && m_pList->GetItemCount() > 1 && row >= 0 && row < int(rows.size());
    const auto isFree = [&rows](int r) {
        return r >= 0 && r < int(rows.size()) && rows[size_t(r)].image == ariFreeRow;
    };
    const bool free = one && isFree(row);
    if (QAction *a = GetToolbarAction(kCmdAnalyticsDeleteRow))
        a->setEnabled(free);
    if (QAction *a = GetToolbarAction(kCmdAnalyticsMoveUp))
        a->setEnabled(free && isFree(row - 1));
    if (QAction *a = GetToolbarAction(kCmdAnalyticsMoveDown))
        a->setEnabled(free && isFree(row + 1));
}

// Returns false when there is no sheet or no OK button, and then does nothing.
bool COptionsAnalyticsDlg::CloseWithOk()
{
    CPropertySheetBase *sheet = GetSheet();
    QPushButton *ok = sheet ? sheet->GetButton(IDOK) : nullptr;
    if (!ok)
        return false;
    ok->click();
    return true;
}

void COptionsAnalyticsDlg::OnPrint()
{
    EndCellEdit();
    // The flag is set before OK is clicked, so it is already in place when the sheet closes.
    m_bPrint = true;
    CloseWithOk();
}

void COptionsAnalyticsDlg::OnExport()
{
    EndCellEdit();
    m_bExport = true;
    CloseWithOk();
}

void COptionsAnalyticsDlg::OnParameters()
{
    EndCellEdit();
    CAnalyticsParamsDlg dialog(this);
    dialog.DoModal();
}

bool COptionsAnalyticsDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pList && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The keypad modifier is ignored, so the keypad's keys act like the main ones.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        int command = 0;
        if (key->key() == Qt::Key_Insert && mods == Qt::NoModifier)
            command = kCmdAnalyticsNewRow;
        else if (key->key() == Qt::Key_Delete && mods == Qt::NoModifier)
            command = kCmdAnalyticsDeleteRow;
        else if (key->key() == Qt::Key_Up && mods == Qt::AltModifier)
            command = kCmdAnalyticsMoveUp;
        else if (key->key() == Qt::Key_Down && mods == Qt::AltModifier)
            command = kCmdAnalyticsMoveDown;
        else if (key->key() == Qt::Key_P && mods == Qt::ControlModifier)
            command = kCmdPrintData;
        // A mapped key runs its command and is consumed. Any other event goes to the base class.
        if (command) {
            OnCommand(command);
            return true;
        }
    }
    return CPropertyPageVelm::eventFilter(watched, event);
}
