// The estimate view: the current item, its fields and their write-back,
// the cost-record list, the cost summary, the unit combo and the overheads.

#include "view/VelmView.h"

#include "core/CatalogCursor.h"
#include "core/Language.h"
#include "core/Numbers.h"
#include "core/ResourceMatching.h"
#include "core/ResourceStrings.h"
#include "core/SortedIndex.h"
#include "core/XmlHelpers.h"
#include "core/gui/ComboHelpers.h"
#include "core/gui/XmlWidgets.h"
#include "document/EditScope.h"
#include "document/NodeInfo.h"
#include "document/VelmDoc.h"
#include "platform/AppServices.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "platform/Text.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/controls/StyledListCtrl.h"
#include "view/ViewResourceIds.h"
#include "view/treelist/TreeListCtrl.h"
#include "view/treelist/TreeListItemsCtrl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>
#include <QToolBar>

namespace {

// Function-local static, so the source exists on first use. SetUnitsTableSource replaces it and
// FillUnitsCombo calls it; an unset source gives an empty table.
UnitsTableSource &UnitsSource()
{
    static UnitsTableSource source;
    return source;
}

// Line breaks as the multi-line field shows them, CR LF.
QString ToCrLf(QString text)
{
    // Everything is turned into LF first so existing CR LF pairs are not doubled: "a\r\nb\rc"
    // becomes "a\nb\nc", then "a\r\nb\r\nc".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

// Reverses ToCrLf for the plain-text editor; a lone CR stays as it is.
QString FromCrLf(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Accepts an optional sign and digits with '.' or ',' as the decimal mark, or a leading mark as in
// ",5". It also takes an optional exponent and surrounding blanks, so "1,5e-3" and " 2. " match.
// An empty or blank text does not match.
bool IsNumberText(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)([eE][+-]?\\d+)?\\s*$"));
    return number.match(text).hasMatch();
}

} // namespace

// Every later FillUnitsCombo call reads its table from this source.
void SetUnitsTableSource(UnitsTableSource source)
{
    UnitsSource() = std::move(source);
}

// Rebuilds the combo with its signals blocked. Category 0 lists only the settings units. Any other
// category lists the table units of that category, adds category-0 units when flag bit 1 is set,
// and adds the settings units only when flag bit 2 is set. Category-0 and settings units whose id
// is already present are skipped, so the first entry with an id wins.
void FillUnitsCombo(int selectId, QComboBox *combo, int category, int flags, bool select)
{
    if (!combo)
        return;
    const QSignalBlocker blocker(combo);
    combo->clear();
    auto has = [combo](int id) { return combo->findData(id) >= 0; };
    // Sorted by text, as the combo keeps them.
    auto add = [combo](const QString &name, int id) {
        // Insertion by locale-aware text: the new entry goes after every entry that compares less
        // or equal, so equal names keep the order in which they were added.
        int at = 0;
        while (at < combo->count() && QString::localeAwareCompare(combo->itemText(at), name) <= 0)
            ++at;
        combo->insertItem(at, name, id);
    };
    bool settingsUnits = true;
    if (category != 0) {
        // The table is fetched once per fill and scanned twice.
        const std::vector<CUnitEntry> table = UnitsSource() ? UnitsSource()() : std::vector<CUnitEntry>();
        for (const CUnitEntry &unit : table) {
            if (unit.category == category)
                add(unit.name, unit.id);
        }
        if (flags & 1) {
            for (const CUnitEntry &unit : table) {
                if (unit.category == 0 && !has(unit.id))
                    add(unit.name, unit.id);
            }
        }
        settingsUnits = (flags & 2) != 0;
    }
    if (settingsUnits) {
        if (const XmlDocPtr settings = AppServices().GetSettingsXml()) {
            for (const pugi::xpath_node &x : XmlSelectNodes(*settings, "//units/unit")) {
                const int id = LeadingInt(x.node().attribute("id").value());
                if (has(id))
                    continue;
                QString name;
                // A settings unit without a localized name gets a placeholder text.
                if (!XmlGetLocalizedName(x.node(), name, false) || name.isEmpty())
                    name = QStringLiteral("(noname)");
                add(name, id);
            }
        }
    }
    if (select && combo->count() > 0) {
        // Any selected text in the editable field is dropped before the selection changes.
        if (combo->lineEdit())
            combo->lineEdit()->deselect();
        const int index = combo->findData(selectId);
        // A selectId that is not in the combo falls back to the first entry rather than leaving
        // the combo unselected.
        combo->setCurrentIndex(index >= 0 ? index : 0);
    }
}

// Builds "amount|group|source" with the amount at two decimals. Group g takes entry 2g+1 of the
// split resource string: group 2 reads entry 5 and needs at least six entries. Group 0, an
// out-of-range group or an empty source adds no part.
QString PriceComboText(double amount, int priceGroup, const QString &source)
{
    QString text = FormatFixed(amount, 2, false, 0);
    QStringList groups;
    SplitResString(kIdsPriceGroups, groups);
    if (priceGroup > 0 && 2 * priceGroup + 1 < groups.size())
        text += QLatin1Char('|') + groups[2 * priceGroup + 1];
    if (!source.isEmpty())
        text += QLatin1Char('|') + source;
    return text;
}

// Appends one entry per price row that has both an amount and an id, with the id as the item data.
// When no catalogue resource is found, one empty entry is added instead. The combo is not cleared
// first.
void FillPriceCombo(pugi::xml_node record, QComboBox *combo)
{
    if (!combo)
        return;
    CCatalogCursor prices;
    int first = -1;
    if (!FindCatalogResources(record, &prices, first) || !prices.IsOpen()) {
        combo->addItem(QString());
        return;
    }
    // The lookup leaves the prices of the matching resources in the cursor.
    for (; !prices.IsEof(); prices.MoveNext()) {
        QString amount, id, group, source;
        // Rows lacking an amount or an id are skipped; group and source are optional.
        if (!prices.GetField("amount", amount) || !prices.GetField("id", id) || amount.isEmpty() || id.isEmpty())
            continue;
        prices.GetField("price_group", group);
        prices.GetField("source", source);
        combo->addItem(PriceComboText(ParseNumber(amount), LeadingInt(group), source), LeadingInt(id));
    }
}

// --- selection ------------------------------------------------------------------

int CVelmView::CurrentId() const
{
    // Returns 0 when nothing is selected; otherwise the leading integer of the item's id
    // attribute.
    return m_pCurrentNode ? LeadingInt(m_pCurrentNode.attribute("id").value()) : 0;
}

// Built fresh on each call, so command handlers see the current selection, its id as undo data,
// the document and the view's calculator.
CCommandContext CVelmView::CommandContext()
{
    CCommandContext context;
    context.window = this;
    context.view = this;
    context.document = GetDocument();
    context.item = m_pCurrentNode;
    context.undoData = CurrentId();
    context.calc = &m_calc;
    return context;
}

// Only a single selection, with the selection not locked, sets a current item; zero or several
// selected items clear it. The item's fields are then loaded into the members (or cleared) and
// pushed into the widgets. Enabling and the summary are refreshed last. Notices are ignored
// entirely while m_bHoldSelectionNotices is set.
void CVelmView::OnItemSelChanged(QTreeWidgetItem *newItem, QTreeWidgetItem *)
{
    CTreeListItemsCtrl *tree = GetTree();
    if (!tree || !GetDocument() || m_bHoldSelectionNotices)
        return;
    if (tree->GetSelectedCount() == 1 && !m_bLockSelection) {
        // The notified item counts only if it is really selected. In multi-select mode, the first
        // selected item stands in for it.
        QTreeWidgetItem *item = newItem && tree->IsItemSelected(newItem) ? newItem : nullptr;
        if (!item && tree->IsMultiSelect())
            item = tree->GetFirstSelectedItem();
        // This early return skips the member and widget reload below.
        if (!item) {
            m_pCurrentNode = pugi::xml_node();
            m_hCurrentItem = nullptr;
            return;
        }
        m_hCurrentItem = item;
        m_pCurrentNode = GetDocument()->GetItemById(int(tree->GetItemData(item)));
    } else {
        m_pCurrentNode = pugi::xml_node();
        m_hCurrentItem = nullptr;
    }

    m_strName.clear();
    m_dAmount = 0;
    {
        // Blocked so that clearing the unit combo reports no edit.
        const QSignalBlocker blocker(m_comboUnits);
        m_comboUnits->setCurrentIndex(-1);
        m_comboUnits->setEditText(QString());
    }
    if (m_pCurrentNode) {
        // Unless m_bKeepUndoItem is set, the new item's id becomes the document's current undo
        // data.
        if (!m_bKeepUndoItem)
            GetDocument()->SetUndoCurrentData(CurrentId());
        // Without a type attribute, the previous m_nCurrentType is kept.
        if (const pugi::xml_attribute type = m_pCurrentNode.attribute("type"))
            m_nCurrentType = LeadingInt(type.value());
        XmlGetLocalizedName(m_pCurrentNode, m_strName, false);
        // The member holds CR LF line breaks; DoDataExchange converts them back to LF for the
        // editor.
        m_strName = ToCrLf(m_strName);
        const QString comment = XmlAttr(m_pCurrentNode, "comment");
        const QString code = XmlAttr(m_pCurrentNode, "code");
        const QString codeNorms = XmlAttr(m_pCurrentNode, "code_norms");
        // Only type 0 items carry an amount, a formula, a unit and a basis. The unit combo is
        // refilled for the item's unit category and flags, then its stored unit is selected.
        if (m_nCurrentType == 0) {
            m_dAmount = ParseNumber(XmlAttr(m_pCurrentNode, "amount"));
            const QSignalBlocker blocker(m_comboUnits);
            FillUnitsCombo(0, m_comboUnits, LeadingInt(m_pCurrentNode.attribute("unit_category").value()),
                           LeadingInt(m_pCurrentNode.attribute("unit_flags").value()), true);
            XmlLoadCombo(m_pCurrentNode, "unit", "unit_id", m_comboUnits, 0, true);
            // Without a stored formula, the formula field shows the amount itself, formatted as
            // the amount field is.
            m_strAmountFormula = m_pCurrentNode.attribute("amount_ex") ? XmlAttr(m_pCurrentNode, "amount_ex")
                                                                       : FormatNumber(m_dAmount, 10);
            m_strBasis = XmlAttr(m_pCurrentNode, "motive");
        } else {
            m_dAmount = 0;
            m_strAmountFormula.clear();
            m_strBasis.clear();
        }
        m_strCode = code;
        m_strCodeNorms = codeNorms;
        m_strComment = comment;
    } else {
        m_strBasis.clear();
        m_strComment.clear();
        m_strCode.clear();
        m_strCodeNorms.clear();
        m_strAmountFormula.clear();
        m_dAmount = 0;
        const QSignalBlocker blocker(m_comboUnits);
        m_comboUnits->setEditText(QString());
    }
    // Load direction: writes the members into the widgets.
    DoDataExchange(false);
    ShowInLanguageBar(m_pCurrentNode, 2);
    EnableItemFields();
    UpdateCostSummary();
}

void CVelmView::OnItemSelChanging(QTreeWidgetItem *, QTreeWidgetItem *, bool *cancel)
{
    CTreeListItemsCtrl *tree = GetTree();
    // Focus moves to the tree before in-place edits end, so an open editor commits before the
    // fields are validated.
    if (tree && !tree->hasFocus() && isVisible())
        tree->setFocus();
    EndInPlaceEdits();
    // A null cancel means the caller cannot veto, so the only effect is ending the edits.
    if (!cancel)
        return;
    // The tree asks once per item it selects or deselects: one refusal
    // answers them all.
    if (m_bVetoingSelection) {
        *cancel = true;
        return;
    }
    *cancel = !UpdateData(true);
    // After a failed validation, the flag stays set until the event loop runs again. The tree's
    // further per-item questions in the same change are then refused without a second warning.
    if (*cancel) {
        m_bVetoingSelection = true;
        QTimer::singleShot(0, this, [this] { m_bVetoingSelection = false; });
    }
}

// --- data exchange --------------------------------------------------------------

bool CVelmView::UpdateData(bool saveAndValidate)
{
    // true validates the widgets and saves them into the members (and the node); false loads the
    // widgets from the members.
    return DoDataExchange(saveAndValidate);
}

// Clears only the text and amount members; the widgets and the unit combo are untouched.
void CVelmView::ClearFields()
{
    m_strName.clear();
    m_strComment.clear();
    m_strBasis.clear();
    m_strCode.clear();
    m_strCodeNorms.clear();
    m_strAmountFormula.clear();
    m_dAmount = 0;
}

// Loading refills the record list and fills the widgets with m_bLoading set, so OnFieldChanged
// does not mark them dirty. Saving checks first, then copies the widgets into the members. It
// writes the node only when a field was edited. Returns false when a check or the write-back
// fails.
bool CVelmView::DoDataExchange(bool save)
{
    if (!save) {
        if (m_listCostRecords && m_pCostRecords && m_pCurrentNode) {
            FillCostRecordList();
            ListCtrlSelectItem(m_listCostRecords, 0, false);
        }
        m_bLoading = true;
        m_editComment->setText(m_strComment);
        m_editAmount->setText(FormatNumber(m_dAmount, 10));
        m_editBasis->setText(m_strBasis);
        m_editCode->setText(m_strCode);
        m_editCodeNorms->setText(m_strCodeNorms);
        m_editName->setPlainText(FromCrLf(m_strName));
        if (QAbstractButton *radio = m_radioDisplay->button(m_nCostListDisplay))
            radio->setChecked(true);
        m_editAmountFormula->setText(m_strAmountFormula);
        m_bLoading = false;
        return true;
    }

    // An empty formula stands for amount 0, so the amount field is set to "0" before it is
    // checked.
    if (m_editAmountFormula->text().isEmpty())
        m_editAmount->setText(QStringLiteral("0"));
    // Checks first: a value that fails leaves every member as it was.
    const QString amountText = m_editAmount->text();
    // "1,5" passes, while "abc" or an empty text fails; focus goes to the formula field.
    if (!IsNumberText(amountText)) {
        VelmMessageBox(LoadString(kIdsEnterNumber), MB_OK | MB_ICONWARNING);
        m_editAmountFormula->setFocus();
        return false;
    }
    // Limits are 32 characters for each code and 1024 for the formula. The first field over its
    // limit gets the focus and the warning.
    const struct
    {
        QLineEdit *edit;
        int limit;
    } limited[] = {{m_editCode, 32}, {m_editCodeNorms, 32}, {m_editAmountFormula, 1024}};
    for (const auto &field : limited) {
        if (field.edit->text().size() > field.limit) {
            VelmMessageBox(LoadString(kIdsEnterAtMostChars).arg(field.limit), MB_OK | MB_ICONWARNING);
            field.edit->setFocus();
            return false;
        }
    }
    m_strComment = m_editComment->text();
    m_dAmount = ParseNumber(amountText);
    m_strBasis = m_editBasis->text();
    m_strCode = m_editCode->text();
    m_strCodeNorms = m_editCodeNorms->text();
    // The editor returns LF line breaks; the member keeps CR LF.
    m_strName = ToCrLf(m_editName->toPlainText());
    // checkedId gives -1 when no radio button is checked, and that is stored as display 0.
    m_nCostListDisplay = std::max(0, m_radioDisplay->checkedId());
    m_strAmountFormula = m_editAmountFormula->text();

    // Only a selected, edited item is written; otherwise saving just updates the members.
    if (m_pCurrentNode && m_bFieldsDirty && GetDocument())
        return WriteBackFields();
    return true;
}

bool CVelmView::WriteBackFields()
{
    // Opens an undo step for this item. Any failed write returns before Commit, leaving the step
    // uncommitted.
    CEditScope scope(*GetDocument(), uaItemEdit, CurrentId());
    const pugi::xml_node node = m_pCurrentNode;
    // Each later write runs only while all earlier ones succeeded.
    bool ok = XmlSetLcid(node, true);
    ok = ok && XmlSetLocalizedName(node, m_strName, true);
    ok = ok && XmlSetAttr(node, "comment", m_strComment, true);
    // code and code_norms are written only when the node already has them or the new value is
    // non-empty, so empty fields add no attribute.
    if (node.attribute("code") || !m_strCode.isEmpty())
        ok = ok && XmlSetAttr(node, "code", m_strCode, true);
    if (node.attribute("code_norms") || !m_strCodeNorms.isEmpty())
        ok = ok && XmlSetAttr(node, "code_norms", m_strCodeNorms, true);
    bool quantityChanged = false;
    // Type 0 items also store the basis as motive, the formula and the amount, then the unit.
    // StoreItemFields with 0x01|0x04 pushes quantity and unit into the document cache and reports
    // whether either changed.
    if (ok && m_nCurrentType == 0) {
        ok = XmlSetAttr(node, "motive", m_strBasis, true) && XmlSetAttr(node, "amount_ex", m_strAmountFormula, true) &&
             XmlSetAttr(node, "amount", FormatNumber(m_dAmount, 10), true);
        if (ok) {
            XmlStoreCombo(node, "unit", "unit_id", m_comboUnits);
            quantityChanged = StoreItemFields(0x01 | 0x04, true);
            if (m_hCurrentItem)
                m_calc.InvalidateItem(CTreeListItemsCtrl::ToTreeItem(m_hCurrentItem), true, false,
                                      CEstimateCalc::kPlainMode);
        }
    }
    if (!ok)
        return false;
    // A failed commit leaves m_bFieldsDirty set, so the next save writes again.
    if (!scope.Commit())
        return false;
    m_bFieldsDirty = false;
    // Totals, the info list and the summary are refreshed only when the cached quantity or unit
    // changed.
    if (quantityChanged) {
        UpdateCostRecordTotals();
        UpdateInfoList(4);
        UpdateCostSummary();
    }
    return true;
}

void CVelmView::OnFieldChanged()
{
    // Edits made while the widgets are loading, or with no item selected, are not counted.
    if (!m_bLoading && m_pCurrentNode)
        m_bFieldsDirty = true;
}

void CVelmView::OnAmountFormulaDone()
{
    EvaluateAmountField();
}

// --- enabling, lists --------------------------------------------------------

void CVelmView::EnableItemFields()
{
    // The name, comment and code fields need any item. The basis, formula, units and cost records
    // need an item whose type is neither 1 nor 2. The record list and the placeholder swap
    // visibility on that same condition.
    const bool item = bool(m_pCurrentNode);
    const bool work = item && m_nCurrentType != 1 && m_nCurrentType != 2;
    // setEnabled is called only when the state differs.
    auto enable = [](QWidget *w, bool on) {
        if (w->isEnabled() != on)
            w->setEnabled(on);
    };
    for (QWidget *w : std::initializer_list<QWidget *>{m_editName, m_editComment, m_editCode, m_editCodeNorms})
        enable(w, item);
    for (QWidget *w : std::initializer_list<QWidget *>{m_editBasis, m_editAmountFormula, m_comboUnits,
                                                       static_cast<QWidget *>(m_listCostRecords)})
        enable(w, work);
    if (m_listCostRecords->isHidden() == work)
        m_listCostRecords->setVisible(work);
    if (m_placeholder->isHidden() != work)
        m_placeholder->setVisible(!work);
    enable(m_barCostRecords, work);
}

void CVelmView::UpdateCostSummary()
{
    // With no item, a type 1 or 2 item, or no tree item, the summary rows are removed.
    if (!m_pCurrentNode || m_nCurrentType == 1 || m_nCurrentType == 2 || !m_hCurrentItem) {
        m_listSummary->DeleteAllItems();
        return;
    }
    // Rows are created once: labour, materials, machinery, other costs and total, with item data 2
    // on the total row.
    if (m_listSummary->GetItemCount() == 0) {
        const unsigned captions[] = {kIdsLabour, kIdsMaterials, kIdsMachinery, kIdsOtherCosts, kIdsInfoTotal};
        for (int row = 0; row < 5; ++row)
            m_listSummary->InsertItem(row, LoadString(captions[row]));
        m_listSummary->SetItemData(4, 2);
    }
    // The current item: the caret moves only after the selection is announced.
    const CItemInfo *totals =
        m_calc.GetItemTotals(CTreeListItemsCtrl::ToTreeItem(m_hCurrentItem), CEstimateCalc::kPlainMode);
    if (!totals || !totals->m_pCalc)
        return;
    // Profit type 2 shows the raised totals; any other value shows the plain ones.
    const CCostAmounts &a = m_nProfitType == 2 ? totals->m_pCalc->raisedTotal : totals->m_pCalc->plainTotal;
    const double values[] = {a[ccLabour], a[ccMaterials], a[ccMachinery], a[ccOther], a.Total()};
    for (int row = 0; row < 5; ++row)
        m_listSummary->SetItemText(row, 1, FormatFixed(values[row], 2, m_bCurrencyGrouping, 0));
    m_listSummary->resizeColumnToContents(0);
}

// Rebuilds the rows from the current item's subitem children in ascending order attribute. The
// sort is stable, so children with orders 3, 1, 1 come out second, third, first. When every row
// inserts, the first row is selected and shown; otherwise the list scrolls to its last row. The
// return value is always 0.
int CVelmView::FillCostRecordList()
{
    if (!m_pCostRecords)
        return 0;
    CWaitCursor wait(m_nBusy);
    m_listCostRecords->DeleteAllItems();
    // Context and columns are set even with no current item, which leaves the list empty.
    SetCostContext();
    ApplyCostListColumns();
    if (!m_pCurrentNode)
        return 0;
    std::vector<pugi::xml_node> records;
    for (pugi::xml_node s : m_pCurrentNode.children("subitem"))
        records.push_back(s);
    std::stable_sort(records.begin(), records.end(), [](pugi::xml_node a, pugi::xml_node b) {
        return LeadingInt(a.attribute("order").value()) < LeadingInt(b.attribute("order").value());
    });
    bool all = true;
    {
        // The list is scrolled once, below, not laid out for every row.
        m_pCostRecords->SetFollowRows(false);
        // The guard turns row following back on when the block is left, even by an exception.
        const auto follow = qScopeGuard([this] { m_pCostRecords->SetFollowRows(true); });
        // Each row goes at the end. all turns false on the first failed insert, but the insert
        // comes first in the expression, so the remaining rows are still inserted.
        for (pugi::xml_node record : records)
            all = InsertCostRecordRow(record, m_listCostRecords->GetItemCount()) >= 0 && all;
    }
    if (all) {
        ListCtrlSelectItem(m_listCostRecords, 0, false);
        m_listCostRecords->EnsureVisible(0, false);
    } else if (m_listCostRecords->GetItemCount() > 0) {
        m_listCostRecords->EnsureVisible(m_listCostRecords->GetItemCount() - 1, false);
    }
    return 0;
}

// Each record call sets the cost context before delegating to the record table; without the table
// it returns -1 or an empty node.
int CVelmView::InsertCostRecordRow(pugi::xml_node node, int row)
{
    if (!m_pCostRecords)
        return -1;
    SetCostContext();
    return m_pCostRecords->InsertRow(node, row);
}

int CVelmView::FindCostRecordInsertRow(int type, bool auxiliary)
{
    if (!m_pCostRecords)
        return -1;
    SetCostContext();
    return m_pCostRecords->FindInsertRow(type, auxiliary);
}

pugi::xml_node CVelmView::CreateCostRecordNode(int type, bool auxiliary, pugi::xml_node item)
{
    if (!m_pCostRecords)
        return {};
    SetCostContext();
    return m_pCostRecords->CreateRecordNode(type, auxiliary, item);
}

void CVelmView::OnCostRecordChanged(QTreeWidgetItem *item)
{
    // Flag 0x20 reloads the linked cache data of the changed item, and then that item's cached
    // plain totals are invalidated.
    StoreItemFields(0x20, false, item);
    if (item)
        m_calc.InvalidateItem(CTreeListItemsCtrl::ToTreeItem(item), true, false, CEstimateCalc::kPlainMode);
}

void CVelmView::OnCostRecordsDeleted(QTreeWidgetItem *item)
{
    StoreItemFields(0x20, false, item);
    if (item)
        m_calc.InvalidateItem(CTreeListItemsCtrl::ToTreeItem(item), true, false, CEstimateCalc::kPlainMode);
    // After the same cache reload and invalidation as a change, the info list and summary are also
    // refreshed.
    UpdateInfoList(4);
    UpdateCostSummary();
}

void CVelmView::UpdateCostRecordTotals()
{
    if (!m_pCostRecords)
        return;
    SetCostContext();
    // Sets the context first, as every record-table call here does.
    m_pCostRecords->UpdateRowTotals(-1, false);
}

// --- view operations ----------------------------------------------------------

void CVelmView::EndInPlaceEdits()
{
    // Taking the focus from an editor ends its edit.
    CTreeListItemsCtrl *tree = GetTree();
    // An open tree editor ends when the tree takes the focus. A cell editor inside the record list
    // ends likewise when the list itself takes it.
    if (tree && tree->GetEditControl() && tree->GetEditControl()->hasFocus())
        tree->setFocus();
    QWidget *focus = QApplication::focusWidget();
    if (focus && m_listCostRecords->isAncestorOf(focus) && focus != m_listCostRecords)
        m_listCostRecords->setFocus();
}

void CVelmView::ShowInLanguageBar(pugi::xml_node node, int kind)
{
    // kind is passed through unchanged; the selection handler sends 2.
    emit LanguageBarElement(node, kind);
}

// Pushes view values into the document cache for item, which defaults to the current item. The
// flag bits are: 0x01 quantity from m_dAmount, 0x04 unit from the combo text, 0x02 unit from the
// node, 0x10 subcontractor from the node, 0x20 linked reload, 0x40 the current type. Returns
// whether any cache value changed; with redraw, the tree repaints on a change.
bool CVelmView::StoreItemFields(int flags, bool redraw, QTreeWidgetItem *item)
{
    if (!item)
        item = m_hCurrentItem;
    CTreeListItemsCtrl *tree = GetTree();
    if (!item || !tree || !GetDocument())
        return false;
    const int id = int(tree->GetItemData(item));
    const pugi::xml_node node = GetDocument()->GetItemById(id);
    bool changed = false;
    if (flags & 0x01) {
        // A quantity change invalidates the item's cached plain totals.
        if (GetDocument()->CacheSetQuantity(id, m_dAmount)) {
            changed = true;
            m_calc.InvalidateItem(CTreeListItemsCtrl::ToTreeItem(item), true, false, CEstimateCalc::kPlainMode);
        }
    }
    if (flags & 0x04)
        changed = GetDocument()->CacheSetUnit(id, m_comboUnits->currentText()) || changed;
    if (flags & 0x02)
        changed = GetDocument()->CacheSetUnit(id, XmlAttr(node, "unit")) || changed;
    if (flags & 0x10) {
        // A new subcontractor is copied onto the whole subtree when it can be read. Totals, the
        // info list and the summary are refreshed right away.
        if (GetDocument()->CacheSetSubcontractor(id, XmlAttr(node, "subcontractor"))) {
            changed = true;
            const TreeItem t = CTreeListItemsCtrl::ToTreeItem(item);
            CResourceKey key;
            if (m_calc.ReadSubcontractor(t, &key, false))
                m_calc.SetSubtreeSubcontractor(t, &key, nullptr);
            m_calc.InvalidateItem(t, true, false, CEstimateCalc::kPlainMode);
            UpdateInfoList(4);
            UpdateCostSummary();
        }
    }
    if (flags & 0x20)
        changed = GetDocument()->CacheReloadLinked(id) || changed;
    if (flags & 0x40)
        changed = GetDocument()->CacheSetItemValue(id, m_nCurrentType) || changed;
    if (changed && redraw)
        tree->viewport()->update();
    return changed;
}

// The decimals change every computed amount, so the caches of both modes are invalidated and the
// tree is repainted.
void CVelmView::SetCurrencyDecimals(int value)
{
    m_nCurrencyDecPlaces = value;
    m_calc.SetPrecisionMode(value);
    m_calc.InvalidateAll(CEstimateCalc::kPlainMode);
    m_calc.InvalidateAll(CEstimateCalc::kBudgetMode);
    SetCostContext();
    if (GetTree())
        GetTree()->viewport()->update();
}

void CVelmView::SetAmountDecimals(int value)
{
    // Only stored; nothing is recalculated here.
    m_nEntriesDecPlaces = value;
}

void CVelmView::SetProfitType(int value)
{
    m_nProfitType = value;
    // The profit type is cast directly to a CalcMode; UpdateCostSummary shows raised totals for
    // value 2.
    m_calc.SetCalcMode(static_cast<CalcMode>(value));
}

void CVelmView::SetNoAmount(int value)
{
    m_nNoAmount = value;
    m_calc.SetFixedSumMode(value);
}

// --- overheads -------------------------------------------------------------------

void CVelmView::OnOverheads()
{
    EndInPlaceEdits();
    if (!UpdateData(true) || !GetDocument())
        return;
    // The page edits the calculator's income lines; on OK they go into the
    // document within this view's step.
    const std::optional<CCommandResult> page = Commands().Run(kIdcOverheads, CommandContext());
    // No result means the page did not run, and then nothing is recalculated.
    if (!page)
        return;
    // Code 1 is OK: the page's write callback runs inside an undo step for this item. The
    // calculator is reset and recalculated on any result, since the page edited its income lines.
    const bool ok = page->code == 1;
    std::optional<CEditScope> scope;
    if (ok) {
        scope.emplace(*GetDocument(), uaOverheads, CurrentId());
        if (page->write)
            page->write();
    }
    m_calc.InvalidateAll(CEstimateCalc::kPlainMode);
    m_calc.InvalidateAll(CEstimateCalc::kBudgetMode);
    m_calc.Reset(nullptr, static_cast<CalcMode>(m_nProfitType), m_nNoAmount);
    m_calc.Calculate();
    if (ok) {
        UpdateInfoList(4);
        UpdateCostSummary();
        // The step is committed only after the recalculation and the refreshed displays.
        scope->Commit();
    }
}
