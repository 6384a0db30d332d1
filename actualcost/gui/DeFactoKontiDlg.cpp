/*
 * Shows each resource row of the object chosen in the combo, with its assigned account and
 * comment, and stores a cell's change as soon as its in-place edit ends. FillList reads the rows
 * and keeps each row's record id as item data. BeginCellEdit opens a drop-down of the whole chart
 * for the account column or a text box for the comment. EndCellEdit writes the value, then copies
 * the returned id and text to every row that shares the resource name. Reloading, beginning an
 * edit and opening the chart first end the editor held in m_editor.
 */
#include "actualcost/gui/DeFactoKontiDlg.h"

#include "actualcost/AccountsPlan.h"
#include "actualcost/DeFactoDb.h"
#include "actualcost/ResourceAccounts.h"
#include "actualcost/gui/DeFactoAccountsPlanDlg.h"
#include "actualcost/gui/DeFactoServices.h"
#include "core/ResourceMatching.h"
#include "core/gui/XmlWidgets.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/controls/AutoCompleteCombo.h"
#include "shell/controls/ImageList.h"
#include "shell/controls/InPlaceEdit.h"
#include "shell/controls/InPlaceList.h"
#include "shell/controls/InPlaceSupport.h"
#include "shell/controls/ListCtrlEx.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace {

struct ColumnSpec
{
    int width;
    quint32 flags;
};
// Flags: bit 0 not edited; the editor in the second byte (1 a text box, 4 a list).
constexpr ColumnSpec kColumns[] = {{200, 1}, {120, 0x402}, {250, 0x102}};
constexpr quint32 kListEditor = 0x04;

} // namespace

CDeFactoKontiDlg::CDeFactoKontiDlg(QWidget *parent) : CPropertyPageVelm(LoadString(kIdsAccountsPage), parent)
{
    setObjectName(QString::number(kDialogId));
    auto *label = new QLabel(LoadString(kIdsAccountsPage + 1), this);
    m_combo = new CAutoCompleteCombo(this);
    m_combo->setObjectName(QString::number(kIdcObject));
    label->setBuddy(m_combo);
    auto *filter = new QPushButton(this);
    filter->setObjectName(QString::number(kIdcObjectFilter));
    filter->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    filter->setAutoDefault(false);
    auto *plan = new QPushButton(LoadString(kIdsAccountsPage + 2), this);
    plan->setObjectName(QString::number(kIdcAccountsPlan));
    plan->setAutoDefault(false);

    m_list = new CListCtrlEx(this);
    m_list->setObjectName(QString::number(kIdcList));
    m_list->SetListStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED);
    m_list->EnableOwnerDraw(true);
    m_list->SetEmptyText(kIdsListEmptyHintMenus);
    m_images = std::make_unique<CImageList>(16, 16);
    m_images->AddStrip(LoadBitmapResource(159), QColor(255, 0, 255));
    m_list->SetImageList(m_images.get(), LVSIL_SMALL);
    for (int column = 0; column < 3; ++column) {
        m_list->InsertColumn(column, LoadString(kIdsAccountsPageColumns + unsigned(column)), LVCFMT_LEFT,
                             kColumns[column].width);
        m_list->SetColumnFlags(column, kColumns[column].flags);
    }

    auto *top = new QHBoxLayout;
    top->addWidget(label);
    top->addWidget(m_combo, 1);
    top->addWidget(filter);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(plan);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_list, 1);
    layout->addLayout(bottom);

    connect(m_combo, &QComboBox::activated, this, [this](int) { FillList(); });
    connect(filter, &QPushButton::clicked, this, &CDeFactoKontiDlg::OnObjectFilter);
    connect(plan, &QPushButton::clicked, this, &CDeFactoKontiDlg::OnAccountsPlan);
    connect(m_list, &CListCtrlExHelper::BeginLabelEdit, this,
            [this](int row, int column, const QString &, int) { BeginCellEdit(row, column); });

    // FillObjectCombo reports how many objects it added; with none there is nothing to list.
    if (FillObjectCombo(m_combo, 0, true, false, true) > 0)
        FillList();
}

CDeFactoKontiDlg::~CDeFactoKontiDlg()
{
    // The list must not draw with the image list once it is gone.
    m_list->SetImageList(nullptr, LVSIL_SMALL);
}

void CDeFactoKontiDlg::FillList()
{
    EndInPlaceEdit(m_editor);
    // A combo with no choice yields 0; the list is then cleared and left empty without any read.
    const int docId = ComboChosenData(m_combo);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    m_list->DeleteAllItems();
    std::vector<DfResourceAccountRow> rows;
    if (docId != 0)
        ReadResourceAccountRows(nullptr, docId, rows);
    for (const DfResourceAccountRow &resource : rows) {
        const int row = m_list->InsertItem(m_list->GetItemCount(), resource.name,
                                           CostKindIndex(resource.type, resource.subitemAux == 1));
        m_list->SetItemData(row, resource.rowId);
        m_list->SetItemText(row, kColAccount, DfResourceAccountText(resource));
        if (resource.hasComment)
            m_list->SetItemText(row, kColComment, resource.comment);
    }
    QGuiApplication::restoreOverrideCursor();
}

bool CDeFactoKontiDlg::BeginCellEdit(int row, int column)
{
    // Ending the previous editor first means a new edit never overlaps one still open.
    EndInPlaceEdit(m_editor);
    if (row < 0 || row >= m_list->GetItemCount() || column < 0 || column >= m_list->GetColumnCount())
        return false;
    // The resource column carries bit 0 and never opens an editor.
    const quint32 flags = m_list->GetColumnFlags(column);
    if (flags & kColumnReadOnly)
        return false;
    // A row whose assigned account cannot be read is not edited; the value read here later
    // preselects the account in the drop-down.
    const std::optional<int> assigned = ReadAssignedAccount(nullptr, int(m_list->GetItemData(row)));
    if (!assigned)
        return false;
    QRect rect;
    if (!m_list->GetEditRect(rect, row, column))
        return false;
    // Worked: the account column's 0x402 shifted right by 8 and masked gives 4, a list; the
    // comment column's 0x102 gives 1 and falls to the text box.
    if (((flags >> 8) & 0xFF) == kListEditor) {
        auto *editor = new CInPlaceList(m_list->viewport(), rect, CBS_DROPDOWNLIST, kIdcList, row, column,
                                        m_list->GetItemText(row, column), 0);
        // Every live account of the chart, at any depth, sorted; none first.
        std::vector<DfAccountRecord> accounts;
        ReadAllDfAccounts(nullptr, accounts);
        std::vector<std::pair<QString, int>> entries;
        for (const DfAccountRecord &account : accounts)
            entries.emplace_back(DfAccountCaption(account.name, account.code), account.id);
        // stable_sort keeps the chart's order among captions that compare equal under the locale.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const auto &a, const auto &b) { return a.first.localeAwareCompare(b.first) < 0; });
        // The undetermined entry carries id 0 and is added before the sorted accounts, so it is
        // always the first entry.
        editor->addItem(LoadString(kIdsUndeterminedAccount), 0);
        for (const auto &[caption, id] : entries)
            editor->addItem(caption, id);
        // findData gives -1 when the assigned id is not among the accounts read, leaving the
        // drop-down with no selection.
        editor->setCurrentIndex(editor->findData(*assigned));
        connect(editor, &CInPlaceList::EditEnded, this, &CDeFactoKontiDlg::EndCellEdit);
        m_editor = editor;
    } else {
        auto *editor = new CInPlaceEdit(m_list->viewport(), rect, ES_LEFT, kIdcList, row, column,
                                        m_list->GetItemText(row, column), 1);
        connect(editor, &CInPlaceEdit::EditEnded, this, &CDeFactoKontiDlg::EndCellEdit);
        m_editor = editor;
    }
    return true;
}

void CDeFactoKontiDlg::EndCellEdit(const InPlaceEditNotify &notify)
{
    const int row = notify.item;
    // Escape, or a row that no longer exists, ends the edit without storing anything.
    if (notify.endKey == VK_ESCAPE || row < 0 || row >= m_list->GetItemCount())
        return;
    const int docId = ComboChosenData(m_combo);
    if (docId == 0)
        return;
    const QString name = m_list->GetItemText(row, kColResource);
    int id = 0;
    QString shown = notify.text;
    if (notify.subItem == kColAccount) {
        // The chosen account id is taken from param only when the mask flag is set, otherwise it
        // is 0; id 0 also blanks the shown text so an unassigned account appears empty.
        const int accountId = (notify.mask & InPlaceEditNotify::MaskParam) ? notify.param : 0;
        if (accountId == 0)
            shown.clear();
        id = AssignResourceAccount(nullptr, docId, name, accountId);
    } else if (notify.subItem == kColComment) {
        id = SetResourceAccountComment(nullptr, docId, name, notify.text);
    } else {
        return;
    }
    if (id == 0) {
        // Nothing of the change was stored.
        DfShowFailure(m_list->GetItemData(row) == 0 ? DfFailure::Insert : DfFailure::Connect);
        return;
    }
    // Every row of the name shares the row of tblAccounts.
    for (int other = 0; other < m_list->GetItemCount(); ++other) {
        // Matching is on the shown resource name, so rows of different kinds with the same name
        // all receive the new id and text.
        if (m_list->GetItemText(other, kColResource) != name)
            continue;
        m_list->SetItemData(other, id);
        m_list->SetItemText(other, notify.subItem, shown);
    }
    // Tab or Return moves editing to the next column.
    if (notify.endKey == VK_TAB || notify.endKey == VK_RETURN)
        m_list->MoveEditColumn(1);
}

void CDeFactoKontiDlg::OnObjectFilter()
{
    // The list is reloaded only when the filter reports a change.
    if (ShowObjectFilter(m_combo))
        FillList();
}

void CDeFactoKontiDlg::OnAccountsPlan()
{
    // The open editor is ended before the modal chart dialog runs.
    EndInPlaceEdit(m_editor);
    CDeFactoAccountsPlanDlg dialog(this);
    RunDeFactoDialog(dialog);
}
