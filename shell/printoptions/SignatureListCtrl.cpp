/*
 * Shows and edits the signature elements of one report scenario as a four-column list, reading and
 * writing the bound XML element directly. SetScenario binds the element and scenario, Initialize
 * sets up the columns, and Reload rebuilds the rows from ScenarioElements, which filters children
 * by scenario and sorts them by their order attribute. Each row stores its element's id as item
 * data, and FindElement maps rows back to elements through it. Add, delete, move and paste
 * renumber order attributes so the list order follows them, then emit ListChanged. OnBeginEdit
 * opens an in-place combo per cell, and OnEditEnded writes the result back to the element.
 */
#include "shell/printoptions/SignatureListCtrl.h"

#include "core/CopyPasteBlock.h"
#include "core/ResourceStrings.h"
#include "core/TreeItemKinds.h"
#include "core/UniqueIds.h"
#include "core/XmlHelpers.h"
#include "core/gui/ComboHelpers.h"
#include "platform/AppServices.h"
#include "platform/DocumentBase.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "records/CompanyInfo.h"
#include "shell/common/AppHelpers.h"
#include "shell/controls/InPlaceList.h"
#include "shell/controls/InPlaceSupport.h"
#include "shell/controls/ListItemModel.h"
#include "shell/controls/ResourceIds.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <algorithm>
#include <map>
#include <sstream>

namespace {

// Busy counter handed to CWaitCursor during copy and paste.
int s_busy = 0;

// A missing attribute gives the default; a present one is parsed by pugixml, which falls back to
// the same default on text it cannot read as a number.
int IntAttr(pugi::xml_node element, const char *name, int defaultValue)
{
    const pugi::xml_attribute attribute = element.attribute(name);
    return attribute ? attribute.as_int(defaultValue) : defaultValue;
}

// Splits the resource string into pieces and returns the text that GetPairText pairs with the
// value.
QString ListText(unsigned listId, int value)
{
    QStringList pieces;
    SplitResString(listId, pieces);
    return GetPairText(pieces, value);
}

struct ColumnSpec
{
    unsigned heading;
    int width;
};
// Headings and widths of the title, name, special and format columns, in column order; Initialize
// reads exactly these four.
constexpr ColumnSpec kColumns[] = {{kIdsSignatureTitleColumn, 200},
                                   {kIdsSignatureNameColumn, 120},
                                   {kIdsSignatureSpecialColumn, 120},
                                   {kIdsSignatureFormatColumn, 80}};

} // namespace

CSignatureListCtrl::CSignatureListCtrl(QWidget *parent) : CListCtrlEx(parent)
{
    // BeginLabelEdit opens the in-place editors; copy and paste arriving as CommandTriggered go to
    // the same handlers as the keyboard shortcuts.
    connect(this, &CListCtrlExHelper::BeginLabelEdit, this, &CSignatureListCtrl::OnBeginEdit);
    connect(this, &CListCtrlEx::CommandTriggered, this, [this](int command) {
        if (command == kCmdEditCopy)
            Copy();
        else if (command == kCmdEditPaste)
            Paste();
    });
}

void CSignatureListCtrl::SetScenario(int scenario, pugi::xml_node element)
{
    m_nScenario = scenario;
    m_element = element;
}

void CSignatureListCtrl::Initialize()
{
    SetListStyle(LVS_EX_FULLROWSELECT, LVS_REPORT);
    SetContextMenu(kIdMenuSignatures);
    SetLayoutId(kLayoutId);
    for (int i = 0; i < 4; ++i)
        InsertColumn(i, LoadString(kColumns[i].heading), LVCFMT_LEFT, kColumns[i].width);
}

std::vector<pugi::xml_node> CSignatureListCtrl::ScenarioElements() const
{
    std::vector<pugi::xml_node> elements;
    // An element without a scenario attribute counts as scenario 0.
    for (pugi::xml_node child : m_element.children("signature"))
        if (IntAttr(child, "scenario", 0) == m_nScenario)
            elements.push_back(child);
    // The stable sort keeps document order among equal orders, and a missing order sorts first as
    // -1; for example, orders 2, missing, 0 come out as missing, 0, 2.
    std::stable_sort(elements.begin(), elements.end(), [](pugi::xml_node a, pugi::xml_node b) {
        return IntAttr(a, "order", -1) < IntAttr(b, "order", -1);
    });
    return elements;
}

void CSignatureListCtrl::Reload()
{
    DeleteAllItems();
    int row = 0;
    for (pugi::xml_node element : ScenarioElements()) {
        // The image index is the type plus one; a missing type reads as 1 and gives image 2.
        InsertItem(row, XmlAttr(element, "title"), IntAttr(element, "type", 1) + 1);
        SetItemText(row, 1, XmlAttr(element, "name"));
        SetItemText(row, 2, ListText(kIdsSignatureSpecials, IntAttr(element, "special", 0)));
        SetItemText(row, 3, ListText(kIdsSignatureFormats, IntAttr(element, "format", 0)));
        // This id is the only link from a row back to its element, and FindElementById relies on
        // it.
        SetItemData(row, qint64(element.attribute("id").as_llong()));
        ++row;
    }
    emit ListChanged();
}

void CSignatureListCtrl::AddPersonChoice(const QString &name, int side)
{
    // Only the name is recorded, with an empty title; kCompanySide goes to slot 1, any other side
    // to slot 0.
    if (!name.isEmpty())
        m_choices[side == kCompanySide ? 1 : 0].emplace_back(name, QString());
}

void CSignatureListCtrl::AddCompanyPersonChoices(const CCompanyInfo &company, int side)
{
    const std::pair<QString, QString> pairs[] = {{company.boss, company.bosstitle},
                                                 {company.responsible, company.responsibletitle},
                                                 {company.responsible2, company.responsibletitle2},
                                                 {company.responsible3, company.responsibletitle3}};
    // A pair is kept when either its name or its title is set, so a title alone still becomes a
    // choice.
    for (const auto &pair : pairs)
        if (!pair.first.isEmpty() || !pair.second.isEmpty())
            m_choices[side == kCompanySide ? 1 : 0].push_back(pair);
}

pugi::xml_node CSignatureListCtrl::FindElementById(qint64 id) const
{
    // Searches all signature children, not just this scenario's, and returns a null node when no
    // id matches.
    for (pugi::xml_node child : m_element.children("signature"))
        if (child.attribute("id").as_llong() == id)
            return child;
    return {};
}

pugi::xml_node CSignatureListCtrl::FindElement(int row) const
{
    // A row out of range gives a null node, which callers check.
    return row >= 0 && row < GetItemCount() ? FindElementById(GetItemData(row)) : pugi::xml_node();
}

// Returns the position after which new rows go: -1 on an empty list, the item count when nothing
// is selected, and otherwise the highest selected row. Callers add one, so with three rows and row
// 1 selected the new entry gets order 2; with none selected it gets order 4.
int CSignatureListCtrl::InsertionPoint() const
{
    if (GetItemCount() == 0)
        return -1;
    const QList<int> selected = GetSelectedItems();
    return selected.isEmpty() ? GetItemCount() : *std::max_element(selected.begin(), selected.end());
}

void CSignatureListCtrl::SetOrder(pugi::xml_node element, int order)
{
    XmlSetAttr(element, "order", QString::number(order), true);
}

// Makes room for count new entries by adding count to every order of this scenario at or above
// firstOrder; a missing order reads as -1 and is never shifted.
void CSignatureListCtrl::ShiftOrders(int firstOrder, int count)
{
    for (pugi::xml_node element : ScenarioElements()) {
        const int order = IntAttr(element, "order", -1);
        if (order >= firstOrder)
            SetOrder(element, order + count);
    }
}

void CSignatureListCtrl::AddSignature(int type)
{
    // Without a bound element nothing is made.
    if (!m_element)
        return;
    // Closes any open editor first, so its pending edit is reported before rows and orders change.
    EndEdit();
    // Orders are shifted before the element exists, so the new element is not shifted along with
    // the others.
    const int order = InsertionPoint() + 1;
    ShiftOrders(order, 1);
    pugi::xml_node element = XmlCreateElement(m_element, "signature", QString(), true);
    if (!element)
        return;
    XmlSetAttr(element, "name", QString(), true);
    XmlSetAttr(element, "format", QStringLiteral("0"), true);
    // Without an id attribute the element cannot be matched to a row, so the method stops before
    // adding one.
    if (!element.attribute("id"))
        return;
    XmlSetAttr(element, "type", QString::number(type), true);
    XmlSetAttr(element, "scenario", QString::number(m_nScenario), true);
    SetOrder(element, order);

    // The row is clamped to the current count; for example, order 4 with three rows inserts at row
    // 3.
    const int row = std::min(order, GetItemCount());
    InsertItem(row, QString(), type + 1);
    SetItemText(row, 3, ListText(kIdsSignatureFormats, 0));
    SetItemData(row, qint64(element.attribute("id").as_llong()));
    EnsureVisible(row, false);
    ListCtrlSelectItem(this, row, true);
    emit ListChanged();
    // Editing of the new row's title cell starts at once.
    SetEditColumn(0);
    BeginListCellEdit(this, row, 0);
}

void CSignatureListCtrl::DeleteSelected()
{
    EndEdit();
    const int selected = GetSelectedCount();
    if (selected == 0)
        return;
    if (VelmMessageBox(selected == 1 ? kIdsDeleteCurrentEntry : kIdsDeleteSelectedEntries,
                       MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The ids are gathered before deleting, because each deletion shifts the row indexes that
    // follow it.
    const QList<int> rows = GetSelectedItems();
    std::vector<qint64> selectedIds;
    for (int row : rows)
        selectedIds.push_back(GetItemData(row));
    int lastDeleted = -1;
    // Single pass: a selected row is removed from both the DOM and the list without advancing, and
    // each kept row gets its current index as its order, so the orders close up. For example, with
    // rows A, B, C and B selected, A keeps order 0, B is removed, and C becomes row 1 with order
    // 1.
    for (int row = 0; row < GetItemCount();) {
        const qint64 id = GetItemData(row);
        pugi::xml_node element = FindElementById(id);
        if (std::find(selectedIds.begin(), selectedIds.end(), id) != selectedIds.end()) {
            if (element && XmlRemoveChild(m_element, element, true)) {
                DeleteItem(row);
                lastDeleted = row;
                continue;
            }
        } else if (element) {
            SetOrder(element, row);
        }
        ++row;
    }
    // Selects the row now at the last deleted position, or the new last row when the deletion ran
    // past the end.
    if (lastDeleted >= 0 && GetItemCount() > 0)
        ListCtrlSelectItem(this, std::min(lastDeleted, GetItemCount() - 1), true);
    emit ListChanged();
}

void CSignatureListCtrl::SwapOrders(int row, int neighbour)
{
    pugi::xml_node element = FindElement(row);
    pugi::xml_node other = FindElement(neighbour);
    if (!element || !other)
        return;
    // Each element takes the other's row index as its order, so after Reload the two rows have
    // swapped places.
    SetOrder(element, neighbour);
    SetOrder(other, row);
}

void CSignatureListCtrl::MoveSelected(int step)
{
    EndEdit();
    // Moves happen only with exactly one row selected, and never past either end of the list.
    if (GetSelectedCount() != 1)
        return;
    const int row = GetFirstSelectedItem();
    const int neighbour = row + step;
    if (neighbour < 0 || neighbour >= GetItemCount())
        return;
    SwapOrders(row, neighbour);
    // Reload re-sorts by the swapped orders, so the selection has to be set again on the
    // neighbour's index.
    Reload();
    ListCtrlSelectItem(this, neighbour, true);
    emit ListChanged();
}

void CSignatureListCtrl::MoveSelectedUp()
{
    MoveSelected(-1);
}

void CSignatureListCtrl::MoveSelectedDown()
{
    MoveSelected(1);
}

void CSignatureListCtrl::EndEdit()
{
    // m_editor is a QPointer, so an editor that has already gone reads as null and nothing
    // happens.
    if (m_editor)
        setFocus();
}

bool CSignatureListCtrl::FocusInTextField() const
{
    QWidget *focus = QApplication::focusWidget();
    // Only a focused line edit other than the list itself counts, such as the edit field of an
    // in-place editable combo, which then gets the text commands instead of the rows.
    return qobject_cast<QLineEdit *>(focus) && focus != this;
}

void CSignatureListCtrl::Copy()
{
    // With a text field focused, copy acts on its text rather than on the rows.
    if (FocusInTextField()) {
        if (auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget()))
            edit->copy();
        return;
    }
    const QList<int> rows = GetSelectedItems();
    if (rows.isEmpty())
        return;
    CWaitCursor wait(s_busy);
    // Selected elements are serialised raw, one after another, inside a copy_paste_data wrapper;
    // count is the number actually written, because rows without an element are skipped.
    QString text = QStringLiteral("<copy_paste_data>");
    int count = 0;
    for (int row : rows) {
        pugi::xml_node element = FindElement(row);
        if (!element)
            continue;
        std::ostringstream out;
        element.print(out, "", pugi::format_raw);
        text += QString::fromStdString(out.str());
        ++count;
    }
    text += QStringLiteral("</copy_paste_data>");
    auto *mime = new QMimeData;
    // The block carries the kind and the count, so Paste can reject data from other lists.
    mime->setData(ClipboardFormatMimeType(kCopyPasteItemFormat), MakeCopyPasteBlock(kCopyPasteKind, count, text));
    QApplication::clipboard()->setMimeData(mime);
}

void CSignatureListCtrl::Paste()
{
    if (FocusInTextField()) {
        if (auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget()))
            edit->paste();
        return;
    }
    if (!m_element)
        return;
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    const QString format = ClipboardFormatMimeType(kCopyPasteItemFormat);
    if (!mime || !mime->hasFormat(format))
        return;
    const std::optional<CopyPasteBlock> block = ReadCopyPasteBlock(mime->data(format));
    // Every pasted element needs at least one character.
    if (!block || block->kind != kCopyPasteKind || block->count > block->text.size())
        return;
    XmlDocPtr pasted = XmlNewDocument();
    if (!XmlLoadXml(pasted.get(), block->text.toUtf8()))
        return;
    // The wrapper element must be present; its signature children are what get pasted.
    const pugi::xml_node data = pasted->child("copy_paste_data");
    if (!data)
        return;
    CWaitCursor wait(s_busy);
    const QList<int> selected = GetSelectedItems();
    // The pasted entries take consecutive orders after the insertion point, and ShiftOrders first
    // makes room for block->count of them. For example, with orders 0 to 2, row 1 selected and two
    // entries pasted, order 2 becomes 4 and the pasted entries get 2 and 3.
    const int lastSelected = selected.isEmpty() ? -1 : *std::max_element(selected.begin(), selected.end());
    int order = InsertionPoint() + 1;
    ShiftOrders(order, block->count);
    for (pugi::xml_node child : data.children("signature")) {
        // The order, scenario and id from the source are replaced, so each copy joins this
        // scenario with an id that is new in the document.
        child.remove_attribute("order");
        child.remove_attribute("scenario");
        child.remove_attribute("id");
        child.append_attribute("order") = order;
        child.append_attribute("scenario") = m_nScenario;
        child.append_attribute("id") = XmlNewUniqueId(m_element.root());
        XmlNoteChange(m_element);
        // Each copy is appended under the bound element and reported as inserted.
        NoteElementInserted(m_element.append_copy(child), true);
        ++order;
    }
    Reload();
    // Reselects the highest previously selected row, clamped to the new count; when nothing was
    // selected before, -1 is passed.
    ListCtrlSelectItem(this, lastSelected < 0 ? -1 : std::min(lastSelected, GetItemCount() - 1), true);
    emit ListChanged();
}

void CSignatureListCtrl::keyPressEvent(QKeyEvent *event)
{
    // The keypad flag is dropped so that keypad Insert, Delete and arrows act like the main keys.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::NoModifier && event->key() == Qt::Key_Insert)
        return AddSignature(1);
    if (modifiers == Qt::NoModifier && event->key() == Qt::Key_Delete)
        return DeleteSelected();
    if (modifiers == Qt::AltModifier && event->key() == Qt::Key_Up)
        return MoveSelectedUp();
    if (modifiers == Qt::AltModifier && event->key() == Qt::Key_Down)
        return MoveSelectedDown();
    if (event->matches(QKeySequence::Copy))
        return Copy();
    if (event->matches(QKeySequence::Paste))
        return Paste();
    CListCtrlEx::keyPressEvent(event);
}

void CSignatureListCtrl::OnBeginEdit(int row, int column, const QString &text, int reason)
{
    // Only the four columns can be edited, and none flagged read-only.
    if (column < 0 || column > 3 || (GetColumnFlags(column) & kColumnReadOnly))
        return;
    pugi::xml_node element = FindElement(row);
    if (!element)
        return;
    QRect rect;
    if (!GetEditRect(rect, row, column))
        return;
    const int firstKey = reason == kEditStartChar ? 0 : VK_RETURN;
    CInPlaceList *editor = nullptr;
    // The title and name columns get an editable combo filled from one side's person choices: type
    // 1 uses the company list, and any other type the customer list.
    if (column <= 1) {
        editor = new CInPlaceList(viewport(), rect, CBS_DROPDOWN, objectName().toInt(), row, column,
                                  GetItemText(row, column), firstKey);
        const auto &choices = m_choices[IntAttr(element, "type", 1) == 1 ? 1 : 0];
        std::multimap<QString, int> entries;
        // The title column offers the choices' titles and the name column their names; the
        // multimap sorts the entries by text and keeps duplicates, each carrying its index into
        // the choice list as data.
        for (size_t i = 0; i < choices.size(); ++i) {
            const QString &entry = column == 0 ? choices[i].second : choices[i].first;
            if (!entry.isEmpty())
                entries.emplace(entry, int(i));
        }
        for (const auto &[entry, index] : entries)
            editor->addItem(entry, index);
        // No entry is preselected; the edit text shows the cell's current value.
        editor->setCurrentIndex(-1);
        editor->setEditText(GetItemText(row, column));
    } else {
        // The special and format columns get a fixed drop-down list filled from their resource
        // string, with the element's current value chosen.
        editor = new CInPlaceList(viewport(), rect, CBS_DROPDOWNLIST, objectName().toInt(), row, column,
                                  GetItemText(row, column), firstKey);
        const unsigned list = column == 2 ? kIdsSignatureSpecials : kIdsSignatureFormats;
        FillComboFromResource(list, IntAttr(element, column == 2 ? "special" : "format", 0), editor, false, true);
    }
    Q_UNUSED(text);
    // Kept as a QPointer so EndEdit can tell whether an editor is still open.
    m_editor = editor;
    connect(editor, &CInPlaceList::EditEnded, this, &CSignatureListCtrl::OnEditEnded);
    editor->DropDown(true);
}

void CSignatureListCtrl::OnEditEnded(const InPlaceEditNotify &notify)
{
    // Escape discards the edit.
    if (notify.endKey == VK_ESCAPE)
        return;
    const int row = notify.item;
    pugi::xml_node element = FindElement(row);
    if (!element)
        return;
    // MaskParam set means an entry was picked from the list, so param holds its data: the choice
    // index for title and name, or the list value for special and format.
    const bool picked = (notify.mask & InPlaceEditNotify::MaskParam) != 0;
    if (notify.subItem <= 1) {
        const bool title = notify.subItem == 0;
        XmlSetAttr(element, title ? "title" : "name", notify.text, true);
        SetItemText(row, notify.subItem, notify.text);
        const auto &choices = m_choices[IntAttr(element, "type", 1) == 1 ? 1 : 0];
        // Picking a title fills in its linked name, and the other way round; a different value
        // already there is overwritten only if the user agrees.
        if (picked && notify.param >= 0 && size_t(notify.param) < choices.size()) {
            const QString linked = title ? choices[size_t(notify.param)].first : choices[size_t(notify.param)].second;
            const char *otherName = title ? "name" : "title";
            const QString current = XmlAttr(element, otherName);
            if (current.isEmpty() || current == linked ||
                VelmMessageBox(kIdsOverwriteLinkedValue, MB_YESNO | MB_ICONQUESTION) == IDYES) {
                XmlSetAttr(element, otherName, linked, true);
                SetItemText(row, title ? 1 : 0, linked);
            }
        }
    } else {
        const char *name = notify.subItem == 2 ? "special" : "format";
        const unsigned list = notify.subItem == 2 ? kIdsSignatureSpecials : kIdsSignatureFormats;
        if (picked) {
            XmlSetAttr(element, name, QString::number(notify.param), true);
            SetItemText(row, notify.subItem, ListText(list, notify.param));
        } else {
            // With nothing picked, the attribute is removed and the cell is cleared.
            XmlRemoveAttr(element, name, true);
            SetItemText(row, notify.subItem, QString());
        }
    }
    ListCtrlSelectItem(this, row, false);
    // Tab or Enter moves editing on to the next column.
    if (notify.endKey == VK_TAB || notify.endKey == VK_RETURN)
        MoveEditColumn(1);
}
