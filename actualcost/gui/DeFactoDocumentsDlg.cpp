/*
 * A property page with a tree-list of objects on the left and the selected object's properties in
 * a two-column list on the right. FillTree runs on first show; each object gets a
 * CDeFactoObjectRow owned by m_objects, whose address is its tree item's data. Selection changes
 * refill the property list only when the selected object's id differs from m_nShownId. Property
 * records live in m_properties and are pointed at from the list rows, so both vectors must outlive
 * the rows that point into them. Cell edits store one property at once and drop the object from
 * the shared cache.
 */
#include "actualcost/gui/DeFactoDocumentsDlg.h"

#include "actualcost/DeFactoConnection.h"
#include "actualcost/DeFactoDb.h"
#include "actualcost/DeFactoObjectRow.h"
#include "actualcost/DeFactoObjects.h"
#include "actualcost/DocProperties.h"
#include "actualcost/gui/DeFactoServices.h"
#include "actualcost/gui/DeFactoTreeRows.h"
#include "core/Dates.h"
#include "core/Numbers.h"
#include "core/gui/ComboHelpers.h"
#include "core/gui/XmlWidgets.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/controls/InPlaceEdit.h"
#include "shell/controls/InPlaceList.h"
#include "shell/controls/InPlaceSupport.h"
#include "shell/controls/ListCtrlEx.h"
#include "view/treelist/TreeListCtrl.h"
#include "view/treelist/TreeListItemsCtrl.h"

#include <QLabel>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Widths of the six tree columns, in pixels.
constexpr int kTreeColumnWidths[] = {150, 150, 50, 50, 70, 70};
// The property list's value column; it is the only one edited or refreshed.
constexpr int kValueColumn = 1;
// Image index given to every object row, for both its normal and selected image.
constexpr int kObjectImage = 2;

} // namespace

CDeFactoDocumentsDlg::CDeFactoDocumentsDlg(QWidget *parent)
    : CPropertyPageVelm(LoadString(kIdsDeFactoObjectsPage), parent)
{
    setObjectName(QString::number(kDialogId));
    auto *objectsLabel = new QLabel(LoadString(kIdsDeFactoObjectsPage + 1), this);
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QString::number(kIdcToolbar));
    m_toolbar->setIconSize(QSize(16, 15));
    // The string table has no texts for these commands: empty tooltips.
    QAction *spare = m_toolbar->addAction(style()->standardIcon(QStyle::SP_FileDialogInfoView), QString());
    spare->setObjectName(QStringLiteral("command%1").arg(kCmdSpare));
    // The spare command stays disabled on this page.
    spare->setEnabled(false);
    m_toolbar->addSeparator();
    // UpdateToolbar enables this action only while an object is selected.
    m_deleteAction = m_toolbar->addAction(style()->standardIcon(QStyle::SP_TrashIcon), QString(), this,
                                          &CDeFactoDocumentsDlg::OnDeleteObject);
    m_deleteAction->setObjectName(QStringLiteral("command%1").arg(kCmdDeleteObject));

    // Created without a parent; the left-hand layout reparents it.
    m_treeList = new CTreeListCtrl(nullptr, kIdcTreeList);
    CTreeListItemsCtrl *tree = m_treeList->GetTree();
    tree->SetMode(tlmObjects);
    tree->SetRows(&DeFactoObjectRows());
    tree->SetColumns(true);
    tree->SetMultiSelect(false);
    for (int column = 0; column < 6; ++column)
        tree->InsertColumn(column, LoadString(kIdsDeFactoObjectsPage + 3 + unsigned(column)), 0,
                           kTreeColumnWidths[column]);
    m_treeList->RecalcLayout();

    m_list = new CListCtrlEx(nullptr);
    m_list->setObjectName(QString::number(kIdcList));
    m_list->SetListStyle(LVS_EX_FULLROWSELECT, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED);
    m_list->EnableOwnerDraw(true);
    m_list->SetEmptyText(kIdsCostRecordsEmpty);
    m_list->InsertColumn(0, LoadString(kIdsPropertyColumns), LVCFMT_LEFT, 250);
    m_list->InsertColumn(1, LoadString(kIdsPropertyColumns + 1), LVCFMT_LEFT, 80);
    // The caption column is read-only, so only values can be edited.
    m_list->SetColumnFlags(0, kColumnReadOnly);
    m_list->SetColumnFlags(1, 0x102);

    auto *left = new QWidget;
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(objectsLabel);
    leftLayout->addWidget(m_toolbar);
    leftLayout->addWidget(m_treeList, 1);
    auto *right = new QWidget;
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto *listLabel = new QLabel(LoadString(kIdsDeFactoObjectsPage + 2), right);
    listLabel->setObjectName(QString::number(kIdcListLabel));
    rightLayout->addWidget(listLabel);
    rightLayout->addWidget(m_list, 1);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QString::number(kIdcSplitter));
    splitter->addWidget(left);
    splitter->addWidget(right);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter);

    // Both signals reach OnSelectionChanged; its id check keeps a repeat from rebuilding the list
    // twice.
    connect(tree, &QTreeWidget::itemSelectionChanged, this, &CDeFactoDocumentsDlg::OnSelectionChanged);
    connect(tree, &QTreeWidget::currentItemChanged, this, &CDeFactoDocumentsDlg::OnSelectionChanged);
    connect(m_list, &CListCtrlExHelper::BeginLabelEdit, this,
            [this](int row, int column, const QString &, int) { BeginCellEdit(row, column); });
    // Delete starts disabled, since nothing is selected before the tree is filled.
    UpdateToolbar();
}

CDeFactoDocumentsDlg::~CDeFactoDocumentsDlg()
{
    // The rows point at the records: they go first.
    m_treeList->GetTree()->clear();
}

void CDeFactoDocumentsDlg::showEvent(QShowEvent *event)
{
    // Filled once, when the page first shows; not refreshed afterwards.
    if (!m_filled) {
        m_filled = true;
        FillTree();
    }
    CPropertyPageVelm::showEvent(event);
}

void CDeFactoDocumentsDlg::FillTree()
{
    // Set here as well, so a direct call before the first show keeps showEvent from filling a
    // second time.
    m_filled = true;
    CTreeListItemsCtrl *tree = m_treeList->GetTree();
    // Tree items are cleared before the row records they point at are freed.
    tree->clear();
    m_objects.clear();
    std::vector<DfObjectRecord> objects;
    ReadDfObjects(nullptr, objects);
    m_objects.reserve(objects.size());
    for (const DfObjectRecord &object : objects) {
        // Column 0 is the caption (the object number); cells 1 to 5 hold name, date, added user,
        // added date and modified date.
        auto row = std::make_unique<CDeFactoObjectRow>();
        row->m_strCaption = object.number;
        row->m_mapCells.insert(1, DfObjectName(object));
        row->m_mapCells.insert(2, FormatDateFromDays(object.date, dsFromProfile));
        row->m_mapCells.insert(3, object.addedUser);
        row->m_mapCells.insert(4, object.addedDate);
        row->m_mapCells.insert(5, object.modifiedDate);
        row->m_nId = object.id;
        row->m_hItem = tree->InsertItem(object.number, kObjectImage, kObjectImage);
        // The item data is the row's address, which DeFactoObjectRowOf reads back; m_objects keeps
        // ownership.
        tree->SetItemData(row->m_hItem, qint64(quintptr(row.get())));
        m_objects.push_back(std::move(row));
    }
    m_treeList->RecalcLayout();
    // -1 differs from 0, the no-selection id, so OnSelectionChanged rebuilds the property list
    // even when nothing is selected.
    m_nShownId = -1;
    OnSelectionChanged();
}

const CDeFactoObjectRow *CDeFactoDocumentsDlg::SelectedObject() const
{
    CTreeListItemsCtrl *tree = m_treeList->GetTree();
    QTreeWidgetItem *item = tree->GetFirstSelectedItem();
    return item ? DeFactoObjectRowOf(tree, item) : nullptr;
}

void CDeFactoDocumentsDlg::OnSelectionChanged()
{
    const CDeFactoObjectRow *object = SelectedObject();
    // No selection counts as id 0, so deselecting after an object was shown clears the list.
    const int id = object ? object->m_nId : 0;
    if (id != m_nShownId)
        FillProperties();
    UpdateToolbar();
}

void CDeFactoDocumentsDlg::UpdateToolbar()
{
    m_deleteAction->setEnabled(SelectedObject() != nullptr);
}

CDocProperty *CDeFactoDocumentsDlg::GetProperty(int row) const
{
    if (row < 0 || row >= m_list->GetItemCount())
        return nullptr;
    // Row data is the address of a CDocProperty owned by m_properties; rows outside the list give
    // null.
    return reinterpret_cast<CDocProperty *>(quintptr(m_list->GetItemData(row)));
}

void CDeFactoDocumentsDlg::FillProperties()
{
    // The open editor is ended before the rows and records it refers to are cleared.
    EndInPlaceEdit(m_editor);
    m_list->DeleteAllItems();
    m_properties.clear();
    const CDeFactoObjectRow *object = SelectedObject();
    m_nShownId = object ? object->m_nId : 0;
    if (!object)
        return;
    // One record per property definition, in DfObjectPropertyRows order. LoadDocProperties then
    // fills all their values for the object in one call, and the rows appear in that same order.
    const std::vector<DfPropertyRow> rows = DfObjectPropertyRows();
    std::vector<CDocProperty *> records;
    for (const DfPropertyRow &row : rows) {
        m_properties.push_back(std::make_unique<CDocProperty>(object->m_nId, row.id));
        m_properties.back()->m_strCaption = row.caption;
        records.push_back(m_properties.back().get());
    }
    LoadDocProperties(nullptr, object->m_nId, records);
    for (CDocProperty *property : records) {
        const int row = m_list->InsertItem(m_list->GetItemCount(), property->m_strCaption);
        m_list->SetItemText(row, kValueColumn, property->FormatValue());
        m_list->SetItemData(row, qint64(quintptr(property)));
    }
}

bool CDeFactoDocumentsDlg::BeginCellEdit(int row, int column)
{
    CDocProperty *property = GetProperty(row);
    // An edit needs a selected object, a property row and a column not flagged read-only.
    if (!SelectedObject() || !property || column < 0 || column >= m_list->GetColumnCount() ||
        (m_list->GetColumnFlags(column) & kColumnReadOnly))
        return false;
    QRect rect;
    if (!m_list->GetEditRect(rect, row, column))
        return false;
    EndInPlaceEdit(m_editor);
    // Kind 2 edits through a drop-down list filled from kIdsYesNoPairs with the property's
    // m_nValue passed along; every other kind through a text box.
    if (property->m_nKind == 2) {
        auto *editor = new CInPlaceList(m_list->viewport(), rect, CBS_DROPDOWNLIST, kIdcList, row, column,
                                        m_list->GetItemText(row, column), 0);
        FillComboFromResource(kIdsYesNoPairs, property->m_nValue, editor, false, true);
        connect(editor, &CInPlaceList::EditEnded, this, &CDeFactoDocumentsDlg::EndCellEdit);
        m_editor = editor;
    } else {
        auto *editor = new CInPlaceEdit(m_list->viewport(), rect, ES_LEFT, kIdcList, row, column,
                                        m_list->GetItemText(row, column), 1);
        connect(editor, &CInPlaceEdit::EditEnded, this, &CDeFactoDocumentsDlg::EndCellEdit);
        m_editor = editor;
    }
    return true;
}

void CDeFactoDocumentsDlg::EndCellEdit(const InPlaceEditNotify &notify)
{
    CDocProperty *property = GetProperty(notify.item);
    // Escape, a stale row or any column other than the value column changes nothing.
    if (notify.endKey == VK_ESCAPE || !property || notify.subItem != kValueColumn)
        return;
    switch (property->m_nKind) {
    case 1:
    case 2:
        // Kinds 1 and 2 keep an integer: the list editor's param when the mask says one is set,
        // else the typed text, which toInt turns into 0 when it isn't a number.
        property->m_nValue = (notify.mask & InPlaceEditNotify::MaskParam) ? notify.param : notify.text.toInt();
        break;
    case 5:
        // Kind 5 keeps a parsed number; all other kinds keep the raw text.
        property->m_dValue = ParseNumber(notify.text);
        break;
    default:
        property->m_strValue = notify.text;
        break;
    }
    CADODatabase *db = DeFactoConnection();
    if (property->Save(db)) {
        // A stored value drops the object from the cache, so pages reading through it see the new
        // value.
        if (m_pCache)
            m_pCache->RemoveObject(property->m_nDocId);
    } else {
        // The list shows what is stored, not what failed to be.
        DfShowFailure(DfFailure::Connect);
        // The reloaded record is built from the same document and property ids; the caption is
        // copied in before it replaces the edited one.
        CDocProperty stored(property->m_nDocId, property->m_nPropertyId);
        stored.m_strCaption = property->m_strCaption;
        stored.Load(db);
        *property = stored;
    }
    // The cell shows the record's own formatting of its value, whichever branch ran.
    m_list->SetItemText(notify.item, kValueColumn, property->FormatValue());
    if (notify.endKey == VK_TAB || notify.endKey == VK_RETURN)
        m_list->MoveEditColumn(1);
}

void CDeFactoDocumentsDlg::OnDeleteObject()
{
    EndInPlaceEdit(m_editor);
    const CDeFactoObjectRow *object = SelectedObject();
    if (!object)
        return;
    if (VelmMessageBox(kIdsDeleteDocumentQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // When the delete fails, nothing is removed from the tree.
    if (!DeleteDfObject(nullptr, object->m_nId)) {
        DfShowFailure(DfFailure::Delete);
        return;
    }
    CTreeListItemsCtrl *tree = m_treeList->GetTree();
    QTreeWidgetItem *item = object->m_hItem;
    const auto owned =
        std::find_if(m_objects.begin(), m_objects.end(), [object](const auto &row) { return row.get() == object; });
    // The item's pointer to the row is cleared, the item deleted, and only then the row record
    // freed.
    tree->SetItemData(item, 0);
    delete item;
    if (owned != m_objects.end())
        m_objects.erase(owned);
    // The tree's new current item becomes the selection.
    if (QTreeWidgetItem *next = tree->currentItem())
        tree->SelectItem(next);
    // Forces the property list to be rebuilt for whatever is now selected.
    m_nShownId = -1;
    OnSelectionChanged();
    m_treeList->RecalcLayout();
}
