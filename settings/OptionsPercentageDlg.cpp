/*
 * Edits a set of overhead lines, a VAT rate and a VAT mode in a private working XML document, and
 * previews the totals they produce. OnInitDialog runs on first activation. It loads the record
 * m_lines from the estimate's DOM or from the defaults document, saves it into a fresh working
 * document and keeps m_income pointing at that document's income element. Each list row is tied to
 * one percentage element through its item data, which holds the element's id, and list edits write
 * attributes straight into those elements. UpdateData(true) reloads m_lines from the working
 * document and saves it back, and RefreshPreview runs the calculator on that record. The toolbar,
 * the list's context menu and the list's keys all reach the commands through OnCommand.
 */
#include "settings/OptionsPercentageDlg.h"

#include "core/CopyPasteBlock.h"
#include "core/DocumentKind.h"
#include "core/GlobalSettings.h"
#include "core/Numbers.h"
#include "core/ResourceStrings.h"
#include "core/TreeItemKinds.h"
#include "core/UniqueIds.h"
#include "core/XmlHelpers.h"
#include "core/gui/ComboHelpers.h"
#include "document/EstimateCalc.h"
#include "document/TotalLine.h"
#include "document/VelmDoc.h"
#include "platform/AppServices.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "settings/SettingsIds.h"
#include "shell/common/AppHelpers.h"
#include "shell/controls/ContextMenus.h"
#include "shell/controls/InPlaceEdit.h"
#include "shell/controls/InPlaceList.h"
#include "shell/controls/InPlaceSupport.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/controls/ResourceIds.h"
#include "shell/controls/StyledListCtrl.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QToolBar>
#include <algorithm>
#include <sstream>

namespace {

// Counter handed to the wait cursor that OnPaste holds while it inserts lines.
int s_busy = 0;

// Row styles of the preview: 1 shaded, 2 bold, 4 italic, 8 dark red.
constexpr int kStyleBold = 2;
// Shaded plus bold: 1 + 2 = 3.
constexpr int kStyleBoldShaded = 3;
// Shaded, bold and dark red: 1 + 2 + 8 = 11.
constexpr int kStyleGrandTotal = 11;

// Attribute names of the four value columns; index i belongs to list column 2 + i, so column 3
// reads and writes "mat".
const char *const kValueAttributes[4] = {"sal", "mat", "amo", "oth"};

// Heading string id, pixel width and alignment of one list column.
struct ColumnSpec
{
    unsigned heading;
    int width;
    int format;
};
// Columns of the lines list: type, text, then the four value columns in the order of
// kValueAttributes.
constexpr ColumnSpec kLineColumns[] = {{kIdsColLineType, 100, LVCFMT_LEFT},     {kIdsColLineText, 150, LVCFMT_LEFT},
                                       {kIdsColLineLabour, 50, LVCFMT_LEFT},    {kIdsColLineMaterials, 50, LVCFMT_LEFT},
                                       {kIdsColLineMachinery, 50, LVCFMT_LEFT}, {kIdsColLineOther, 50, LVCFMT_LEFT}};
// Columns of the preview: caption, four components and the total, with amounts right aligned.
constexpr ColumnSpec kPreviewColumns[] = {
    {kIdsColPreviewCaption, 200, LVCFMT_LEFT},   {kIdsColPreviewLabour, 70, LVCFMT_RIGHT},
    {kIdsColPreviewMaterials, 70, LVCFMT_RIGHT}, {kIdsColPreviewMachinery, 70, LVCFMT_RIGHT},
    {kIdsColPreviewOther, 70, LVCFMT_RIGHT},     {kIdsColPreviewTotal, 80, LVCFMT_RIGHT}};

// A missing attribute yields defaultValue; an element without "order", for example, sorts as order
// 0.
int IntAttr(pugi::xml_node element, const char *name, int defaultValue)
{
    const pugi::xml_attribute attribute = element.attribute(name);
    return attribute ? attribute.as_int(defaultValue) : defaultValue;
}

// Subtotal-like lines have no values of their own.
bool HasNoValues(int type)
{
    // Rows of these types get read-only value columns in SetRowReadOnly and refuse value editing
    // in OnBeginEdit.
    return type == iltSubtotal || type == iltTotal;
}

// The resource string splits into value and text pairs; a type not among the pairs shows the
// unnamed text instead of failing.
QString TypeText(int type)
{
    QStringList pieces;
    SplitResString(kIdsOverheadLineTypes, pieces);
    return FindPairIndex(pieces, type) >= 0 ? GetPairText(pieces, type) : LoadString(kIdsUnnamed);
}

// Accepts an optional sign, digits with '.' or ',' as decimal separator or a leading separator, an
// optional exponent and surrounding blanks: " 19,5 ", ".5" and "19," pass, while "" and "1e" fail.
bool IsNumberText(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)([eE][+-]?\\d+)?\\s*$"));
    return number.match(text).hasMatch();
}

// A menu text as a tooltip: no mnemonic, the key after the tab in brackets.
QString MenuTextToTooltip(QString text)
{
    // Example: "&Copy\tCtrl+C" becomes "Copy (Ctrl+C)".
    text.remove(QLatin1Char('&'));
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    if (tab >= 0)
        text = text.left(tab) + QStringLiteral(" (") + text.mid(tab + 1) + QLatin1Char(')');
    return text;
}

// True when a line edit other than the list has the focus, such as an in-place cell editor or the
// VAT field, so copy and paste act on that text instead of on whole rows.
bool FocusInEditField(const QWidget *list)
{
    QWidget *focus = QApplication::focusWidget();
    return qobject_cast<QLineEdit *>(focus) && focus != list;
}

} // namespace

// A caption id of 0 falls back to the page's own caption. The controls are built here, but no data
// is loaded until OnInitDialog.
COptionsPercentageDlg::COptionsPercentageDlg(CEstimateCalc *calc, unsigned captionId, QWidget *parent)
    : CPropertyPageVelm(LoadString(captionId ? captionId : kIdsOptionsPercentage), parent), m_pCalc(calc)
{
    setObjectName(QString::number(kIddOptionsPercentage));
    // Read from the local profile, 1 when unset; it is handed to the amount formatting of the
    // preview.
    m_bGrouping = GetProfileInt(QStringLiteral("LocalSettings"), QStringLiteral("opt_doc_edit_currency_grouping"), 1);
    BuildControls();
}

COptionsPercentageDlg::~COptionsPercentageDlg()
{
    // An editor still open reports to nobody while the page goes.
    if (m_editor)
        m_editor->disconnect(this);
    m_bLive = false;
}

void COptionsPercentageDlg::BuildControls()
{
    // Labels use consecutive string ids after the page caption: 1 is the VAT label, 2 the mode
    // label, 3 the defaults button and 4 the note shown instead of the preview.
    auto text = [](int n) { return LoadString(kIdsOptionsPercentage + unsigned(n)); };

    m_pToolbar = new QToolBar(this);
    m_pToolbar->setObjectName(QString::number(kIdToolbarOverheadLines));
    m_pToolbar->setIconSize(QSize(16, 15));
    // 20 plus 6 gives a fixed height of 26.
    m_pToolbar->setFixedHeight(20 + 6);
    // The menu is loaded only to borrow its texts for tooltips; the unique_ptr frees it when
    // BuildControls returns.
    const std::unique_ptr<QMenu> menu = LoadPopupMenu(kIdMenuOverheadLines, nullptr);
    // A 0 in the button list stands for a separator.
    for (int command : ToolbarButtons(kIdToolbarOverheadLines)) {
        if (command == 0) {
            m_pToolbar->addSeparator();
            continue;
        }
        QAction *action = m_pToolbar->addAction(ToolbarCommandImage(kIdToolbarOverheadLines, command), QString());
        action->setObjectName(QString::number(command));
        action->setData(command);
        // Copy and paste have no strings of their own: the menu's texts serve.
        QString tip = LoadString(unsigned(command));
        if (tip.isEmpty())
            if (const QAction *item = FindMenuCommand(menu.get(), command))
                tip = MenuTextToTooltip(item->text());
        // Tooltips are cut to at most 79 characters.
        action->setToolTip(tip.left(79));
        // Every button goes through OnCommand. m_actions lets UpdateToolbar and the context menu
        // find each action by its command.
        connect(action, &QAction::triggered, this, [this, command] { OnCommand(command); });
        m_actions[command] = action;
    }
    auto *frame = new QWidget(this);
    frame->setObjectName(QString::number(kIdcToolbarFrame));
    frame->hide();

    m_pList = new CListCtrlEx(this);
    m_pList->setObjectName(QString::number(kIdcOverheadLines));
    // Full-row selection in report view, with the selection kept visible when the list loses the
    // focus.
    m_pList->SetListStyle(LVS_EX_FULLROWSELECT, LVS_REPORT | LVS_SHOWSELALWAYS);
    m_pList->SetContextMenu(kIdMenuOverheadLines);
    m_pList->SetLayoutId(kLayoutId);
    for (int i = 0; i < 6; ++i)
        m_pList->InsertColumn(i, LoadString(kLineColumns[i].heading), kLineColumns[i].format, kLineColumns[i].width);
    // The filter turns Insert, Delete, Alt+Up/Down, copy and paste keys into commands in
    // eventFilter.
    m_pList->installEventFilter(this);
    connect(m_pList, &CListCtrlExHelper::BeginLabelEdit, this, &COptionsPercentageDlg::OnBeginEdit);
    connect(m_pList, &CListCtrlEx::CommandTriggered, this, &COptionsPercentageDlg::OnCommand);
    // Before the context menu opens, the toolbar states are recomputed and each menu item with a
    // toolbar twin copies its enabled state, so menu and toolbar agree.
    connect(m_pList, &CListCtrlEx::ContextMenuAboutToShow, this, [this](int, QMenu *shown) {
        UpdateToolbar();
        for (const auto &[command, action] : m_actions)
            if (QAction *item = FindMenuCommand(shown, command))
                item->setEnabled(action->isEnabled());
    });
    // Selection changes alter which move commands apply, so the toolbar is re-evaluated.
    connect(m_pList, &CListCtrlExHelper::ItemStateChanged, this, [this] { UpdateToolbar(); });

    auto *vatLabel = new QLabel(text(1), this);
    vatLabel->setObjectName(QString::number(kIdcVatRateLabel));
    m_pVat = new QLineEdit(this);
    m_pVat->setObjectName(QString::number(kIdcVatRate));
    vatLabel->setBuddy(m_pVat);
    // The filter catches the field's focus-out to validate the rate and recalculate.
    m_pVat->installEventFilter(this);
    auto *modeLabel = new QLabel(text(2), this);
    modeLabel->setObjectName(QString::number(kIdcVatModeLabel));
    m_pVatMode = new QComboBox(this);
    m_pVatMode->setObjectName(QString::number(kIdcVatMode));
    modeLabel->setBuddy(m_pVatMode);
    // A mode change recalculates only once the page is live and the rate passes validation.
    // OnInitDialog blocks this signal while it fills the combo.
    connect(m_pVatMode, &QComboBox::currentIndexChanged, this, [this] {
        if (m_bLive && UpdateData(true))
            RefreshPreview();
    });

    m_pPreview = new CStyledListCtrl(this);
    m_pPreview->setObjectName(QString::number(kIdcPreviewList));
    m_pPreview->SetExtendedStyle(LVS_EX_FULLROWSELECT);
    for (int i = 0; i < 6; ++i)
        m_pPreview->InsertColumn(i, LoadString(kPreviewColumns[i].heading), kPreviewColumns[i].format,
                                 kPreviewColumns[i].width);
    // Shown in place of the preview in defaults mode, where there is no calculation.
    m_pUnavailable = new QLabel(text(4), this);
    m_pUnavailable->setObjectName(QString::number(kIdcPreviewUnavailable));
    m_pUnavailable->setWordWrap(true);
    m_pUnavailable->setAlignment(Qt::AlignCenter);
    m_pUnavailable->hide();
    m_pSetAsDefaults = new QPushButton(text(3), this);
    m_pSetAsDefaults->setObjectName(QString::number(kIdcSetAsDefaults));
    connect(m_pSetAsDefaults, &QPushButton::clicked, this, &COptionsPercentageDlg::OnSetAsDefaults);

    // The two lists share the added height.
    auto *layout = new QGridLayout(this);
    layout->addWidget(m_pToolbar, 0, 0, 1, 5);
    layout->addWidget(m_pList, 1, 0, 1, 5);
    layout->addWidget(vatLabel, 2, 0);
    layout->addWidget(m_pVat, 2, 1);
    layout->addWidget(modeLabel, 2, 2);
    layout->addWidget(m_pVatMode, 2, 3);
    layout->addWidget(m_pPreview, 3, 0, 1, 5);
    // The preview and the note share one grid cell; OnInitDialog hides whichever does not apply.
    layout->addWidget(m_pUnavailable, 3, 0, 1, 5);
    layout->addWidget(m_pSetAsDefaults, 4, 4);
    // The last column takes the spare width, which keeps the VAT fields at their natural size on
    // the left.
    layout->setColumnStretch(4, 1);
    layout->setRowStretch(1, 1);
    layout->setRowStretch(3, 1);
}

XmlDocPtr COptionsPercentageDlg::DefaultsDocument() const
{
    // The defaults new documents receive; without a catalogue source, the
    // program settings document of the services.
    if (XmlDocPtr dom = g_Settings.GetSettingsDom())
        return dom;
    return AppServices().GetSettingsXml();
}

// Runs once, from OnSetActive, while m_pWorking is null. Creating m_pWorking is what makes
// IsInitialized true, so it must come first.
void COptionsPercentageDlg::OnInitDialog()
{
    m_pWorking = XmlNewDocument();
    try {
        pugi::xml_node data = m_pWorking->append_child("data_file");
        data.append_attribute("version") = "1.0";
        data.append_child("general").append_child("income");
    } catch (const std::exception &) {
        // The page goes on with what was built.
    }

    XmlDocPtr source;
    // In defaults mode, the print settings load without a source and the lines come from
    // DefaultsDocument. Otherwise both come from the calculator's document DOM, or from the active
    // XML when there is no such document.
    if (m_bDefaultsMode) {
        m_printSettings.Load();
        source = DefaultsDocument();
    } else {
        source = m_pCalc && m_pCalc->GetDocument() ? m_pCalc->GetDocument()->GetDom() : GetActiveXml();
        m_printSettings.Load(source ? pugi::xml_node(*source) : pugi::xml_node());
    }
    // Without a source, the record keeps whatever state it was constructed with.
    if (source)
        m_lines.Load(*source, false);
    // The list reads from the working document, so the record is written there first. m_income is
    // fetched after Save so it points at what Save left.
    m_lines.Save(*m_pWorking, false, false);
    m_income = m_pWorking->child("data_file").child("general").child("income");

    {
        // Without the blocker, clearing and refilling the combo would run UpdateData and
        // RefreshPreview through currentIndexChanged.
        const QSignalBlocker blocker(m_pVatMode);
        m_pVatMode->clear();
        m_lines.FillVatModeCombo(m_pVatMode);
    }
    m_pVat->setText(FormatNumber(m_lines.m_dVat, 10));

    // RefreshPreview also returns at once in this mode, so the hidden preview stays empty.
    if (m_bDefaultsMode) {
        m_pPreview->hide();
        m_pSetAsDefaults->hide();
        m_pUnavailable->show();
    }
    m_bLive = true;
}

// Each activation rebuilds the list from the working document, selects the first row and
// recomputes the preview. m_bLive is set again because hideEvent clears it.
bool COptionsPercentageDlg::OnSetActive()
{
    if (!IsInitialized())
        OnInitDialog();
    m_bLive = true;
    Refill();
    if (m_pList->GetItemCount() > 0)
        ListCtrlSelectItem(m_pList, 0, true);
    UpdateToolbar();
    RefreshPreview();
    return true;
}

// The open cell editor is closed first so its pending edit reaches the working document before the
// rate is validated.
bool COptionsPercentageDlg::OnKillActive()
{
    EndCellEdit();
    return UpdateData(true);
}

// Before initialization there is nothing to validate, so the result is true. With save false, only
// the record's rate is pushed into the field.
bool COptionsPercentageDlg::UpdateData(bool save)
{
    if (!IsInitialized())
        return true;
    if (!save) {
        m_pVat->setText(FormatNumber(m_lines.m_dVat, 10));
        return true;
    }
    const QString text = m_pVat->text();
    // The parsed value is used only after IsNumberText has accepted the text.
    const double vat = ParseNumber(text);
    if (!IsNumberText(text)) {
        VelmMessageBox(kIdsEnterNumber, MB_ICONWARNING);
        m_pVat->setFocus();
        return false;
    }
    // Bounds are inclusive: 100 is accepted, while 100.5 and -1 are refused.
    if (vat < 0 || vat > 100) {
        VelmMessageBox(LoadString(kIdsEnterNumberInRange).arg(0).arg(100), MB_ICONWARNING);
        m_pVat->setFocus();
        return false;
    }
    // The list writes straight into the working document: the record
    // takes it from there. The working document has no subcontractors, so
    // their own-work marks and budgets are kept across the reload.
    const auto own = m_lines.m_mapOwn;
    const auto budgets = m_lines.m_mapBudget;
    // Reloading from the working document picks up every edit made in the list.
    m_lines.Load(*m_pWorking, false);
    m_lines.m_mapOwn = own;
    m_lines.m_mapBudget = budgets;
    m_lines.m_dVat = vat;
    // The combo is read after the reload so the chosen mode overrides what the reload brought.
    m_lines.ReadVatModeCombo(m_pVatMode);
    m_lines.Save(*m_pWorking, false, false);
    m_income = m_pWorking->child("data_file").child("general").child("income");
    return true;
}

// List edits reach m_lines only through UpdateData(true), so this writes what the last successful
// UpdateData left in the record.
void COptionsPercentageDlg::SaveToDocument(XmlDocPtr dom, bool markModified)
{
    if (!IsInitialized() || !dom)
        return;
    m_lines.Save(*dom, markModified, false);
}

// stable_sort keeps equal orders in document order, and a missing order counts as 0.
std::vector<pugi::xml_node> COptionsPercentageDlg::SortedLines() const
{
    std::vector<pugi::xml_node> lines;
    for (pugi::xml_node child : m_income.children("percentage"))
        lines.push_back(child);
    std::stable_sort(lines.begin(), lines.end(), [](pugi::xml_node a, pugi::xml_node b) {
        return IntAttr(a, "order", 0) < IntAttr(b, "order", 0);
    });
    return lines;
}

// A row's item data is its element's id, found by a linear search over the income children. An
// out-of-range row or an unknown id gives a null node.
pugi::xml_node COptionsPercentageDlg::FindElement(int row) const
{
    if (row < 0 || row >= m_pList->GetItemCount())
        return {};
    const qint64 id = m_pList->GetItemData(row);
    for (pugi::xml_node child : m_income.children("percentage"))
        if (child.attribute("id").as_llong() == id)
            return child;
    return {};
}

// Columns 2 to 5 are the values. Other types clear the flags to 0, so switching a total row back
// to another type makes its values editable again.
void COptionsPercentageDlg::SetRowReadOnly(int row, int type)
{
    for (int column = 2; column < 6; ++column)
        m_pList->SetCellFlags(row, column, HasNoValues(type) ? kColumnReadOnly : 0);
}

// The list is rebuilt in order of the "order" attributes. Elements lacking an id or a type get no
// row.
void COptionsPercentageDlg::Refill()
{
    m_pList->DeleteAllItems();
    int row = 0;
    for (pugi::xml_node element : SortedLines()) {
        if (!element.attribute("id") || !element.attribute("type"))
            continue;
        const int type = IntAttr(element, "type", 0);
        m_pList->InsertItem(row, TypeText(type));
        m_pList->SetItemText(row, 1, XmlAttr(element, "name"));
        for (int i = 0; i < 4; ++i)
            m_pList->SetItemText(row, 2 + i, XmlAttr(element, kValueAttributes[i]));
        m_pList->SetItemData(row, element.attribute("id").as_llong());
        SetRowReadOnly(row, type);
        ++row;
    }
    NormalizeLinks();
}

// Walks the rows top-down, collecting subtotal ids as it goes. Subtotals lose both link
// attributes. For percentage and included lines, an interm of 0 or 1 is kept; any other value
// becomes 2 only if interm_id names a subtotal in a row above, else 0. Example: a line in row 3
// linked to subtotal id 7 in row 1 keeps 2; moving that subtotal below it turns the line to 0 and
// drops interm_id.
void COptionsPercentageDlg::NormalizeLinks()
{
    std::vector<int> subtotals;
    for (int row = 0; row < m_pList->GetItemCount(); ++row) {
        pugi::xml_node element = FindElement(row);
        if (!element)
            continue;
        const int type = IntAttr(element, "type", 0);
        if (type == iltSubtotal) {
            subtotals.push_back(IntAttr(element, "id", 0));
            XmlRemoveAttr(element, "interm", false);
            XmlRemoveAttr(element, "interm_id", false);
        } else if (type == iltPercentage || type == iltIncluded) {
            // A missing interm reads as 0 and is then written out explicitly as "0".
            int base = IntAttr(element, "interm", 0);
            if (base != 0 && base != 1) {
                const pugi::xml_attribute link = element.attribute("interm_id");
                const bool above =
                    link && std::find(subtotals.begin(), subtotals.end(), link.as_int()) != subtotals.end();
                base = above ? 2 : 0;
            }
            XmlSetAttr(element, "interm", QString::number(base), false);
            if (base != 2)
                XmlRemoveAttr(element, "interm_id", false);
        }
    }
}

// Null for a command that has no toolbar button.
QAction *COptionsPercentageDlg::GetToolbarAction(int command) const
{
    const auto it = m_actions.find(command);
    return it == m_actions.end() ? nullptr : it->second;
}

// Delete and copy need only a non-empty list; the move commands need exactly one selected row.
// Example: with 3 rows and row 2 selected, up is enabled but down is not, since 2 equals count -
// 1. The printed-total correction is always disabled here.
void COptionsPercentageDlg::UpdateToolbar()
{
    const int count = m_pList->GetItemCount();
    const QList<int> selected = m_pList->GetSelectedItems();
    const int row = selected.size() == 1 ? selected.front() : -1;
    bool paste = false;
    // Paste is enabled only for a readable block of this page's kind with non-empty text.
    if (const QMimeData *mime = QApplication::clipboard()->mimeData()) {
        const QString format = ClipboardFormatMimeType(kCopyPasteItemFormat);
        if (mime->hasFormat(format)) {
            const std::optional<CopyPasteBlock> block = ReadCopyPasteBlock(mime->data(format));
            paste = block && block->kind == kCopyPasteKind && !block->text.isEmpty();
        }
    }
    const std::pair<int, bool> states[] = {{kCmdNewOverheadLine, true},
                                           {kCmdDeleteOverheadLines, count > 0},
                                           {kCmdEditCopy, count > 0},
                                           {kCmdEditPaste, paste},
                                           {kCmdOverheadLineUp, row > 0 && count > 1},
                                           {kCmdOverheadLineDown, row >= 0 && count > 1 && row < count - 1},
                                           {kCmdPrintedTotalCorrection, false}};
    for (const auto &[command, enabled] : states)
        if (QAction *action = GetToolbarAction(command))
            action->setEnabled(enabled);
}

// Commands this page does not handle are ignored.
void COptionsPercentageDlg::OnCommand(int command)
{
    switch (command) {
    case kCmdNewOverheadLine:
        OnNewLine();
        break;
    case kCmdDeleteOverheadLines:
        OnDeleteLines();
        break;
    case kCmdOverheadLineUp:
        OnMoveUp();
        break;
    case kCmdOverheadLineDown:
        OnMoveDown();
        break;
    case kCmdEditCopy:
        OnCopy();
        break;
    case kCmdEditPaste:
        OnPaste();
        break;
    default:
        break;
    }
}

// The new position is just after the highest selected row, or the end of the list when nothing is
// selected: with rows 1 and 4 selected it is 5.
int COptionsPercentageDlg::InsertionPosition() const
{
    const QList<int> selected = m_pList->GetSelectedItems();
    if (!selected.isEmpty())
        return *std::max_element(selected.begin(), selected.end()) + 1;
    return m_pList->GetItemCount();
}

// Raises by `by` the order of every element at or past fromOrder, leaving a gap for inserted
// lines; it works on orders, not on rows.
void COptionsPercentageDlg::ShiftOrders(int fromOrder, int by)
{
    for (pugi::xml_node element : m_income.children("percentage")) {
        const int order = IntAttr(element, "order", 0);
        if (order >= fromOrder)
            XmlSetAttr(element, "order", QString::number(order + by), false);
    }
}

void COptionsPercentageDlg::OnNewLine()
{
    if (!IsInitialized() || !m_income)
        return;
    EndCellEdit();
    const int position = InsertionPosition();
    // The shift comes before the append, so the new element is the only one holding order
    // `position`.
    ShiftOrders(position, 1);
    pugi::xml_node element = m_income.append_child("percentage");
    XmlNoteChange(m_income);
    XmlSetAttr(element, "id", QString::number(XmlNewUniqueId(*m_pWorking)), false);
    XmlSetAttr(element, "name", LoadString(kIdsUnnamed), false);
    XmlSetAttr(element, "type", QStringLiteral("0"), false);
    XmlSetAttr(element, "order", QString::number(position), false);

    // The row is clamped to the list size so the insert stays within the list.
    const int row = std::min(position, m_pList->GetItemCount());
    m_pList->InsertItem(row, TypeText(iltPercentage));
    m_pList->SetItemText(row, 1, LoadString(kIdsUnnamed));
    m_pList->SetItemData(row, element.attribute("id").as_llong());
    SetRowReadOnly(row, iltPercentage);
    m_pList->EnsureVisible(row, false);
    ListCtrlSelectItem(m_pList, row, true);
    UpdateToolbar();
    RefreshPreview();
    // Editing starts on the name column of the new row.
    m_pList->SetEditColumn(1);
    EditCell(row, 1);
}

void COptionsPercentageDlg::OnDeleteLines()
{
    EndCellEdit();
    const QList<int> rows = m_pList->GetSelectedItems();
    if (rows.isEmpty())
        return;
    if (VelmMessageBox(rows.size() == 1 ? kIdsDeleteCurrentEntry : kIdsDeleteSelectedEntries,
                       MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Ids are collected first, because deleting rows shifts the indices that GetSelectedItems
    // returned.
    std::vector<qint64> ids;
    for (int row : rows)
        ids.push_back(m_pList->GetItemData(row));
    int lastRemoved = -1;
    // The row counter does not advance after a deletion. Survivors are renumbered to their row
    // index, so orders run 0..n-1: deleting row 1 of four gives the former rows 2 and 3 orders 1
    // and 2.
    for (int row = 0; row < m_pList->GetItemCount();) {
        const qint64 id = m_pList->GetItemData(row);
        pugi::xml_node element = FindElement(row);
        if (std::find(ids.begin(), ids.end(), id) != ids.end()) {
            if (element)
                XmlRemoveChild(m_income, element, false);
            m_pList->DeleteItem(row);
            lastRemoved = row;
            continue;
        }
        if (element)
            XmlSetAttr(element, "order", QString::number(row), false);
        ++row;
    }
    // The selection moves to the place of the last deletion, clamped to the new end: removing row
    // 3 of four selects row 2.
    if (lastRemoved >= 0 && m_pList->GetItemCount() > 0)
        ListCtrlSelectItem(m_pList, std::min(lastRemoved, m_pList->GetItemCount() - 1), true);
    // Deleting a subtotal can leave links pointing at nothing, so they are normalized again.
    NormalizeLinks();
    UpdateToolbar();
    RefreshPreview();
}

// Swaps the order attributes of the row and its neighbour, taking row indices as orders, then
// Refill re-sorts. Moving row 2 up gives it order 1 and the former row 1 order 2. Refill also
// normalizes links, so a line moved above its subtotal loses that link.
void COptionsPercentageDlg::MoveLine(int step)
{
    EndCellEdit();
    const QList<int> selected = m_pList->GetSelectedItems();
    if (selected.size() == 1) {
        const int row = selected.front();
        const int neighbour = row + step;
        pugi::xml_node element = FindElement(row);
        pugi::xml_node other = FindElement(neighbour);
        if (neighbour >= 0 && neighbour < m_pList->GetItemCount() && element && other) {
            XmlSetAttr(element, "order", QString::number(neighbour), false);
            XmlSetAttr(other, "order", QString::number(row), false);
            Refill();
            ListCtrlSelectItem(m_pList, neighbour, true);
        }
    }
    // The toolbar and preview refresh even when nothing moved.
    UpdateToolbar();
    RefreshPreview();
}

void COptionsPercentageDlg::OnMoveUp()
{
    MoveLine(-1);
}

void COptionsPercentageDlg::OnMoveDown()
{
    MoveLine(1);
}

// When an edit field has the focus, copy acts on its text instead of on rows.
void COptionsPercentageDlg::OnCopy()
{
    if (FocusInEditField(m_pList)) {
        if (auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget()))
            edit->copy();
        return;
    }
    QList<int> rows = m_pList->GetSelectedItems();
    // Rows are sorted so the block holds the lines in list order.
    std::sort(rows.begin(), rows.end());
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
    // Each selected element is serialized raw inside copy_paste_data, and the block records how
    // many were written. QClipboard takes ownership of the mime data.
    auto *mime = new QMimeData;
    mime->setData(ClipboardFormatMimeType(kCopyPasteItemFormat), MakeCopyPasteBlock(kCopyPasteKind, count, text));
    QApplication::clipboard()->setMimeData(mime);
    // Refreshed so paste becomes enabled at once.
    UpdateToolbar();
}

void COptionsPercentageDlg::OnPaste()
{
    if (FocusInEditField(m_pList)) {
        if (auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget()))
            edit->paste();
        return;
    }
    // Nothing is pasted unless the clipboard holds a block of this kind that parses as XML with at
    // least one percentage under copy_paste_data.
    if (!IsInitialized() || !m_income)
        return;
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    const QString format = ClipboardFormatMimeType(kCopyPasteItemFormat);
    if (!mime || !mime->hasFormat(format))
        return;
    const std::optional<CopyPasteBlock> block = ReadCopyPasteBlock(mime->data(format));
    if (!block || block->kind != kCopyPasteKind)
        return;
    XmlDocPtr pasted = XmlNewDocument();
    if (!XmlLoadXml(pasted.get(), block->text.toUtf8()))
        return;
    std::vector<pugi::xml_node> lines;
    for (pugi::xml_node child : pasted->child("copy_paste_data").children("percentage"))
        lines.push_back(child);
    if (lines.empty())
        return;
    CWaitCursor wait(s_busy);
    const QList<int> selected = m_pList->GetSelectedItems();
    const int reselect = selected.isEmpty() ? -1 : selected.front();
    const int position = InsertionPosition();
    // Existing orders at or past the insertion position move up by the pasted count. Example: with
    // row 3 selected, two pasted lines shift orders from 4 by 2 and take 4 and 5.
    ShiftOrders(position, int(lines.size()));
    int order = position;
    for (pugi::xml_node line : lines) {
        pugi::xml_node copy = m_income.append_copy(line);
        // Copies get fresh ids so they never share an id with an element already present. Other
        // attributes, links included, are kept, and Refill's normalization resets links that find
        // no subtotal above.
        copy.remove_attribute("id");
        copy.remove_attribute("order");
        copy.append_attribute("id") = XmlNewUniqueId(*m_pWorking);
        copy.append_attribute("order") = order++;
    }
    XmlNoteChange(m_income);
    Refill();
    RefreshPreview();
    UpdateToolbar();
    // The first previously selected row index is selected again.
    if (reselect >= 0)
        ListCtrlSelectItem(m_pList, reselect, true);
}

// Asks first, then validates the rate, then writes the record into the defaults document. Without
// a document root, it does nothing more.
void COptionsPercentageDlg::OnSetAsDefaults()
{
    if (VelmMessageBox(kIdsSaveAsDefaultsQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    if (!UpdateData(true))
        return;
    const XmlDocPtr settings = DefaultsDocument();
    pugi::xml_node root = settings ? settings->document_element() : pugi::xml_node();
    if (!root)
        return;
    // The record writes into an income element that is there.
    PlaceIncomeElement(root, true, false);
    // The corrections belong to one document.
    m_lines.Save(*settings, false, true);
    VelmMessageBox(kIdsSavedAsDefaults, MB_ICONINFORMATION);
}

// Opens the same editor an F2 key would, on the cell's current text.
void COptionsPercentageDlg::EditCell(int row, int column)
{
    OnBeginEdit(row, column, m_pList->GetItemText(row, column), kEditStartF2);
}

void COptionsPercentageDlg::EndCellEdit()
{
    // Taking the focus away makes the editor end and report through OnEditEnded, so its edit is in
    // the working document before the caller goes on.
    if (m_editor)
        m_pList->setFocus();
    // An editor that keeps the focus offscreen still ends here.
    if (m_editor)
        m_editor->clearFocus();
}

// The edit is refused for columns outside 0..5, read-only columns, rows with no element, value
// columns of subtotal and total rows, and cells with no edit rectangle.
void COptionsPercentageDlg::OnBeginEdit(int row, int column, const QString &text, int reason)
{
    if (column < 0 || column > 5 || (m_pList->GetColumnFlags(column) & kColumnReadOnly))
        return;
    pugi::xml_node element = FindElement(row);
    if (!element)
        return;
    const int type = IntAttr(element, "type", 0);
    if (column >= 2 && HasNoValues(type))
        return;
    QRect rect;
    if (!m_pList->GetEditRect(rect, row, column))
        return;
    Q_UNUSED(text);
    const int firstKey = reason == kEditStartChar ? 0 : VK_RETURN;
    // The type column gets a drop-down of the type pairs; every other column gets a plain line
    // edit.
    if (column == 0) {
        auto *editor = new CInPlaceList(m_pList->viewport(), rect, CBS_DROPDOWNLIST, kIdcOverheadLines, row, column,
                                        m_pList->GetItemText(row, column), firstKey);
        QStringList pieces;
        SplitResString(kIdsOverheadLineTypes, pieces);
        std::vector<std::pair<QString, int>> entries;
        // Even entries hold the numeric value and odd ones the text; a trailing unpaired entry is
        // ignored.
        for (qsizetype i = 0; i + 1 < pieces.size(); i += 2)
            entries.emplace_back(pieces[i + 1], pieces[i].toInt());
        // Entries are sorted by text, then by value.
        std::sort(entries.begin(), entries.end());
        for (const auto &[entryText, value] : entries)
            editor->addItem(entryText, value);
        // findData gives -1 for a type missing from the pairs, which leaves no entry selected.
        editor->setCurrentIndex(editor->findData(type));
        connect(editor, &CInPlaceList::EditEnded, this, &COptionsPercentageDlg::OnEditEnded);
        // m_editor is a QPointer, so it becomes null by itself once the editor is destroyed.
        m_editor = editor;
        editor->DropDown(true);
    } else {
        auto *editor = new CInPlaceEdit(m_pList->viewport(), rect, ES_LEFT, kIdcOverheadLines, row, column,
                                        m_pList->GetItemText(row, column), firstKey);
        connect(editor, &CInPlaceEdit::EditEnded, this, &COptionsPercentageDlg::OnEditEnded);
        m_editor = editor;
    }
}

void COptionsPercentageDlg::OnEditEnded(const InPlaceEditNotify &notify)
{
    // The editor goes once it has reported.
    m_editor = nullptr;
    // Escape discards the edit, leaving both element and cell as they were.
    if (notify.endKey == VK_ESCAPE)
        return;
    const int row = notify.item;
    pugi::xml_node element = FindElement(row);
    if (!element)
        return;
    QString cell = notify.text;
    if (notify.subItem == 0) {
        // The type is written only when the notification carries a value.
        if (notify.mask & InPlaceEditNotify::MaskParam) {
            const int type = notify.param;
            XmlSetAttr(element, "type", QString::number(type), false);
            // A line becoming a subtotal while still carrying the unnamed default is renamed to
            // the subtotal name, in both element and row.
            if (type == iltSubtotal && XmlAttr(element, "name") == LoadString(kIdsUnnamed)) {
                XmlSetAttr(element, "name", LoadString(kIdsSubtotalLineName), false);
                m_pList->SetItemText(row, 1, LoadString(kIdsSubtotalLineName));
            }
            SetRowReadOnly(row, type);
        }
        // The cell shows the text of the stored type, not the editor's text. Types change which
        // lines are subtotals, so links are normalized.
        cell = TypeText(IntAttr(element, "type", 0));
        NormalizeLinks();
    } else if (notify.subItem == 1) {
        XmlSetAttr(element, "name", notify.text, false);
        NormalizeLinks();
    } else if (notify.subItem >= 2 && notify.subItem <= 5) {
        const char *name = kValueAttributes[notify.subItem - 2];
        // An empty entry removes the attribute and blanks the cell.
        if (notify.text.trimmed().isEmpty()) {
            XmlRemoveAttr(element, name, false);
            cell.clear();
        } else {
            // An unreadable amount is 0.
            cell = FormatNumber(ParseNumber(notify.text), 10);
            // The cell shows the reformatted number that was stored, not what was typed.
            XmlSetAttr(element, name, cell, false);
        }
    } else {
        return;
    }
    RefreshPreview();
    m_pList->SetItemText(row, notify.subItem, cell);
    ListCtrlSelectItem(m_pList, row, false);
    // Tab and Return move the edit column on by one.
    if (notify.endKey == VK_TAB || notify.endKey == VK_RETURN)
        m_pList->MoveEditColumn(1);
}

// Adds one preview row per total line of the calculator. Each component column is filled only
// where m_bShow allows, while the total column is always filled. The row's item data carries its
// style bits: subtotal and before-VAT lines bold, total and works lines bold shaded, the grand
// total 11, and all others 0.
void COptionsPercentageDlg::AddTotalRows(const CEstimateCalc &calc)
{
    for (const std::unique_ptr<CTotalLine> &line : calc.GetTotalLines()) {
        const int row = m_pPreview->GetItemCount();
        m_pPreview->InsertItem(row, line->m_strCaption);
        const CCostAmounts &a = line->m_a;
        // Columns labour, materials, machinery, other: each shown only where the line covers it.
        const int components[4] = {ccLabour, ccMaterials, ccMachinery, ccOther};
        for (int i = 0; i < 4; ++i)
            if (line->m_bShow[i])
                m_pPreview->SetItemText(row, 1 + i, FormatFixed(a[components[i]], 2, m_bGrouping));
        m_pPreview->SetItemText(row, 5, FormatAmountsTotal(a, true, 2, m_bGrouping));
        int style = 0;
        switch (line->m_nKind) {
        case iltSubtotal:
        case tlkBeforeVat:
            style = kStyleBold;
            break;
        case iltTotal:
        case tlkWorks:
            style = kStyleBoldShaded;
            break;
        case tlkGrandTotal:
            style = kStyleGrandTotal;
            break;
        default:
            break;
        }
        m_pPreview->SetItemData(row, style);
    }
}

// There is no preview in defaults mode, without a calculator, before initialization, or when the
// rate is refused; UpdateData shows its message in that case. UpdateData also reloads the record
// from the working document, so the preview always reflects the list.
void COptionsPercentageDlg::RefreshPreview()
{
    if (m_bDefaultsMode || !m_pCalc || !IsInitialized() || !UpdateData(true))
        return;
    m_pPreview->DeleteAllItems();
    m_pCalc->Reset(&m_lines, CalcMode::Detailed, m_pCalc->GetFixedSumMode());
    m_pCalc->InvalidateAll(CEstimateCalc::kPlainMode);
    m_pCalc->Calculate(0);
    AddTotalRows(*m_pCalc);

    // Overheads included in the items: the grand total as the items carry it.
    m_pCalc->SetCalcMode(CalcMode::InPrices);
    m_pCalc->Calculate(0);
    if (!m_pCalc->GetTotalLines().empty()) {
        const int row = m_pPreview->GetItemCount();
        m_pPreview->InsertItem(row, LoadString(kIdsIncludedInItems));
        m_pPreview->SetItemText(row, 5, FormatAmountsTotal(m_pCalc->GetTotalLines().back()->m_a, true, 2, m_bGrouping));
        m_pPreview->SetItemData(row, kStyleGrandTotal);
    }
    m_pCalc->SetCalcMode(CalcMode::Detailed);

    // Calculate(1) runs, under its own heading row, only when the record has alternate lines.
    if (!m_lines.m_linesAlt.empty()) {
        const int row = m_pPreview->GetItemCount();
        m_pPreview->InsertItem(row, LoadString(kIdsFormalOverheads));
        m_pCalc->Calculate(1);
        AddTotalRows(*m_pCalc);
    }
    FitListColumns(m_pPreview, true);
}

bool COptionsPercentageDlg::eventFilter(QObject *watched, QEvent *event)
{
    // On leaving the VAT field, the rate is validated; the preview is recalculated only if the
    // rate changed, so leaving 19 as 19 costs nothing. The event is still passed on.
    if (watched == m_pVat && event->type() == QEvent::FocusOut && m_bLive && IsInitialized()) {
        const double before = m_lines.m_dVat;
        if (UpdateData(true) && m_lines.m_dVat != before)
            RefreshPreview();
    } else if (watched == m_pList && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The keypad modifier is masked out, so keypad Insert, Delete and arrows count the same as
        // the main keys.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        int command = 0;
        if (modifiers == Qt::NoModifier && key->key() == Qt::Key_Insert)
            command = kCmdNewOverheadLine;
        else if (modifiers == Qt::NoModifier && key->key() == Qt::Key_Delete)
            command = kCmdDeleteOverheadLines;
        else if (modifiers == Qt::AltModifier && key->key() == Qt::Key_Up)
            command = kCmdOverheadLineUp;
        else if (modifiers == Qt::AltModifier && key->key() == Qt::Key_Down)
            command = kCmdOverheadLineDown;
        else if (key->matches(QKeySequence::Copy))
            command = kCmdEditCopy;
        else if (key->matches(QKeySequence::Paste))
            command = kCmdEditPaste;
        // Handled keys are consumed so the list does not also act on them.
        if (command) {
            OnCommand(command);
            return true;
        }
    }
    return CPropertyPageVelm::eventFilter(watched, event);
}

void COptionsPercentageDlg::hideEvent(QHideEvent *event)
{
    // The sheet closes: the VAT field losing the focus now recalculates nothing.
    m_bLive = false;
    CPropertyPageVelm::hideEvent(event);
}

void COptionsPercentageDlg::resizeEvent(QResizeEvent *event)
{
    CPropertyPageVelm::resizeEvent(event);
    // Columns are refitted only when the preview has rows to measure.
    if (m_pPreview && m_pPreview->GetItemCount() > 0)
        FitListColumns(m_pPreview, true);
}
