/*
 * Edits the invoices (kind 0) and payments (kind 1) of an estimate in two owner-drawn lists, each
 * with its own toolbar, over a CFinancialDocuments opened on the DOM. Toolbar buttons and list
 * keys all reach OnCommand, which ends any open cell edit and then adds, removes or moves
 * documents, refilling the list from the DOM after each change. Each row's item data holds the
 * document id, by which RowElement finds its element again. Cells are edited in place: a date
 * picker, a type drop-down or a text editor is opened over the cell, and StoreEdit writes its
 * value into the element and the row; the totals label follows every change to sums. DoModal shows
 * the dialog only after OnInitDialog has opened or created the element.
 */
#include "docdialogs/FinancialDocumentsDlg.h"

#include "core/Dates.h"
#include "core/FeatureCounters.h"
#include "core/Language.h"
#include "core/Numbers.h"
#include "core/ResourceStrings.h"
#include "core/XmlHelpers.h"
#include "core/gui/ComboHelpers.h"
#include "core/gui/XmlWidgets.h"
#include "docdialogs/DialogToolbar.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/StringTable.h"
#include "shell/controls/InPlaceDateTime.h"
#include "shell/controls/InPlaceEdit.h"
#include "shell/controls/InPlaceList.h"
#include "shell/controls/InPlaceSupport.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/controls/ResourceIds.h"
#include "tracking/ActsStringIds.h"

#include <QAction>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kFeatureFinancialDocument = 1200;
// Invoices show date, sum, description and type; payments have no type column.
constexpr int kColumnCount[2] = {4, 3};
constexpr int kColumnWidths[4] = {90, 65, 200, 80};
constexpr int kColumnFormats[4] = {LVCFMT_LEFT, LVCFMT_RIGHT, LVCFMT_LEFT, LVCFMT_LEFT};

struct KindCommands
{
    int add, remove, up, down;
};
// Commands indexed by kind; each kind has its own four ids, so OnCommand can tell the lists apart.
constexpr KindCommands kCommands[2] = {
    {CFinancialDocumentsDlg::kCmdNewInvoice, CFinancialDocumentsDlg::kCmdDeleteInvoices,
     CFinancialDocumentsDlg::kCmdInvoiceUp, CFinancialDocumentsDlg::kCmdInvoiceDown},
    {CFinancialDocumentsDlg::kCmdNewPayment, CFinancialDocumentsDlg::kCmdDeletePayments,
     CFinancialDocumentsDlg::kCmdPaymentUp, CFinancialDocumentsDlg::kCmdPaymentDown}};

QString DateText(int day)
{
    return FormatDateFromDays(day, dsFromProfile);
}

QString TypeText(int type)
{
    QStringList pieces;
    SplitResString(kIdsInvoiceTypes, pieces);
    // Empty when the type number is not among the resource's pairs.
    return FindPairIndex(pieces, type) >= 0 ? GetPairText(pieces, type) : QString();
}

} // namespace

CFinancialDocumentsDlg::CFinancialDocumentsDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::number(kIdd));
    setWindowTitle(LoadString(kIdsFinancialDocumentsDlg));
    setSizeGripEnabled(true);
    // Sums in the totals label are grouped only when this local setting is non-zero.
    m_bGrouping = GetProfileInt(kLocalSettings, QStringLiteral("opt_doc_edit_currency_grouping"), 0) != 0;
    BuildControls();
}

CFinancialDocumentsDlg::~CFinancialDocumentsDlg()
{
    // Cuts the live editor's signals, so a late EditEnded never reaches StoreEdit on this
    // destroyed dialog.
    if (m_editor)
        m_editor->disconnect(this);
}

void CFinancialDocumentsDlg::BuildControls()
{
    auto text = [](int n) { return LoadString(kIdsFinancialDocumentsDlg + unsigned(n)); };
    auto *layout = new QGridLayout(this);
    QFont inputFont = font();
    int specialFont = 0;
    // The input font is applied to the lists only when CreateInputFont reports a special font.
    CreateInputFont(inputFont, specialFont);
    for (int kind = 0; kind < 2; ++kind) {
        auto *label = new QLabel(text(1 + kind), this);
        label->setObjectName(QString::number(kind ? kIdcPaymentsLabel : kIdcInvoicesLabel));
        auto *list = new CListCtrlEx(this);
        m_lists[kind] = list;
        label->setBuddy(list);
        list->setObjectName(QString::number(kind ? kIdcPayments : kIdcInvoices));
        list->SetListStyle(LVS_EX_FULLROWSELECT, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED);
        list->EnableOwnerDraw(true);
        list->SetEmptyText(kIdsListEmptyHint);
        list->SetLayoutId(kLayoutId);
        if (specialFont)
            list->setFont(inputFont);
        for (int column = 0; column < kColumnCount[kind]; ++column)
            list->InsertColumn(column, LoadString(kIdsFinancialColumns + unsigned(column)), kColumnFormats[column],
                               kColumnWidths[column]);
        // The filter routes the lists' keys to eventFilter.
        list->installEventFilter(this);
        connect(list, &CListCtrlExHelper::BeginLabelEdit, this,
                [this, kind](int row, int column, const QString &, int) { OnBeginEdit(kind, row, column); });
        connect(list, &CListCtrlExHelper::ItemStateChanged, this, [this, kind] { UpdateButtons(kind); });
        connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this, kind] { UpdateButtons(kind); });
        const KindCommands &c = kCommands[kind];
        // The toolbar commands are the dialog's own per-kind ids, shown with images from the
        // overhead-line toolbar; m_actions collects the actions by command for UpdateButtons.
        QToolBar *toolbar = MakeDialogToolbar(this, kind ? kIdToolbarPayments : kIdToolbarInvoices,
                                              {{c.add, kIdToolbarOverheadLines, kCmdNewOverheadLine, 0},
                                               {},
                                               {c.up, kIdToolbarOverheadLines, kCmdOverheadLineUp, 0},
                                               {c.down, kIdToolbarOverheadLines, kCmdOverheadLineDown, 0},
                                               {},
                                               {c.remove, kIdToolbarOverheadLines, kCmdDeleteOverheadLines, 0}},
                                              m_actions, [this](int command) { OnCommand(command); });
        // Each kind takes three grid rows: invoices rows 0–2, payments rows 3–5, and only the list
        // rows stretch; the totals and Close use row 6.
        layout->addWidget(label, kind * 3, 0, 1, 2);
        layout->addWidget(list, kind * 3 + 1, 0, 1, 2);
        layout->addWidget(toolbar, kind * 3 + 2, 0, 1, 2);
        layout->setRowStretch(kind * 3 + 1, 1);
    }
    m_totals = new QLabel(this);
    m_totals->setObjectName(QString::number(kIdcTotals));
    auto *close = new QPushButton(text(3), this);
    close->setObjectName(QStringLiteral("1"));
    // Not auto-default, so Return ending a cell edit does not also press Close.
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, [this] {
        // Ends the open cell edit first, so a value being typed is still stored before the dialog
        // closes.
        EndCellEdit();
        reject();
    });
    layout->addWidget(m_totals, 6, 0);
    layout->addWidget(close, 6, 1, Qt::AlignRight | Qt::AlignBottom);
    resize(520, 460);
}

QAction *CFinancialDocumentsDlg::Command(int command) const
{
    const auto found = m_actions.find(command);
    // Null for a command with no toolbar action.
    return found == m_actions.end() ? nullptr : found->second;
}

bool CFinancialDocumentsDlg::OnInitDialog()
{
    // Without a DOM, or without data_file in it, DoModal returns Rejected without showing
    // anything.
    if (!m_dom)
        return false;
    // Creating the element here means an estimate with none gains an empty financial_documents
    // element.
    m_docs.SetElement(CFinancialDocuments::Open(*m_dom, true));
    if (!m_docs.GetElement())
        return false;
    for (int kind = 0; kind < 2; ++kind) {
        FillList(kind);
        UpdateButtons(kind);
    }
    ShowTotals();
    return true;
}

int CFinancialDocumentsDlg::DoModal()
{
    if (!OnInitDialog())
        return Rejected;
    return exec();
}

void CFinancialDocumentsDlg::FillList(int kind)
{
    CListCtrlEx *list = GetList(kind);
    list->DeleteAllItems();
    for (pugi::xml_node doc : m_docs.List(kind)) {
        const int row = list->InsertItem(list->GetItemCount(), DateText(doc.attribute("date").as_int()));
        // The document id is the row's key for later lookups; rows follow List's order, so row n
        // is the nth listed document.
        list->SetItemData(row, doc.attribute("id").as_int());
        if (doc.attribute("sum"))
            list->SetItemText(row, 1, QString::fromUtf8(doc.attribute("sum").value()));
        if (doc.attribute("desc"))
            list->SetItemText(row, 2, QString::fromUtf8(doc.attribute("desc").value()));
        if (kind == fdkInvoice && doc.attribute("type"))
            list->SetItemText(row, 3, TypeText(doc.attribute("type").as_int()));
    }
}

void CFinancialDocumentsDlg::UpdateButtons(int kind)
{
    const CListCtrlEx *list = GetList(kind);
    if (!list)
        return;
    const KindCommands &c = kCommands[kind];
    const QList<int> selected = list->GetSelectedItems();
    const bool one = selected.size() == 1;
    if (QAction *a = Command(c.remove))
        a->setEnabled(list->GetItemCount() > 0);
    // Moving needs exactly one selected row that is not already at that end.
    if (QAction *a = Command(c.up))
        a->setEnabled(one && selected.front() > 0);
    if (QAction *a = Command(c.down))
        a->setEnabled(one && selected.front() < list->GetItemCount() - 1);
}

void CFinancialDocumentsDlg::ShowTotals()
{
    m_totals->setText(
        CFinancialDocuments::TotalsText(m_docs.GetTotal(fdkInvoice), m_docs.GetTotal(fdkPayment), m_bGrouping));
}

void CFinancialDocumentsDlg::OnCommand(int command)
{
    // Ends any open cell edit before the list may be refilled, which would delete the row being
    // edited.
    EndCellEdit();
    for (int kind = 0; kind < 2; ++kind) {
        const KindCommands &c = kCommands[kind];
        if (command == c.add)
            OnNew(kind);
        else if (command == c.remove)
            OnDelete(kind);
        else if (command == c.up)
            OnMove(kind, -1);
        else if (command == c.down)
            OnMove(kind, 1);
    }
}

void CFinancialDocumentsDlg::OnNew(int kind)
{
    CListCtrlEx *list = GetList(kind);
    const QList<int> selected = list->GetSelectedItems();
    // A new document goes after the last selected row, or at the end: with rows 1 and 2 selected
    // it becomes row 3.
    const int position = selected.isEmpty() ? list->GetItemCount() : selected.back() + 1;
    const pugi::xml_node doc = m_docs.Insert(kind, position, QDate::currentDate());
    if (!doc)
        return;
    FillList(kind);
    // After the refill the new document sits at the inserted position; it is selected and its date
    // cell opened for editing.
    const int row = ListCtrlSelectItem(list, position, true);
    list->EnsureVisible(row, false);
    UpdateButtons(kind);
    list->SetEditColumn(0);
    EditCell(kind, row, 0);
    CountFeatureUse(kFeatureFinancialDocument, kind == fdkInvoice ? 1 : 2);
}

void CFinancialDocumentsDlg::OnDelete(int kind)
{
    CListCtrlEx *list = GetList(kind);
    const QList<int> selected = list->GetSelectedItems();
    if (selected.isEmpty())
        return;
    // One confirmation for the whole selection; its wording depends on whether one row or several
    // are to be deleted.
    const unsigned question = selected.size() == 1 ? kIdsDeleteCurrentEntry : kIdsDeleteSelectedEntries;
    if (VelmMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    std::vector<int> ids;
    for (int row : selected)
        ids.push_back(int(list->GetItemData(row)));
    m_docs.Remove(kind, ids);
    FillList(kind);
    // Selects the row near the last deleted one: deleting rows 2, 4 and 5 gives 5 - 2 = 3, kept
    // within the shorter list.
    if (list->GetItemCount() > 0)
        ListCtrlSelectItem(list, std::min(int(selected.back() - (selected.size() - 1)), list->GetItemCount() - 1),
                           true);
    UpdateButtons(kind);
    // Totals change because the removed documents' sums no longer count.
    ShowTotals();
}

void CFinancialDocumentsDlg::OnMove(int kind, int step)
{
    CListCtrlEx *list = GetList(kind);
    const QList<int> selected = list->GetSelectedItems();
    if (selected.size() == 1) {
        const int row = selected.front();
        if (m_docs.Move(kind, int(list->GetItemData(row)), step)) {
            FillList(kind);
            // The moved document is now at row + step, so the selection follows it.
            ListCtrlSelectItem(list, row + step, true);
        }
    }
    UpdateButtons(kind);
}

pugi::xml_node CFinancialDocumentsDlg::RowElement(int kind, int row) const
{
    const CListCtrlEx *list = GetList(kind);
    // Null for a row out of range, or when no document has the row's id.
    if (row < 0 || row >= list->GetItemCount())
        return {};
    return m_docs.Find(kind, int(list->GetItemData(row)));
}

void CFinancialDocumentsDlg::EditCell(int kind, int row, int column)
{
    EndCellEdit();
    OnBeginEdit(kind, row, column);
}

void CFinancialDocumentsDlg::EndCellEdit()
{
    if (!m_editor)
        return;
    QWidget *editor = m_editor;
    // Moving focus away from the editor ends its edit, which reports through EditEnded; m_editor
    // is tested again because that end may already have cleared it.
    if (QWidget *host = EditorHost(editor))
        host->setFocus();
    if (m_editor)
        m_editor->clearFocus();
}

void CFinancialDocumentsDlg::OnBeginEdit(int kind, int row, int column)
{
    CListCtrlEx *list = GetList(kind);
    // Columns beyond the kind's count (the type column for payments) and read-only columns are
    // never edited.
    if (column < 0 || column >= kColumnCount[kind] || (list->GetColumnFlags(column) & kColumnReadOnly))
        return;
    const pugi::xml_node doc = RowElement(kind, row);
    if (!doc)
        return;
    QRect rect;
    // No editor opens when the list has no rectangle for the cell.
    if (!list->GetEditRect(rect, row, column))
        return;
    const int id = kind ? kIdcPayments : kIdcInvoices;
    auto done = [this, kind](const InPlaceEditNotify &notify) { StoreEdit(kind, notify); };
    if (column == 0) {
        auto *editor = new CInPlaceDateTime(list->viewport(), rect, 0, id, row, column,
                                            DateFromDayNumber(doc.attribute("date").as_int()));
        connect(editor, &CInPlaceDateTime::EditEnded, this, done);
        m_editor = editor;
    } else if (column == 3) {
        // The type drop-down is filled from the invoice type resource with the stored type
        // selected, and opens at once.
        auto *editor = new CInPlaceList(list->viewport(), rect, CBS_DROPDOWNLIST, id, row, column,
                                        list->GetItemText(row, column), VK_RETURN);
        FillComboFromResource(kIdsInvoiceTypes, doc.attribute("type").as_int(), editor, false, true);
        connect(editor, &CInPlaceList::EditEnded, this, done);
        m_editor = editor;
        editor->DropDown(true);
    } else {
        // Sums are right-aligned like their column; descriptions are left-aligned.
        auto *editor = new CInPlaceEdit(list->viewport(), rect, column == 1 ? ES_RIGHT : ES_LEFT, id, row, column,
                                        list->GetItemText(row, column), VK_RETURN);
        connect(editor, &CInPlaceEdit::EditEnded, this, done);
        m_editor = editor;
    }
}

void CFinancialDocumentsDlg::StoreEdit(int kind, const InPlaceEditNotify &notify)
{
    // Escape discards the edit and leaves the element unchanged.
    if (notify.endKey == VK_ESCAPE)
        return;
    CListCtrlEx *list = GetList(kind);
    const int row = notify.item;
    const pugi::xml_node doc = RowElement(kind, row);
    if (!doc)
        return;
    switch (notify.subItem) {
    case 0:
        // An invalid date is ignored, keeping the stored one.
        if (notify.date.isValid()) {
            XmlSetAttr(doc, "date", QString::number(DayNumber(notify.date)), true);
            list->SetItemText(row, 0, DateText(DayNumber(notify.date)));
        }
        break;
    case 1: {
        // The sum is stored as parsed and reformatted with two decimals, so "12.5" is kept and
        // shown as "12.50"; the totals are redrawn at once.
        const QString sum = FormatFixed(ParseNumber(notify.text), 2);
        XmlSetAttr(doc, "sum", sum, true);
        list->SetItemText(row, 1, sum);
        ShowTotals();
        break;
    }
    case 2:
        XmlSetAttr(doc, "desc", notify.text, true);
        list->SetItemText(row, 2, notify.text);
        break;
    case 3:
        // Only invoices have a type column.
        if (kind != fdkInvoice)
            return;
        XmlStoreListItem(doc, nullptr, "type", notify);
        list->SetItemText(row, 3, TypeText(doc.attribute("type").as_int()));
        break;
    default:
        return;
    }
    ListCtrlSelectItem(list, row, false);
    // Tab or Return moves editing on to the next column of the same row.
    if (notify.endKey == VK_TAB || notify.endKey == VK_RETURN)
        list->MoveEditColumn(1);
}

bool CFinancialDocumentsDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        for (int kind = 0; kind < 2; ++kind) {
            if (watched != m_lists[kind])
                continue;
            auto *key = static_cast<QKeyEvent *>(event);
            // The keypad flag is ignored, so keypad Insert, Delete and arrows act like the main
            // keys.
            const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
            const KindCommands &c = kCommands[kind];
            int command = 0;
            // Insert adds, Delete removes, Alt+Up and Alt+Down move the selected document in that
            // list.
            if (modifiers == Qt::NoModifier && key->key() == Qt::Key_Insert)
                command = c.add;
            else if (modifiers == Qt::NoModifier && key->key() == Qt::Key_Delete)
                command = c.remove;
            else if (modifiers == Qt::AltModifier && key->key() == Qt::Key_Up)
                command = c.up;
            else if (modifiers == Qt::AltModifier && key->key() == Qt::Key_Down)
                command = c.down;
            if (command) {
                OnCommand(command);
                // A handled key is consumed, so the list does not also act on it.
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}
