/*
 * Lists every actual-cost object in a six-column report list and lets its number, date and name be
 * corrected in place. The constructor builds the list and buttons and fills the list. A
 * BeginLabelEdit from the list reaches BeginCellEdit, which places a text or date editor over the
 * cell. That editor's EditEnded reaches EndCellEdit, which stores the one field by the row's
 * object id, kept as item data. OnDelete removes the selected object from the database and then
 * its row; m_editor holds the open editor so each new edit or deletion ends it first.
 */
#include "actualcost/gui/DeFactoAddedDocsDlg.h"

#include "actualcost/DeFactoDb.h"
#include "actualcost/DeFactoObjects.h"
#include "actualcost/gui/DeFactoServices.h"
#include "core/Dates.h"
#include "core/Language.h"
#include "core/gui/ComboHelpers.h"
#include "core/gui/XmlWidgets.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/controls/DialogPlacement.h"
#include "shell/controls/InPlaceDateTime.h"
#include "shell/controls/InPlaceEdit.h"
#include "shell/controls/InPlaceSupport.h"
#include "shell/controls/ListCtrlEx.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One list column: its width in pixels and its editing flags, read back through GetColumnFlags.
struct ColumnSpec
{
    int width;
    quint32 flags;
};
// Flags: the editor in the second byte (1 a text box, 0x0A a date picker);
// bit 0 not editable.
constexpr ColumnSpec kColumns[] = {{80, 0x102}, {80, 0xA02}, {150, 0x102}, {60, 1}, {70, 1}, {70, 1}};
// The editor code BeginCellEdit looks for in the flags' second byte; with kColumns, column 1
// (0xA02) gets the date picker and columns 0 and 2 (0x102) a text box.
constexpr quint32 kDateEditor = 0x0A;

// Writes all six columns of a row from one record, with the day-number date in the profile's date
// style; used when filling and to restore a row after a failed store.
void SetRowTexts(CListCtrlEx *list, int row, const DfObjectRecord &object)
{
    list->SetItemText(row, 0, object.number);
    list->SetItemText(row, 1, FormatDateFromDays(object.date, dsFromProfile));
    list->SetItemText(row, 2, DfObjectName(object));
    list->SetItemText(row, 3, object.addedUser);
    list->SetItemText(row, 4, object.addedDate);
    list->SetItemText(row, 5, object.modifiedDate);
}

} // namespace

CDeFactoAddedDocsDlg::CDeFactoAddedDocsDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::number(kDialogId));
    setWindowTitle(LoadString(kIdsAddedDocsDlg));
    setSizeGripEnabled(true);
    m_list = new CListCtrlEx(this);
    m_list->setObjectName(QString::number(kIdcList));
    m_list->SetListStyle(LVS_EX_FULLROWSELECT, LVS_REPORT | LVS_SHOWSELALWAYS);
    QFont font = m_list->font();
    int special = 0;
    // The list takes the input font only when CreateInputFont reports it through special.
    CreateInputFont(font, special);
    if (special)
        m_list->setFont(font);
    // Column titles are consecutive string ids starting at kIdsObjectColumns.
    for (int column = 0; column < 6; ++column) {
        m_list->InsertColumn(column, LoadString(kIdsObjectColumns + unsigned(column)), LVCFMT_LEFT,
                             kColumns[column].width);
        m_list->SetColumnFlags(column, kColumns[column].flags);
    }
    auto *remove = new QPushButton(LoadString(kIdsAddedDocsDlg + 1), this);
    remove->setObjectName(QString::number(kIdcDelete));
    remove->setAutoDefault(false);
    connect(remove, &QPushButton::clicked, this, &CDeFactoAddedDocsDlg::OnDelete);
    auto *close = new QPushButton(LoadString(kIdsAddedDocsDlg + 2), this);
    close->setObjectName(QStringLiteral("1"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(remove);
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    resize(560, 320);
    new CDialogPlacement(this, kDialogId);
    connect(m_list, &CListCtrlExHelper::BeginLabelEdit, this,
            [this](int row, int column, const QString &, int) { BeginCellEdit(row, column); });
    // Filled here, so the list shows the database as it stood when the dialog was built.
    FillList();
}

void CDeFactoAddedDocsDlg::FillList()
{
    // Rows are rebuilt from scratch; each row's item data is the object id that edits and deletion
    // use.
    m_list->DeleteAllItems();
    std::vector<DfObjectRecord> objects;
    ReadDfObjects(nullptr, objects);
    for (const DfObjectRecord &object : objects) {
        const int row = m_list->InsertItem(m_list->GetItemCount(), object.number);
        SetRowTexts(m_list, row, object);
        m_list->SetItemData(row, object.id);
    }
    if (m_list->GetItemCount() > 0)
        ListCtrlSelectItem(m_list, 0, true);
}

bool CDeFactoAddedDocsDlg::BeginCellEdit(int row, int column)
{
    if (row < 0 || row >= m_list->GetItemCount() || column < 0 || column >= m_list->GetColumnCount())
        return false;
    const quint32 flags = m_list->GetColumnFlags(column);
    // Columns 3 to 5 carry flags 1, so the added and modified stamps stop here and are never
    // edited.
    if (flags & kColumnReadOnly)
        return false;
    QRect rect;
    if (!m_list->GetEditRect(rect, row, column))
        return false;
    // Any open editor is ended before a new one is placed, so only one exists at a time.
    EndInPlaceEdit(m_editor);
    if (((flags >> 8) & 0xFF) == kDateEditor) {
        // The picker starts from the stored date, not the shown text, and from today when the
        // object has none.
        const std::optional<int> stored = ReadDfObjectDate(nullptr, int(m_list->GetItemData(row)));
        const QDate date = stored ? DateFromDayNumber(*stored) : QDate::currentDate();
        auto *editor = new CInPlaceDateTime(m_list->viewport(), rect, 0, kIdcList, row, column, date);
        connect(editor, &CInPlaceDateTime::EditEnded, this, &CDeFactoAddedDocsDlg::EndCellEdit);
        m_editor = editor;
    } else {
        auto *editor = new CInPlaceEdit(m_list->viewport(), rect, ES_LEFT, kIdcList, row, column,
                                        m_list->GetItemText(row, column), 1);
        connect(editor, &CInPlaceEdit::EditEnded, this, &CDeFactoAddedDocsDlg::EndCellEdit);
        m_editor = editor;
    }
    return true;
}

void CDeFactoAddedDocsDlg::EndCellEdit(const InPlaceEditNotify &notify)
{
    const int row = notify.item;
    // Escape drops the edit, and a row that no longer exists is ignored.
    if (notify.endKey == VK_ESCAPE || row < 0 || row >= m_list->GetItemCount())
        return;
    const int id = int(m_list->GetItemData(row));
    DfObjectField field;
    QVariant value;
    QString shown;
    // Only the three editable columns map to a field; any other column returns without storing.
    switch (notify.subItem) {
    case kColNumber:
        field = DfObjectField::Number;
        value = notify.text;
        shown = notify.text;
        break;
    case kColDate:
        field = DfObjectField::Date;
        // Stored as a day number, shown in the profile's date format.
        value = DayNumber(notify.date);
        shown = FormatDate(notify.date.startOfDay(), dsFromProfile);
        break;
    case kColName:
        field = DfObjectField::Name;
        value = notify.text;
        shown = notify.text;
        break;
    default:
        return;
    }
    // On success only the edited cell changes; on failure the whole row is read back so it shows
    // no unsaved value.
    if (UpdateDfObjectField(nullptr, id, field, value)) {
        m_list->SetItemText(row, notify.subItem, shown);
    } else {
        DfShowFailure(DfFailure::Connect);
        ShowStoredRow(row);
    }
    // Tab or Enter moves the list's edit cursor one column on.
    if (notify.endKey == VK_TAB || notify.endKey == VK_RETURN)
        m_list->MoveEditColumn(1);
}

void CDeFactoAddedDocsDlg::ShowStoredRow(int row)
{
    // When the object can't be read, the row is left as it was.
    if (const std::optional<DfObjectRecord> object = ReadDfObject(nullptr, int(m_list->GetItemData(row))))
        SetRowTexts(m_list, row, *object);
}

void CDeFactoAddedDocsDlg::OnDelete()
{
    EndInPlaceEdit(m_editor);
    // Exactly one selected row is needed; none or several do nothing.
    if (m_list->GetSelectedCount() != 1)
        return;
    if (VelmMessageBox(kIdsDeleteDocumentQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const int row = m_list->GetFirstSelectedItem();
    if (!DeleteDfObject(nullptr, int(m_list->GetItemData(row)))) {
        DfShowFailure(DfFailure::Delete);
        return;
    }
    // The row goes only after the database delete succeeds.
    m_list->DeleteItem(row);
}
