/*
 * Shows, on two tabs, the cost-document lines that LoadPPRLines returns for one report row. The
 * first tab (mode 0) has editable columns. The second (mode 1) lists the lines loaded for that
 * mode with every column read-only. Fill writes one list row per line and keeps a PPRLineRowRecord
 * per line, keyed by the line id that is also the row's item data, so GetRecord can map a row back
 * to its ids. BeginCellEdit opens a text box or a drop-down over a cell according to the column
 * flags, and EndCellEdit stores the result through UpdatePPRLine before it changes the record and
 * the cell. Each tab change rebuilds the columns through SetupColumns and the rows through Fill,
 * and the first fill waits for the first show.
 */
#include "actualcost/gui/DeFactoPPRLinesDlg.h"

#include "actualcost/DeFactoConnection.h"
#include "actualcost/DeFactoReportData.h"
#include "actualcost/DocProperties.h"
#include "actualcost/PPRLines.h"
#include "actualcost/gui/DeFactoReportsIds.h"
#include "actualcost/gui/DeFactoServices.h"
#include "core/Dates.h"
#include "core/Language.h"
#include "core/ResourceMatching.h"
#include "core/gui/XmlWidgets.h"
#include "platform/MessageBox.h"
#include "platform/StringTable.h"
#include "shell/controls/DialogPlacement.h"
#include "shell/controls/InPlaceEdit.h"
#include "shell/controls/InPlaceList.h"
#include "shell/controls/InPlaceSupport.h"
#include "shell/controls/ListCtrlEx.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// One list column, set in column order by kColumns and applied by SetupColumns: a string id for
// the caption, the initial width and the flags handed to SetColumnFlags.
struct ColumnSpec
{
    unsigned caption;
    int width;
    quint32 flags;
};
// Flags: 1 read-only; the editor in the second byte (1 a text box, 4 a list).
constexpr ColumnSpec kColumns[CDeFactoPPRLinesDlg::kColumnCount] = {
    {2404, 20, 1},     {2396, 40, 1},     {2397, 40, 1},     {2398, 50, 1},     {2406, 40, 0x102},
    {2399, 40, 0x102}, {2407, 40, 0x102}, {2408, 40, 0x102}, {2405, 40, 0x102}, {2400, 30, 0x402},
    {2401, 80, 0x402}, {2402, 40, 1},     {2403, 40, 1}};
// Bit that BeginCellEdit tests on the column flags. In mode 1 it is the whole flag value of every
// column, so no cell on that tab can be edited.
constexpr quint32 kReadOnly = 1;
// Compared with the second byte of the flags: 0x402 gives 4, a list, while 0x102 gives 1 and falls
// through to the text box.
constexpr quint32 kListEditor = 0x04;

// The basic cost kinds in the order the cost-target list offers them.
constexpr int kBasicKinds[] = {64, 32, 128, 256};

// Caption of a cost kind wrapped in braces, so a caption X shows as {X}. It is used for the list
// entries and as the fallback target text.
QString KindCaption(int kind)
{
    return QStringLiteral("{%1}").arg(LoadString(GetCostKindCaptionId(kind, false, false)));
}

// Turns a possibly null field into cell text: a null value gives an empty string, anything else
// gives its toString form.
QString Text(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

} // namespace

CDeFactoPPRLinesDlg::CDeFactoPPRLinesDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::number(kDialogId));
    setWindowTitle(LoadString(kIdsLinesDialog));
    setSizeGripEnabled(true);
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QString::number(kIdcTabs));
    m_tabs->addTab(LoadString(kIdsLinesActiveTab));
    m_tabs->addTab(LoadString(kIdsLinesDeletedTab));
    m_list = new CListCtrlEx(this);
    m_list->setObjectName(QString::number(kIdcList));
    m_list->SetListStyle(LVS_EX_FULLROWSELECT, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED);
    m_list->EnableOwnerDraw(true);
    m_list->SetLayoutId(1);
    QFont font = m_list->font();
    int special = 0;
    // The list takes the adjusted font only when CreateInputFont leaves special nonzero.
    CreateInputFont(font, special);
    if (special)
        m_list->setFont(font);
    auto *close = new QPushButton(LoadString(kIdsLinesDialog + 1), this);
    close->setObjectName(QStringLiteral("1"));
    close->setDefault(true);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    resize(700, 350);
    new CDialogPlacement(this, kDialogId);

    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_tabs, &QTabBar::currentChanged, this, &CDeFactoPPRLinesDlg::OnTabChanged);
    // Starting an edit in the list goes to BeginCellEdit; the signal's text and last argument are
    // ignored.
    connect(m_list, &CListCtrlExHelper::BeginLabelEdit, this,
            [this](int row, int column, const QString &, int) { BeginCellEdit(row, column); });
    // Columns exist from construction in mode 0; rows arrive only with the first fill.
    SetupColumns();
}

CDeFactoPPRLinesDlg::~CDeFactoPPRLinesDlg()
{
    FreeRecords();
}

void CDeFactoPPRLinesDlg::showEvent(QShowEvent *event)
{
    // Fills once, on the first show, so SetReportRow and SetPropertiesCache called after
    // construction still take effect. Later shows keep the rows as they are.
    if (!m_filled)
        Fill();
    QDialog::showEvent(event);
}

void CDeFactoPPRLinesDlg::FreeRecords()
{
    m_records.clear();
}

// Null for a row out of range or for a row whose item data has no record.
const PPRLineRowRecord *CDeFactoPPRLinesDlg::GetRecord(int row) const
{
    if (row < 0 || row >= m_list->GetItemCount())
        return nullptr;
    const auto it = m_records.find(m_list->GetItemData(row));
    return it == m_records.end() ? nullptr : it->second.get();
}

// Records and rows are cleared before the columns, because rows built for the old columns would go
// stale. In mode 1 each column gets only kReadOnly.
void CDeFactoPPRLinesDlg::SetupColumns()
{
    FreeRecords();
    m_list->DeleteAllItems();
    while (m_list->GetColumnCount() > 0)
        m_list->DeleteColumn(0);
    for (int column = 0; column < kColumnCount; ++column) {
        m_list->InsertColumn(column, LoadString(kColumns[column].caption), LVCFMT_LEFT, kColumns[column].width);
        m_list->SetColumnFlags(column, m_mode == 1 ? kReadOnly : kColumns[column].flags);
    }
}

void CDeFactoPPRLinesDlg::OnTabChanged(int tab)
{
    // Closes any open editor first, so it cannot store into a row that Fill is about to replace.
    EndInPlaceEdit(m_editor);
    // Any tab other than 1 counts as mode 0.
    m_mode = tab == 1 ? 1 : 0;
    SetupColumns();
    Fill();
}

// With a cache present and a kind above 256, looks up a per-document text whose property id comes
// from the kind. Kind 512 gives 512/256*100+29903 = 30103, the same id BeginCellEdit reads for
// group 1. An empty text, a missing cache or any kind up to 256 falls back to the braced kind
// caption.
QString CDeFactoPPRLinesDlg::CostTargetText(int docId, int costKind) const
{
    if (m_properties && costKind > 256) {
        const QString text = m_properties->GetProperty(docId, costKind / 256 * 100 + 29903)->m_strValue;
        if (!text.isEmpty())
            return text;
    }
    return KindCaption(costKind);
}

void CDeFactoPPRLinesDlg::Fill()
{
    // The dialog is marked filled even when no row is set, so a first show without a row leaves
    // the list empty and does not retry.
    m_filled = true;
    FreeRecords();
    m_list->DeleteAllItems();
    if (!m_row)
        return;
    std::vector<PPRLineRow> lines;
    // m_mode picks which lines come back, matching the current tab.
    LoadPPRLines(DeFactoConnection(), m_row->id, m_mode, lines);
    // Each row goes in at the top: the newest first.
    for (const PPRLineRow &line : lines) {
        auto record = std::make_unique<PPRLineRowRecord>();
        record->id = line.id;
        record->docId = line.docId;
        record->docItemId = line.docItemId;
        record->expensesId = line.expensesId;
        QString target;
        // A typed expense carries its own kind and name. Otherwise a negative expensesId encodes
        // the kind (-512 gives kind 512), and a positive id keeps the default 256.
        if (!line.expensesType.isNull()) {
            record->costKind = line.expensesType.toInt();
            target = Text(line.expensesName);
        } else {
            if (line.expensesId < 0)
                record->costKind = -line.expensesId;
            target = CostTargetText(line.docId, record->costKind);
        }
        // The line id is both the item data and the key in m_records, so a repeated id replaces
        // the earlier record while both rows stay listed.
        const int row = m_list->InsertItem(0, QString::number(line.id));
        m_list->SetItemData(row, line.id);
        m_list->SetItemText(row, kColNumber, Text(line.number));
        // Dates arrive as day numbers; a null date leaves the cell empty.
        m_list->SetItemText(row, kColDate,
                            line.date.isNull() ? QString() : FormatDateFromDays(line.date.toInt(), dsFromProfile));
        m_list->SetItemText(row, kColPartner, Text(line.partnerName));
        m_list->SetItemText(row, kColAmount, Text(line.amount));
        m_list->SetItemText(row, kColPrice, Text(line.price));
        m_list->SetItemText(row, kColDiscount, Text(line.discount));
        m_list->SetItemText(row, kColUnit, Text(line.unit));
        m_list->SetItemText(row, kColName, Text(line.nameEx));
        m_list->SetItemText(row, kColTarget, target);
        m_list->SetItemText(row, kColSection, Text(line.docItemName));
        m_list->SetItemText(row, kColAdded, line.addedDate.isNull()
                                                ? QString()
                                                : FormatDateFromDays(line.addedDate.toInt(), dsFromProfile));
        m_list->SetItemText(row, kColAuthor, Text(line.addedUser));
        m_records[line.id] = std::move(record);
    }
}

// Any open editor is closed first in every case. The method returns false without opening anything
// for an unknown row, a column out of range, a read-only column or a cell with no edit rect.
bool CDeFactoPPRLinesDlg::BeginCellEdit(int row, int column)
{
    EndInPlaceEdit(m_editor);
    const PPRLineRowRecord *record = GetRecord(row);
    if (!record || column < 0 || column >= kColumnCount)
        return false;
    const quint32 flags = m_list->GetColumnFlags(column);
    if (flags & kReadOnly)
        return false;
    QRect rect;
    if (!m_list->GetEditRect(rect, row, column))
        return false;
    // Any second flag byte other than kListEditor opens a text box seeded with the cell's current
    // text.
    if (((flags >> 8) & 0xFF) != kListEditor) {
        auto *editor = new CInPlaceEdit(m_list->viewport(), rect, ES_LEFT, kIdcList, row, column,
                                        m_list->GetItemText(row, column), 1);
        connect(editor, &CInPlaceEdit::EditEnded, this, &CDeFactoPPRLinesDlg::EndCellEdit);
        m_editor = editor;
        return true;
    }
    auto *editor = new CInPlaceList(m_list->viewport(), rect, CBS_DROPDOWNLIST, kIdcList, row, column,
                                    m_list->GetItemText(row, column), 0);
    // The target list offers the four basic kinds with data -kind. Then come the cost groups 1 to
    // 10 whose property 20002+100*group is positive, each with kind 256*(group+1): group 1 gives
    // kind 512, captioned from property 30103. Last come the section's resources with their own
    // ids.
    if (column == kColTarget) {
        for (int kind : kBasicKinds)
            editor->addItem(KindCaption(kind), -kind);
        if (m_properties) {
            for (int group = 1; group <= 10; ++group) {
                if (m_properties->GetProperty(record->docId, 20002 + 100 * group)->m_nValue <= 0)
                    continue;
                const int kind = 256 * (group + 1);
                const QString text = m_properties->GetProperty(record->docId, 30003 + 100 * group)->m_strValue;
                editor->addItem(text.isEmpty() ? KindCaption(kind) : text, -kind);
            }
        }
        std::vector<std::pair<QString, int>> names;
        LoadSectionResources(DeFactoConnection(), record->docId, record->docItemId, names);
        for (const auto &[name, id] : names)
            editor->addItem(name, id);
        // Selects the entry whose data equals the stored expensesId, so -512 finds group 1. With
        // no match findData gives -1 and nothing is selected.
        editor->setCurrentIndex(editor->findData(record->expensesId));
    } else {
        // The section list holds the document's sections sorted by caption in locale order.
        // stable_sort keeps the loaded order among equal captions, and the current docItemId is
        // selected.
        std::vector<std::pair<QString, int>> sections;
        LoadObjectSections(DeFactoConnection(), record->docId, sections);
        std::stable_sort(sections.begin(), sections.end(),
                         [](const auto &a, const auto &b) { return a.first.localeAwareCompare(b.first) < 0; });
        for (const auto &[caption, id] : sections)
            editor->addItem(caption, id);
        editor->setCurrentIndex(editor->findData(record->docItemId));
    }
    connect(editor, &CInPlaceList::EditEnded, this, &CDeFactoPPRLinesDlg::EndCellEdit);
    m_editor = editor;
    return true;
}

void CDeFactoPPRLinesDlg::EndCellEdit(const InPlaceEditNotify &notify)
{
    // Escape discards the edit without storing anything.
    if (notify.endKey == VK_ESCAPE)
        return;
    const int row = notify.item;
    // A row out of range looks up key 0, which matches only a line whose id is 0.
    const auto it = m_records.find(row >= 0 && row < m_list->GetItemCount() ? m_list->GetItemData(row) : 0);
    if (it == m_records.end())
        return;
    PPRLineRowRecord &record = *it->second;
    const int column = notify.subItem;
    const bool chosen = notify.mask & InPlaceEditNotify::MaskParam;
    QVariant value = notify.text;
    QVariant expensesAlong;
    // List columns store only a choice made from the list: without MaskParam nothing is stored.
    // The chosen item data, not the shown text, is the value sent.
    if (column == kColTarget || column == kColSection) {
        if (!chosen)
            return;
        value = notify.param;
    }
    // A resource of the former section does not belong to the new one: the
    // line goes to other costs until the user chooses again.
    const bool resourceLeft = column == kColSection && record.expensesId > 0 && notify.param != record.docItemId;
    // The message comes before the update, and -256 is passed as the expense value together with
    // the new section.
    if (resourceLeft) {
        VelmMessageBox(kIdsLinesOtherSection, MB_OK | MB_ICONINFORMATION);
        expensesAlong = -256;
    }
    // On failure the cell and the record keep their old values.
    if (!UpdatePPRLine(DeFactoConnection(), record.id, column, value, expensesAlong)) {
        VelmMessageBox(kIdsLinesUpdateFailed, MB_OK | MB_ICONERROR);
        return;
    }
    // The record follows only a stored update. A negative choice sets the cost kind (-128 gives
    // 128), while a resource id leaves costKind as it was.
    if (column == kColTarget) {
        record.expensesId = notify.param;
        if (notify.param < 0)
            record.costKind = -notify.param;
    } else if (column == kColSection) {
        record.docItemId = notify.param;
        // Mirrors the -256 sent above, so the record and the target cell show kind 256.
        if (resourceLeft) {
            record.expensesId = -256;
            record.costKind = 256;
            m_list->SetItemText(row, kColTarget, KindCaption(256));
        }
    }
    // The cell shows the editor's text, which for a list is the chosen entry's caption. Tab or
    // Return then moves the edit one column on.
    m_list->SetItemText(row, column, notify.text);
    if (notify.endKey == VK_TAB || notify.endKey == VK_RETURN)
        m_list->MoveEditColumn(1);
}
