/*
 * A dialog that lists the saved records of one kind from a CRecordStore and lets the user add,
 * delete and edit them in place, noting whether printing or exporting was asked for before it
 * closes. The constructor builds the toolbar, the list and the close button, then fills the list
 * from the store. Each row carries its record id as item data, and sorting, selection and edits
 * use that id to find the row's record. Every command first ends an open in-place edit, then
 * changes the store and updates the list to match. The registration at the end hooks the dialog
 * into command handlers and the print option page.
 */
#include "docdialogs/RecordsBrowserDlg.h"

#include "core/FeatureCounters.h"
#include "core/GlobalSettings.h"
#include "core/Language.h"
#include "core/ResourceStrings.h"
#include "core/XmlHelpers.h"
#include "core/gui/ComboHelpers.h"
#include "platform/AppServices.h"
#include "platform/DocumentBase.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "platform/Text.h"
#include "shell/common/AppSettings.h"
#include "shell/common/CommandRegistry.h"
#include "shell/controls/ContextMenus.h"
#include "shell/controls/DialogPlacement.h"
#include "shell/controls/InPlaceEdit.h"
#include "shell/controls/InPlaceList.h"
#include "shell/controls/InPlaceSupport.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/controls/ListStyles.h"
#include "shell/controls/ResourceIds.h"
#include "shell/printoptions/OptionsPrintDlg.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QHash>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <numeric>
#include <vector>

namespace {

constexpr int kIddRecordsBrowser = 154;
constexpr int kIdcRecordsList = 1041;

// Maps a record kind to its title string id; the document and settings variants of banks share one
// title, as do those of print texts, and any other kind gets the browser's generic title.
unsigned TitleOf(int kind)
{
    switch (kind) {
    case kRecordsEstimators:
        return kIdsEstimatorsTitle;
    case kRecordsCustomers:
        return kIdsCustomersTitle;
    case kRecordsDocBanks:
    case kRecordsBanks:
        return kIdsBanksTitle;
    case kRecordsDocTexts:
    case kRecordsPrintTexts:
        return kIdsPrintTextsTitle;
    default:
        return kIdsRecordsBrowser;
    }
}

// The choices of a print text's list column: value and text in order.
std::vector<std::pair<QString, QString>> ChoicesOf(const char *field)
{
    std::vector<std::pair<QString, QString>> out;
    // Style choices come from the settings XML, one per custom style, with its id as value and its
    // localized description as text; with no settings XML the list stays empty.
    if (qstrcmp(field, "style") == 0) {
        if (XmlDocPtr settings = AppServices().GetSettingsXml())
            for (const pugi::xpath_node &node : XmlSelectNodes(*settings, "//style[@custom=1]")) {
                QString text;
                XmlGetLocalizedName(node.node(), text, false, "description");
                out.emplace_back(XmlAttr(node.node(), "id"), text);
            }
        return out;
    }
    // Other fields read a resource string of alternating value and text pieces; the i + 1 bound
    // drops a trailing unpaired piece, so five pieces give two choices.
    QStringList pieces;
    // Only the field "type" reads the type list; every other field name reads the positions.
    SplitResString(qstrcmp(field, "type") == 0 ? kIdsPrintTextTypes : kIdsPrintTextPositions, pieces);
    for (qsizetype i = 0; i + 1 < pieces.size(); i += 2)
        out.emplace_back(pieces[i], pieces[i + 1]);
    return out;
}

} // namespace

CRecordsBrowserDlg::CRecordsBrowserDlg(int kind, QWidget *parent, std::unique_ptr<CRecordStore> store)
    : QDialog(parent), m_kind(kind), m_store(std::move(store))
{
    // An injected store is used as is; otherwise MakeRecordStore gets the active document's DOM,
    // or an empty pointer when no document is active.
    if (!m_store) {
        XmlDocPtr active;
        if (CDocumentBase *doc = AppServices().GetActiveDocument())
            active = doc->GetDom();
        m_store = MakeRecordStore(kind, active);
    }
    setObjectName(QString::number(kIddRecordsBrowser));
    setWindowTitle(LoadString(TitleOf(kind)));
    setWindowIcon(QApplication::windowIcon());
    setSizeGripEnabled(true);
    // Each kind keeps its own size and position.
    new CDialogPlacement(this, PlacementSectionOfKind(kind));

    m_pToolbar = new QToolBar(this);
    m_pToolbar->setObjectName(QString::number(kIdToolbarRecords));
    m_pToolbar->setIconSize(QSize(16, 15));
    // A zero in the button list adds a separator instead of an action.
    for (int command : ToolbarButtons(kIdToolbarRecords)) {
        if (command == 0) {
            m_pToolbar->addSeparator();
            continue;
        }
        QAction *action = m_pToolbar->addAction(ToolbarCommandImage(kIdToolbarRecords, command), QString());
        action->setObjectName(QString::number(command));
        // The tooltip is the command's string cut to 79 characters.
        action->setToolTip(LoadString(unsigned(command)).left(79));
        // Each action captures its own command id; an id not matched here does nothing when
        // triggered.
        connect(action, &QAction::triggered, this, [this, command] {
            if (command == kCmdNewRecord)
                NewRecord();
            else if (command == kCmdDeleteRecord)
                DeleteSelected();
            else if (command == kCmdPrintData)
                Print();
            else if (command == kCmdExportData)
                Export();
        });
    }

    m_pList = new CListCtrlEx(this);
    m_pList->setObjectName(QString::number(kIdcRecordsList));
    m_pList->SetListStyle(LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP, LVS_REPORT | LVS_OWNERDRAWFIXED);
    m_pList->EnableOwnerDraw(true);
    m_pList->SetEmptyText(kIdsListEmptyHint);
    m_pList->SetContextMenu(kIdMenuRecords);
    m_pList->SetLayoutId(kind);
    m_pList->EnableSortColumnColor(true);
    m_pList->EnableClickSort(true);
    // The sort column is 1-based and signed: 1 means the first column ascending, -1 the same
    // column descending. SortedRecords and SortByColumn read it this way.
    m_pList->SetSortColumn(true, 1);
    // The filter lets the Delete and Insert keys act on the list.
    m_pList->installEventFilter(this);
    QFont inputFont;
    int specialFont = 0;
    CreateInputFont(inputFont, specialFont);
    if (specialFont)
        m_pList->setFont(inputFont);
    // List columns are created in the store's column order, so a list column index is also an
    // index into Columns(), which OnBeginEdit and StoreEdit rely on.
    if (m_store) {
        const auto &columns = m_store->Columns();
        for (size_t i = 0; i < columns.size(); ++i)
            m_pList->InsertColumn(int(i), LoadString(columns[i]->caption), LVCFMT_LEFT, columns[i]->width);
    }
    connect(m_pList, &CListCtrlExHelper::BeginLabelEdit, this, &CRecordsBrowserDlg::OnBeginEdit);
    // The selected row's id is passed on so the selection follows its record through the re-sort.
    // With no selection 0 is passed, an id that NewRecord treats as a failed insert.
    connect(m_pList, &CListCtrlExHelper::ColumnClick, this, [this](int) {
        const int row = m_pList->GetFirstSelectedItem();
        Sort(row >= 0 ? m_pList->GetItemData(row) : 0);
    });
    connect(m_pList, &CListCtrlEx::CommandTriggered, this, [this](int command) {
        if (command == kCmdNewRecord)
            NewRecord();
        else if (command == kCmdDeleteRecord)
            DeleteSelected();
    });

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *close = buttons->addButton(LoadString(kIdsRecordsBrowser + 1), QDialogButtonBox::AcceptRole);
    close->setObjectName(QStringLiteral("1"));
    close->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pToolbar);
    layout->addWidget(m_pList, 1);
    layout->addWidget(buttons);
    resize(560, 360);

    // Filling comes last, once the columns exist to take the cell texts.
    FillList();
}

CRecordsBrowserDlg::~CRecordsBrowserDlg() = default;

QString CRecordsBrowserDlg::PlacementSectionOfKind(int kind)
{
    // Built from the dialog id as eight hex digits plus the kind; kind 2 gives "ID=0x0000009a_2_".
    return QString::asprintf("ID=0x%08x_%i_", unsigned(kIddRecordsBrowser), kind);
}

QAction *CRecordsBrowserDlg::Command(int command) const
{
    // Finds the toolbar action by the object name set from its command id. It returns null for a
    // command the toolbar lacks, which UpdateCommands tolerates.
    return m_pToolbar->findChild<QAction *>(QString::number(command));
}

void CRecordsBrowserDlg::EnablePrintExport(bool enable)
{
    // Only the flag is stored; UpdateCommands combines it with whether the list has rows.
    m_printExportAllowed = enable;
    UpdateCommands();
}

void CRecordsBrowserDlg::ShowRecord(int row, const SavedRecord &record)
{
    // One cell is written per stored value; columns past the record's last value keep their
    // current text.
    for (int column = 0; column < record.values.size(); ++column)
        m_pList->SetItemText(row, column, record.values[column]);
}

void CRecordsBrowserDlg::FillList()
{
    // Reloads the store, then adds rows to the end in SortedRecords order, so the list matches the
    // current sort column. The first row is selected when any exist.
    m_pList->DeleteAllItems();
    if (m_store) {
        m_store->Load();
        // Inserted in the sort order already: no sort of the filled list.
        const auto &records = m_store->Records();
        for (int index : SortedRecords()) {
            const SavedRecord &record = records[size_t(index)];
            // The first column's text is the record's first value, or empty when it has none.
            const int row = m_pList->InsertItem(m_pList->GetItemCount(), record.values.value(0));
            m_pList->SetItemData(row, record.id);
            ShowRecord(row, record);
        }
    }
    if (m_pList->GetItemCount() > 0)
        ListCtrlSelectItem(m_pList, 0, true);
    UpdateCommands();
}

void CRecordsBrowserDlg::UpdateCommands()
{
    // New needs a store, Delete needs rows, and Print and Export need rows plus the permission
    // from EnablePrintExport.
    const bool rows = m_pList->GetItemCount() > 0;
    if (QAction *action = Command(kCmdNewRecord))
        action->setEnabled(m_store != nullptr);
    if (QAction *action = Command(kCmdDeleteRecord))
        action->setEnabled(rows);
    for (int command : {kCmdPrintData, kCmdExportData})
        if (QAction *action = Command(command))
            action->setEnabled(rows && m_printExportAllowed);
}

std::vector<int> CRecordsBrowserDlg::SortedRecords() const
{
    const auto &records = m_store->Records();
    std::vector<int> order(records.size());
    std::iota(order.begin(), order.end(), 0);
    // A zero sort column, or one beyond the store's columns, leaves the identity order 0..n-1 of
    // the loaded records.
    const int sortColumn = m_pList->GetSortColumn();
    const int column = std::abs(sortColumn) - 1;
    if (column < 0 || column >= int(m_store->Columns().size()))
        return order;
    const bool numeric = m_store->Columns()[size_t(column)]->numeric;
    // Each value turned into its sort key once.
    std::vector<qint64> numbers;
    QStringList texts;
    for (const SavedRecord &record : records) {
        // A record with fewer values than the column gets an empty key, so it sorts as empty text
        // or as the leading number of an empty string.
        const QString value = record.values.value(column);
        if (numeric)
            numbers.push_back(LeadingInt64(value));
        else
            texts << value.toCaseFolded();
    }
    const auto less = [&](int x, int y) {
        return numeric ? numbers[size_t(x)] < numbers[size_t(y)] : texts[x].compare(texts[y]) < 0;
    };
    // Both directions use a stable sort, so records with equal keys keep their load order.
    // Descending swaps the arguments rather than the result; -2, for example, sorts the second
    // column from high to low.
    if (sortColumn > 0)
        std::stable_sort(order.begin(), order.end(), less);
    else
        std::stable_sort(order.begin(), order.end(), [&](int x, int y) { return less(y, x); });
    return order;
}

void CRecordsBrowserDlg::Sort(qint64 keepId)
{
    // Gives each record id its position in SortedRecords, then lets the list compare rows by the
    // positions of their item data. A row whose id has no position compares equal to every other
    // row. Afterwards keepId is selected again.
    if (!m_store || m_pList->GetItemCount() == 0)
        return;
    // The loaded records answer every comparison; nothing is read again.
    const auto &records = m_store->Records();
    const std::vector<int> order = SortedRecords();
    QHash<qint64, int> rank;
    rank.reserve(qsizetype(order.size()));
    for (size_t i = 0; i < order.size(); ++i)
        rank.insert(records[size_t(order[i])].id, int(i));
    m_pList->SortItems([&](qint64 a, qint64 b) {
        const int x = rank.value(a, -1), y = rank.value(b, -1);
        // The comparison returns -1, 0 or 1 from the two ranks.
        return x < 0 || y < 0 ? 0 : (x < y ? -1 : (y < x ? 1 : 0));
    });
    SelectId(keepId);
}

void CRecordsBrowserDlg::SelectId(qint64 id)
{
    // Selects the first row holding the id; when no row holds it, the selection is left as it is.
    for (int row = 0; row < m_pList->GetItemCount(); ++row)
        if (m_pList->GetItemData(row) == id) {
            ListCtrlSelectItem(m_pList, row, true);
            return;
        }
}

void CRecordsBrowserDlg::SortByColumn(int column)
{
    const int current = m_pList->GetSortColumn();
    // The same column flips direction and another column starts ascending: with the current value
    // 3, column 2 gives -3 and column 0 gives 1.
    m_pList->SetSortColumn(true, column + 1 == std::abs(current) ? -current : column + 1);
    const int row = m_pList->GetFirstSelectedItem();
    Sort(row >= 0 ? m_pList->GetItemData(row) : 0);
}

void CRecordsBrowserDlg::EndEdit()
{
    // m_editor is a QPointer, so it reads null once the editor widget is destroyed; focus goes
    // back to the list only while an editor still exists.
    if (m_editor)
        m_pList->setFocus();
}

void CRecordsBrowserDlg::NewRecord()
{
    EndEdit();
    if (!m_store)
        return;
    const qint64 id = m_store->Insert();
    // Insert returns 0 on failure. Only SQL stores report it to the user; other stores fail
    // silently.
    if (id == 0) {
        if (m_store->IsSql())
            VelmMessageBox(kIdsSaveToDbFailed, MB_OK);
        return;
    }
    const SavedRecord *record = m_store->Find(id);
    // The row goes in at the top, then Sort(id) moves it to its sorted place and selects it.
    const int row = m_pList->InsertItem(0, record ? record->values.value(0) : QString());
    m_pList->SetItemData(row, id);
    if (record)
        ShowRecord(row, *record);
    m_pList->EnsureVisible(row, false);
    Sort(id);
    SelectId(id);
    // Editing starts in column 2 for print text kinds and in column 0 for all others.
    m_pList->SetEditColumn(IsPrintTextKind(m_kind) ? 2 : 0);
    UpdateCommands();
    if (m_kind == kRecordsEstimators)
        CountFeatureUse(1296);
    else if (m_kind == kRecordsCustomers)
        CountFeatureUse(1312);
}

void CRecordsBrowserDlg::DeleteSelected()
{
    EndEdit();
    // Row indexes are sorted and turned into ids before anything is removed, because each deletion
    // shifts the rows below it.
    QList<int> rows = m_pList->GetSelectedItems();
    if (!m_store || rows.isEmpty())
        return;
    const unsigned question = rows.size() == 1 ? kIdsDeleteCurrentEntry : kIdsDeleteSelectedEntries;
    if (VelmMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    std::sort(rows.begin(), rows.end());
    std::vector<qint64> ids;
    for (int row : rows)
        ids.push_back(m_pList->GetItemData(row));
    int lastRemoved = -1;
    for (qint64 id : ids) {
        // A record the store fails to remove keeps its row. For each removed record its row is
        // searched for again by id.
        if (!m_store->Remove(id))
            continue;
        for (int row = 0; row < m_pList->GetItemCount(); ++row)
            if (m_pList->GetItemData(row) == id) {
                m_pList->DeleteItem(row);
                lastRemoved = row;
                break;
            }
    }
    // The selection moves to the index of the last deletion, clamped to the new end. Deleting rows
    // 3 and 4 out of 5 leaves 3 rows, and min(3, 2) selects row 2.
    if (lastRemoved >= 0 && m_pList->GetItemCount() > 0)
        ListCtrlSelectItem(m_pList, std::min(lastRemoved, m_pList->GetItemCount() - 1), true);
    UpdateCommands();
}

void CRecordsBrowserDlg::Print()
{
    EndEdit();
    // The flag is read by the caller after exec returns. Accepting here closes the dialog with the
    // same result as the close button.
    m_printRequested = true;
    accept();
}

void CRecordsBrowserDlg::Export()
{
    EndEdit();
    m_exportRequested = true;
    accept();
}

void CRecordsBrowserDlg::OnBeginEdit(int row, int column, const QString &text, int reason)
{
    if (!m_store || column < 0 || column >= int(m_store->Columns().size()))
        return;
    if (m_pList->GetColumnFlags(column) & kColumnReadOnly)
        return;
    QRect rect;
    if (!m_pList->GetEditRect(rect, row, column))
        return;
    // An edit started by a typed character passes 0 as the first key; every other start passes
    // VK_RETURN.
    const int firstKey = reason == kEditStartChar ? 0 : VK_RETURN;
    const RecordColumn *spec = m_store->Columns()[size_t(column)];
    if (spec->editor == RecordEditor::DropDown) {
        auto *editor =
            new CInPlaceList(m_pList->viewport(), rect, CBS_DROPDOWNLIST, kIdcRecordsList, row, column, text, firstKey);
        int current = 1;
        // For XML stores the current choice is read from the element's attribute named after the
        // field plus "_id"; the field "type", for example, reads "type_id". It defaults to 1,
        // which also holds for other stores.
        if (auto *xml = dynamic_cast<CXmlRecordStore *>(m_store.get()))
            current = LeadingInt(XmlAttr(xml->Element(m_pList->GetItemData(row)),
                                         QByteArray(QByteArray(spec->field) + "_id").constData(), QStringLiteral("1")));
        // The choice whose value equals the current one is selected; with no match the first
        // choice is selected, and with no choices none is.
        int select = 0;
        const auto choices = ChoicesOf(spec->field);
        for (size_t i = 0; i < choices.size(); ++i) {
            editor->addItem(choices[i].second, LeadingInt(choices[i].first));
            if (LeadingInt(choices[i].first) == current)
                select = int(i);
        }
        editor->setCurrentIndex(editor->count() ? select : -1);
        connect(editor, &CInPlaceList::EditEnded, this, &CRecordsBrowserDlg::StoreEdit);
        m_editor = editor;
        editor->DropDown(true);
        return;
    }
    // Every other column gets a plain line editor. Both editor types report to StoreEdit when
    // editing ends.
    auto *editor = new CInPlaceEdit(m_pList->viewport(), rect, ES_LEFT, kIdcRecordsList, row, column, text, firstKey);
    connect(editor, &CInPlaceEdit::EditEnded, this, &CRecordsBrowserDlg::StoreEdit);
    m_editor = editor;
}

void CRecordsBrowserDlg::StoreEdit(const InPlaceEditNotify &notify)
{
    // Escape discards the edit. Row and column are checked again because the list may have changed
    // while the editor was open.
    if (notify.endKey == VK_ESCAPE || !m_store)
        return;
    const int row = notify.item, column = notify.subItem;
    if (row < 0 || row >= m_pList->GetItemCount() || column < 0 || column >= int(m_store->Columns().size()))
        return;
    const qint64 id = m_pList->GetItemData(row);
    const RecordColumn *spec = m_store->Columns()[size_t(column)];
    QString text = notify.text;
    // A print text's order is kept as a positive number: any leading integer below 1 becomes empty
    // text, and any other is rewritten in plain digits.
    if (IsPrintTextKind(m_kind) && qstrcmp(spec->field, "order") == 0) {
        const int order = LeadingInt(text);
        text = order < 1 ? QString() : QString::number(order);
    }
    bool stored;
    auto *xml = dynamic_cast<CXmlRecordStore *>(m_store.get());
    // An XML drop-down stores the chosen item's value from the notification's param when the mask
    // has one, and passes empty text otherwise.
    if (xml && spec->editor == RecordEditor::DropDown)
        stored = xml->StoreChoice(
            id, column, text, (notify.mask & InPlaceEditNotify::MaskParam) ? QString::number(notify.param) : QString());
    else
        stored = m_store->Update(id, column, text);
    if (!stored) {
        // The cell keeps what the storage still holds.
        if (m_store->IsSql())
            VelmMessageBox(LoadString(kIdsRecordNotStored).replace(QLatin1String("%s"), m_store->LastError()));
        return;
    }
    m_pList->SetItemText(row, column, text);
    // A re-sort happens only when the edited column is the sort column.
    if (std::abs(m_pList->GetSortColumn()) - 1 == column)
        Sort(id);
    // Tab or Return moves editing on to the next column.
    if (notify.endKey == VK_TAB || notify.endKey == VK_RETURN)
        m_pList->MoveEditColumn(1);
}

bool CRecordsBrowserDlg::eventFilter(QObject *watched, QEvent *event)
{
    // Delete and Insert on the list are consumed here and run the same commands as the toolbar.
    if (watched == m_pList && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Delete) {
            DeleteSelected();
            return true;
        }
        if (key->key() == Qt::Key_Insert) {
            NewRecord();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CRecordsBrowserDlg::done(int result)
{
    // An open edit is ended before closing and the column widths are saved. User settings are
    // written only for the four kinds listed, not for the document text kind.
    EndEdit();
    m_pList->SaveColumnWidths();
    if (m_kind == kRecordsEstimators || m_kind == kRecordsCustomers || m_kind == kRecordsBanks ||
        m_kind == kRecordsPrintTexts)
        SaveUserSettings(g_Settings);
    QDialog::done(result);
}

namespace {

// The records editor of estimators (kind 1) or customers (kind 2).
CommandHandler RecordsEditor(int kind)
{
    return [kind](const CCommandContext &context) {
        // Each run shows a modal dialog on the command's window; the result reports whether
        // printing or exporting was asked for.
        CRecordsBrowserDlg dialog(kind, context.window);
        dialog.exec();
        return PrintOrExportAsked(dialog);
    };
}

} // namespace

void RegisterRecordsBrowser(CCommandRegistry &commands)
{
    commands.Register(kCmdEstimators, RecordsEditor(kRecordsEstimators));
    commands.Register(kCmdCustomers, RecordsEditor(kRecordsCustomers));
    // The print option page opens the settings print texts in defaults mode and the document's
    // texts otherwise, always with printing and exporting turned off.
    COptionsPrintDlg::SetRecordsBrowser([](QWidget *page, bool defaultsMode) {
        CRecordsBrowserDlg dialog(defaultsMode ? kRecordsPrintTexts : kRecordsDocTexts, page);
        dialog.EnablePrintExport(false);
        dialog.exec();
    });
}
