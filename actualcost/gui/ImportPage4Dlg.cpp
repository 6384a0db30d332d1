/*
 * Runs the last page of the import wizard, where imported rows are matched to actual-cost data.
 * Refresh asks the import engine of the second sheet page for an XML document, and LoadRows turns
 * each item element into a Row owned by m_rows, with a list line whose item data is that row's
 * index. A single database query then flags the rows that are already booked. Choosing an object
 * refills the line combo, and choosing a line refills the resource tree. Assign copies the chosen
 * object, partner, line, resource, number and date into the selected row, ticks it and moves to
 * the next open row; finishing keeps only ticked, assigned rows for MarkedLines.
 */
#include "actualcost/gui/ImportPage4Dlg.h"

#include "actualcost/DeFactoConnection.h"
#include "actualcost/DeFactoTreeItem.h"
#include "actualcost/gui/DeFactoPPRDlg.h"
#include "actualcost/gui/DeFactoResourceTree.h"
#include "actualcost/gui/DeFactoServices.h"
#include "actualcost/gui/DeFactoTreeRows.h"
#include "actualcost/gui/PprIds.h"
#include "core/Dates.h"
#include "core/Numbers.h"
#include "core/XmlHelpers.h"
#include "exchange/ImportEngine.h"
#include "exchange/gui/ImportPage2Dlg.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/StringTable.h"
#include "shell/controls/AutoCompleteCombo.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/controls/ListStyles.h"
#include "shell/controls/PropertySheetBase.h"
#include "view/treelist/TreeListCtrl.h"
#include "view/treelist/TreeListItemsCtrl.h"
#include "view/treelist/TreeListRules.h"

#include <QApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Kind of the resource-tree record that can be assigned; OnAssign rejects any other kind, and a
// record id of 0.
constexpr int kResourceNode = 11;
// Columns 0-6 hold the seven text attributes, 7 the amount, 8 the price, and 9-11 the object, line
// and resource captions.
constexpr int kListColumns = 12;
constexpr int kListWidths[kListColumns] = {80, 50, 50, 80, 50, 50, 50, 50, 50, 50, 50, 50};
constexpr int kTreeFormats[] = {0, 2, 2};
constexpr int kTreeWidths[] = {150, 35, 35};
// Column 9 first carries the already-booked mark set by LoadRows, until an assignment writes the
// object caption over it.
enum ListColumn { kColObject = 9, kColLine = 10, kColResource = 11 };

// Item data of the chosen entry, or the given fallback when PprChosenIndex reports no choice (a
// negative index).
int ChosenData(const QComboBox *combo, int none)
{
    const int index = PprChosenIndex(combo);
    return index < 0 ? none : combo->itemData(index).toInt();
}

QString ChosenText(const QComboBox *combo)
{
    const int index = PprChosenIndex(combo);
    return index < 0 ? QString() : combo->itemText(index);
}

} // namespace

CImportPage4Dlg::CImportPage4Dlg(QWidget *parent) : CPropertyPageVelm(LoadString(kIdsMatchPage), parent)
{
    setObjectName(QString::number(kDialogId));
    // Read once, at construction; it decides whether LoadPprSections lists sections with their
    // codes.
    m_bWithCodes =
        GetProfileInt(QString::fromLatin1(kLocalSettings), QStringLiteral("de_facto_items_with_codes"), 0) != 0;

    auto *instructions = new QLabel(LoadString(kIdsMatchInstructions), this);
    instructions->setObjectName(QStringLiteral("1088"));
    instructions->setWordWrap(true);
    m_list = new CListCtrlEx(this);
    m_list->setObjectName(QString::number(kIdcMatchRows));
    m_list->SetListStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES,
                         LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED);
    m_list->EnableOwnerDraw(true);
    // The widths are kept under the page's list and its persistence id.
    m_list->SetLayoutId(kListPersistId);
    for (int column = 0; column < kListColumns; ++column)
        m_list->InsertColumn(column, LoadString(kIdsPprMatchColumns + unsigned(column)), LVCFMT_LEFT,
                             kListWidths[column]);
    auto *rowsLabel = new QLabel(LoadString(kIdsMatchRows), this);
    rowsLabel->setBuddy(m_list);

    const auto button = [this](unsigned text, int id) {
        auto *made = new QPushButton(LoadString(text), this);
        made->setObjectName(QString::number(id));
        made->setAutoDefault(false);
        return made;
    };
    const auto combo = [this](int id) {
        auto *made = new CAutoCompleteCombo(this);
        made->setObjectName(QString::number(id));
        made->setInsertPolicy(QComboBox::InsertAlphabetically);
        return made;
    };
    QPushButton *refresh = button(kIdsMatchRefresh, kIdcMatchRefresh);
    QPushButton *editRow = button(kIdsMatchEditRow, kIdcMatchEditRow);
    QPushButton *assign = button(kIdsMatchAssign, kIdcMatchAssign);
    m_number = new QLineEdit(this);
    m_number->setObjectName(QString::number(kIdcMatchNumber));
    m_date = new QDateEdit(QDate::currentDate(), this);
    m_date->setObjectName(QString::number(kIdcMatchDate));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_partner = combo(kIdcMatchPartner);
    m_object = combo(kIdcMatchObject);
    m_line = combo(kIdcMatchLine);
    // The tree is made without a parent; adding it to the fields grid later puts it under the
    // page.
    m_tree = new CTreeListCtrl(nullptr, kIdcMatchTree);
    CTreeListItemsCtrl *tree = m_tree->GetTree();
    // Matching mode with the actual-cost row kind, so each tree item carries a CDeFactoTreeItem
    // that OnAssign reads back through GetItemData.
    tree->SetMode(tlmMatching);
    tree->SetRows(&DeFactoTreeRows());
    tree->SetColumns(true);
    tree->SetMultiSelect(false);
    for (int column = 0; column < 3; ++column)
        tree->InsertColumn(column, LoadString(kIdsMatchTreeColumns + unsigned(column)), kTreeFormats[column],
                           kTreeWidths[column]);
    m_tree->RecalcLayout();
    // The helper fills m_tree and holds its records; FreeResourceTree releases them before each
    // refill and in the destructor.
    m_resources = std::make_unique<CDeFactoResourceTree>(m_tree, nullptr);
    // Twelve columns of rows beside the fields and the resource tree.
    setMinimumSize(760, 420);

    const auto label = [this](unsigned text, QWidget *buddy) {
        auto *made = new QLabel(LoadString(text), this);
        made->setBuddy(buddy);
        return made;
    };
    auto *fields = new QGridLayout;
    fields->addWidget(label(kIdsMatchNumber, m_number), 0, 0);
    fields->addWidget(m_number, 0, 1);
    fields->addWidget(label(kIdsPprDate, m_date), 1, 0);
    fields->addWidget(m_date, 1, 1);
    fields->addWidget(label(kIdsPprPartner, m_partner), 2, 0);
    fields->addWidget(m_partner, 2, 1);
    fields->addWidget(label(kIdsPprObject, m_object), 3, 0);
    fields->addWidget(m_object, 3, 1);
    fields->addWidget(label(kIdsPprSection, m_line), 4, 0);
    fields->addWidget(m_line, 4, 1);
    fields->addWidget(m_tree, 5, 0, 1, 2);
    fields->setRowStretch(5, 1);
    fields->setColumnStretch(1, 1);
    auto *buttons = new QVBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(editRow);
    buttons->addWidget(assign);
    buttons->addStretch(1);
    auto *listSide = new QVBoxLayout;
    listSide->addWidget(rowsLabel);
    listSide->addWidget(m_list, 1);
    auto *refreshRow = new QHBoxLayout;
    refreshRow->addWidget(refresh);
    refreshRow->addStretch(1);
    listSide->addLayout(refreshRow);
    auto *middle = new QHBoxLayout;
    middle->addLayout(listSide, 3);
    middle->addLayout(buttons);
    middle->addLayout(fields, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(instructions);
    layout->addLayout(middle, 1);

    connect(refresh, &QPushButton::clicked, this, &CImportPage4Dlg::OnRefresh);
    connect(editRow, &QPushButton::clicked, this, &CImportPage4Dlg::OnEditRow);
    connect(assign, &QPushButton::clicked, this, &CImportPage4Dlg::OnAssign);
    connect(m_list, &QAbstractItemView::doubleClicked, this, [this] { OnEditRow(); });
    connect(m_object, qOverload<int>(&QComboBox::activated), this, &CImportPage4Dlg::OnSelchangeObject);
    connect(m_line, qOverload<int>(&QComboBox::activated), this, &CImportPage4Dlg::OnSelchangeLine);

    FillPartnerCombo(m_partner, 0, false);
    // The line combo and the resource tree are filled for the first object only when at least one
    // object was listed.
    if (FillObjectCombo(m_object, 0, true, false, true) > 0) {
        OnSelchangeObject();
        OnSelchangeLine();
    }
}

CImportPage4Dlg::~CImportPage4Dlg()
{
    m_list->SaveColumnWidths();
    FreeResourceTree();
}

CTreeListItemsCtrl *CImportPage4Dlg::GetTree() const
{
    return m_tree->GetTree();
}

void CImportPage4Dlg::FreeResourceTree()
{
    m_resources->DeleteItemData(nullptr);
}

IImportEngine *CImportPage4Dlg::Engine() const
{
    CPropertySheetBase *sheet = GetSheet();
    // The engine belongs to sheet page 1; with no sheet, no such page or a page of another type,
    // the result is null.
    auto *params = sheet ? qobject_cast<CImportPage2Dlg *>(sheet->GetPage(1)) : nullptr;
    return params ? params->GetEngine() : nullptr;
}

bool CImportPage4Dlg::OnSetActive()
{
    // Each activation with both earlier pages present empties the list, so rows read with earlier
    // parameters never carry over; Refresh has to be pressed again.
    if (CPropertySheetBase *sheet = GetSheet(); sheet && sheet->GetPage(0) && sheet->GetPage(1)) {
        m_list->DeleteAllItems();
        m_rows.clear();
    }
    return CPropertyPageVelm::OnSetActive();
}

void CImportPage4Dlg::OnSelchangeObject()
{
    const int object = PprChosenIndex(m_object);
    if (object < 0)
        return;
    // The line list is rebuilt for the chosen object with its first entry chosen; with no sections
    // the index is -1 and OnSelchangeLine returns at once.
    m_line->clear();
    for (const PprSectionEntry &section :
         LoadPprSections(DeFactoConnection(), m_object->itemData(object).toInt(), m_bWithCodes))
        m_line->addItem(section.text, section.id);
    m_line->setCurrentIndex(m_line->count() > 0 ? 0 : -1);
    OnSelchangeLine();
}

void CImportPage4Dlg::OnSelchangeLine()
{
    if (PprChosenIndex(m_object) < 0 || PprChosenIndex(m_line) < 0)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The held records are released before clear() removes the items, and the wait cursor covers
    // the database read.
    FreeResourceTree();
    GetTree()->clear();
    m_resources->Fill(nullptr, ChosenData(m_object, 0), ChosenData(m_line, 0));
    QApplication::restoreOverrideCursor();
}

void CImportPage4Dlg::OnRefresh()
{
    m_list->DeleteAllItems();
    m_rows.clear();
    // Without the component there is nothing to read.
    IImportEngine *engine = Engine();
    if (!engine)
        return;
    XmlDocPtr doc = XmlNewDocument();
    // A failed import leaves the list empty; LoadRows also copes with a root that has no
    // import_data element.
    if (FAILED(engine->ImportData(doc.get())))
        return;
    LoadRows(doc->child("import_data"));
}

void CImportPage4Dlg::LoadRows(const pugi::xml_node &importData)
{
    m_list->DeleteAllItems();
    m_rows.clear();
    // A missing element, or one without item children, leaves the list empty.
    if (!importData || !importData.child("item"))
        return;
    static const char *const kTexts[] = {"name", "unit", "obj_num", "obj_txt", "date", "doc_num", "partner"};
    for (pugi::xml_node item : importData.children("item")) {
        auto row = std::make_unique<Row>();
        // fields[i] pairs with kTexts[i] and list column i; an absent attribute leaves both the
        // field and the cell empty.
        QString *fields[] = {&row->name,     &row->unit,           &row->objectNumber, &row->objectName,
                             &row->dateText, &row->documentNumber, &row->partnerText};
        const int listRow = m_list->InsertItem(m_list->GetItemCount(), QString());
        // Item data is the row's index in m_rows; every lookup converts it back and bounds-checks
        // it.
        m_list->SetItemData(listRow, qint64(m_rows.size()));
        for (int i = 0; i < 7; ++i)
            if (pugi::xml_attribute attribute = item.attribute(kTexts[i])) {
                *fields[i] = QString::fromUtf8(attribute.value());
                m_list->SetItemText(listRow, i, *fields[i]);
            }
        if (pugi::xml_attribute amount = item.attribute("amount")) {
            row->amountText = QString::fromUtf8(amount.value());
            // Amount and price keep both the source text and the parsed value; the cell shows the
            // value with four decimals.
            row->amount = ParseNumberBstr(row->amountText);
            m_list->SetItemText(listRow, 7, FormatNumber(row->amount, 4));
        }
        if (pugi::xml_attribute price = item.attribute("price")) {
            row->priceText = QString::fromUtf8(price.value());
            row->price = ParseNumberBstr(row->priceText);
            m_list->SetItemText(listRow, 8, FormatNumber(row->price, 4));
        }
        m_rows.push_back(std::move(row));
    }

    // One query for all rows.
    std::vector<PprDuplicateKey> keys;
    keys.reserve(m_rows.size());
    // Keys follow m_rows order, so found[i] refers to m_rows[i]; list row i is the same row,
    // because rows were inserted in that order.
    for (const auto &row : m_rows)
        keys.push_back({row->documentNumber, row->partnerText, row->name});
    const std::vector<bool> found = FindExistingPprLines(DeFactoConnection(), keys);
    for (size_t i = 0; i < found.size() && i < m_rows.size(); ++i)
        if (found[i]) {
            m_rows[i]->exists = true;
            m_list->SetItemText(int(i), kColObject, LoadString(kIdsMatchExists));
        }
}

CImportPage4Dlg::Row *CImportPage4Dlg::SelectedRow(int *listRow) const
{
    const QList<int> selected = m_list->GetSelectedItems();
    // Exactly one selected line is required; no selection or several selections give null.
    if (selected.size() != 1)
        return nullptr;
    const qint64 index = m_list->GetItemData(selected.first());
    if (index < 0 || index >= qint64(m_rows.size()))
        return nullptr;
    if (listRow)
        *listRow = selected.first();
    return m_rows[size_t(index)].get();
}

void CImportPage4Dlg::SelectRow(int row)
{
    // Item -1 clears the selection on every line before the one row is selected and focused.
    m_list->SetItemState(-1, 0, LVIS_SELECTED);
    m_list->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_list->EnsureVisible(row, false);
}

void CImportPage4Dlg::OnAssign()
{
    int listRow = -1;
    Row *row = SelectedRow(&listRow);
    if (!row) {
        VelmMessageBox(kIdsPprNoRowSelected, MB_ICONWARNING);
        return;
    }
    // The checks run in the order number, object, partner, line, resource; the first one that
    // fails shows its warning and changes nothing.
    const QString number = m_number->text();
    if (number.isEmpty()) {
        VelmMessageBox(kIdsPprNoNumber, MB_ICONWARNING);
        return;
    }
    if (PprChosenIndex(m_object) < 0) {
        VelmMessageBox(kIdsPprNoObject, MB_ICONWARNING);
        return;
    }
    if (PprChosenIndex(m_partner) < 0) {
        VelmMessageBox(kIdsPprNoPartner, MB_ICONWARNING);
        return;
    }
    if (PprChosenIndex(m_line) < 0) {
        VelmMessageBox(kIdsPprNoSection, MB_ICONWARNING);
        return;
    }
    QTreeWidgetItem *item = GetTree()->currentItem();
    const auto *resource =
        item ? reinterpret_cast<const CDeFactoTreeItem *>(quintptr(GetTree()->GetItemData(item))) : nullptr;
    // Only a resource node with a nonzero id qualifies, so section nodes or no current item give
    // the warning.
    if (!resource || resource->m_nKind != kResourceNode || resource->m_nId == 0) {
        VelmMessageBox(kIdsPprNoResource, MB_ICONWARNING);
        return;
    }
    row->objectId = ChosenData(m_object, 0);
    row->objectCaption = ChosenText(m_object);
    row->partnerId = ChosenData(m_partner, 0);
    row->partnerCaption = ChosenText(m_partner);
    row->lineId = ChosenData(m_line, 0);
    row->lineCaption = ChosenText(m_line);
    row->resourceId = resource->m_nId;
    row->resourceCaption = resource->m_strCaption;
    // The number typed in the box is the row's document number.
    row->documentNumber = number;
    // Column 5 is the doc_num column, so the list shows the replaced number.
    m_list->SetItemText(listRow, 5, number);
    row->date = DayNumber(m_date->date());
    // OnWizardFinish recomputes this mark from the tick box.
    row->marked = true;
    m_list->SetItemText(listRow, kColObject, row->objectCaption);
    m_list->SetItemText(listRow, kColLine, row->lineCaption);
    m_list->SetItemText(listRow, kColResource, row->resourceCaption);
    m_list->SetCheck(listRow, true);

    // On to the next row still waiting for its match.
    for (int next = listRow + 1; next < m_list->GetItemCount(); ++next) {
        const qint64 index = m_list->GetItemData(next);
        const Row *candidate = index >= 0 && index < qint64(m_rows.size()) ? m_rows[size_t(index)].get() : nullptr;
        // Skips rows without a document number, rows already assigned and rows already booked;
        // when none remain, the selection stays on the assigned row.
        if (candidate && !candidate->documentNumber.isEmpty() && !candidate->marked && !candidate->exists) {
            SelectRow(next);
            // Preloads the date, number and partner of the next row into the fields.
            OnEditRow();
            return;
        }
    }
}

void CImportPage4Dlg::OnEditRow()
{
    const Row *row = SelectedRow();
    if (!row)
        return;
    QDate date = QDate::currentDate();
    // The text before the first dot is the day, the text between the dots is the month and the
    // text after the last dot is the year; fewer than two dots, or an invalid result, keeps
    // today's date.
    const int first = row->dateText.indexOf(QLatin1Char('.'));
    const int last = row->dateText.lastIndexOf(QLatin1Char('.'));
    if (first >= 0 && last > first) {
        const QDate read(row->dateText.mid(last + 1).trimmed().toInt(),
                         row->dateText.mid(first + 1, last - first - 1).trimmed().toInt(),
                         row->dateText.left(first).trimmed().toInt());
        if (read.isValid())
            date = read;
    }
    m_date->setDate(date);
    m_number->setText(row->documentNumber);
    // Entries are "name (code)": the name is the text before " (".
    int partner = 0;
    for (int i = 0; i < m_partner->count(); ++i) {
        const QString text = m_partner->itemText(i);
        const int open = text.lastIndexOf(QLatin1Char('('));
        // open - 1 also drops the space before "(": for "Abc (12)" open is 4 and left(3) is "Abc".
        // Entries with no "(", or with it at index 0, are compared whole; with no match the first
        // entry is chosen.
        if ((open > 0 ? text.left(open - 1) : text) == row->partnerText) {
            partner = i;
            break;
        }
    }
    if (m_partner->count() > 0)
        m_partner->setCurrentIndex(partner);
}

bool CImportPage4Dlg::OnWizardFinish()
{
    // Marks are rebuilt from the list: a row counts only if its box is ticked and it has a
    // resource, so ticks set by hand on unassigned rows are dropped.
    for (const auto &row : m_rows)
        row->marked = false;
    for (int listRow = 0; listRow < m_list->GetItemCount(); ++listRow) {
        const qint64 index = m_list->GetItemData(listRow);
        if (index < 0 || index >= qint64(m_rows.size()))
            continue;
        Row &row = *m_rows[size_t(index)];
        row.marked = m_list->GetCheck(listRow) && row.Assigned();
    }
    // Finishing is never blocked here.
    return true;
}

std::vector<PprImportLine> CImportPage4Dlg::MarkedLines() const
{
    std::vector<PprImportLine> lines;
    for (const auto &row : m_rows)
        if (row->marked)
            lines.push_back({row->objectId, row->partnerId, row->lineId, row->resourceId, row->documentNumber,
                             row->date, row->name, row->unit, row->amount, row->price});
    return lines;
}
