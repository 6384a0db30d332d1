/*
 * Shows a summary's parts in a five-column list, with a header label, settings and overheads
 * buttons, and a toolbar. Each command edits the attributes of the item elements in the document's
 * DOM (order, title, file, type, interm_id). RefreshPartsList then rebuilds m_rows and the list
 * from the DOM through ReadSummaryParts and the view's part-file cache. m_rows follows the list
 * row by row and holds element handles into the DOM, so it is cleared whenever that DOM goes away.
 * CommandEnabled decides enablement for toolbar, menu, keys and frame updates, and RunCommand
 * carries the commands out. In-place edits of the title and base line are written back in
 * OnEditEnded.
 */
#include "docdialogs/VelmViewMultiple.h"

#include "core/DocumentKind.h"
#include "core/Language.h"
#include "core/XmlHelpers.h"
#include "core/gui/ComboHelpers.h"
#include "core/gui/XmlWidgets.h"
#include "document/EditScope.h"
#include "document/VelmDoc.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/common/AppHelpers.h"
#include "shell/common/CmdUI.h"
#include "shell/common/CommandRegistry.h"
#include "shell/common/FrameServices.h"
#include "shell/controls/ContextMenus.h"
#include "shell/controls/FrameInterface.h"
#include "shell/controls/ImageList.h"
#include "shell/controls/InPlaceEdit.h"
#include "shell/controls/InPlaceList.h"
#include "shell/controls/InPlaceSupport.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/controls/ListStyles.h"
#include "shell/controls/ResourceIds.h"
#include "shell/printoptions/PageSetupDlg.h"
#include "view/ViewResourceIds.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The print kind passed to the frame for every print, preview and export of this view.
constexpr int kPrintKindDocument = 0;

struct ColumnSpec
{
    unsigned heading;
    int width;
};
// Title, base line, file, location, details.
constexpr ColumnSpec kColumns[] = {
    {kIdsSummaryColumns + 0, 200}, {kIdsSummaryColumns + 4, 140}, {kIdsSummaryColumns + 2, 100},
    {kIdsSummaryColumns + 3, 150}, {kIdsSummaryColumns + 1, 100},
};

// Empty until SetPartFileChooser installs a function, which tests use to replace the file dialog.
PartFileChooser &Chooser()
{
    static PartFileChooser chooser;
    return chooser;
}

// An installed chooser takes precedence over the dialog. Otherwise a non-native dialog picks one
// existing file. A cancel or an empty selection gives empty text, which every caller takes as
// nothing chosen.
QString ChoosePartFile(QWidget *parent)
{
    if (Chooser())
        return Chooser()(parent);
    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QtFileFilter(LoadString(kIdsEstimateFilesFilter)));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace

void SetPartFileChooser(PartFileChooser chooser)
{
    Chooser() = std::move(chooser);
}

CVelmViewMultiple::CVelmViewMultiple(QWidget *parent) : CDocView(parent)
{
    m_pHeader = new QLabel(this);
    m_pHeader->setObjectName(QString::number(kHeaderLabelId));
    m_pHeader->setTextFormat(Qt::PlainText);
    // A long header takes a second line rather than losing its end.
    m_pHeader->setWordWrap(true);

    auto *settings = new QPushButton(LoadString(kIdsFormSummaryView + 1), this);
    settings->setObjectName(QString::number(kSettingsButtonId));
    settings->setAutoDefault(false);
    // The buttons call RunCommand directly; CommandEnabled always answers true for both.
    connect(settings, &QPushButton::clicked, this, [this] { RunCommand(kSettingsButtonId); });
    m_pSettings = settings;
    auto *overheads = new QPushButton(LoadString(kIdsFormSummaryView + 2), this);
    overheads->setObjectName(QString::number(kOverheadsButtonId));
    overheads->setAutoDefault(false);
    connect(overheads, &QPushButton::clicked, this, [this] { RunCommand(kOverheadsButtonId); });

    auto *caption = new QLabel(LoadString(kIdsFormSummaryView + 3), this);
    caption->setObjectName(QString::number(kCaptionId));

    m_pList = new CListCtrlEx(this);
    m_pList->setObjectName(QString::number(kListId));
    caption->setBuddy(m_pList);
    m_pList->installEventFilter(this);
    connect(m_pList, &CListCtrlExHelper::BeginLabelEdit, this, &CVelmViewMultiple::OnBeginEdit);
    // List commands, toolbar actions and keys all check CommandEnabled first, so triggering a
    // disabled command does nothing.
    connect(m_pList, &CListCtrlEx::CommandTriggered, this, [this](int command) {
        if (CommandEnabled(command).value_or(false))
            RunCommand(command);
    });
    // Only these four menu commands get their state from the view before the menu shows.
    connect(m_pList, &CListCtrlEx::ContextMenuAboutToShow, this, [this](int, QMenu *menu) {
        for (int command : {kCmdAddPart, kCmdOpenPart, kCmdLocatePart, kCmdDetachPart})
            if (QAction *action = FindMenuCommand(menu, command))
                action->setEnabled(CommandEnabled(command).value_or(false));
    });

    m_pToolbar = new QToolBar(this);
    m_pToolbar->setObjectName(QString::number(kIdToolbarSummaryParts));
    m_pToolbar->setIconSize(QSize(16, 15));
    // A command of 0 marks a separator. Each action's object name is its command id, which
    // UpdateToolbar reads back with toInt.
    for (int command : ToolbarButtons(kIdToolbarSummaryParts)) {
        if (command == 0) {
            m_pToolbar->addSeparator();
            continue;
        }
        QAction *action = m_pToolbar->addAction(ToolbarCommandImage(kIdToolbarSummaryParts, command), QString());
        action->setObjectName(QString::number(command));
        action->setToolTip(LoadString(unsigned(command)).left(79));
        action->setStatusTip(LoadString(unsigned(command)));
        connect(action, &QAction::triggered, this, [this, command] {
            if (CommandEnabled(command).value_or(false))
                RunCommand(command);
        });
    }
    // The keys of moving, on the list.
    for (const auto &[command, keys] : {std::pair{kCmdCostRecordUpKey, QKeySequence(Qt::ALT | Qt::Key_Up)},
                                        std::pair{kCmdCostRecordDownKey, QKeySequence(Qt::ALT | Qt::Key_Down)}}) {
        auto *action = new QAction(m_pList);
        action->setObjectName(QStringLiteral("key%1").arg(command));
        action->setShortcut(keys);
        // With this context, Alt+Up and Alt+Down act only while focus is in the list or its
        // children.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(action, &QAction::triggered, this, [this, command = command] {
            if (CommandEnabled(command).value_or(false))
                RunCommand(command);
        });
        m_pList->addAction(action);
    }

    auto *top = new QHBoxLayout;
    top->addWidget(m_pHeader, 1);
    top->addWidget(settings);
    top->addWidget(overheads);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(caption);
    layout->addWidget(m_pList, 1);
    layout->addWidget(m_pToolbar);
    setMinimumSize(360, 200);
}

CVelmViewMultiple::~CVelmViewMultiple()
{
    // The rows hold references into the document's DOM.
    m_rows.clear();
}

// m_bInitialized is set before the base call. From then on OnUpdate fills the list; before it,
// OnUpdate does nothing.
void CVelmViewMultiple::OnInitialUpdate()
{
    m_pList->SetListStyle(LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP,
                          LVS_REPORT | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER);
    m_pList->setAlternatingRowColors(true);
    m_pList->EnableClickSort(false);
    m_images = std::make_unique<CImageList>(16, 16);
    m_images->AddStrip(LoadBitmapResource(kIdbSummaryParts), QColor(255, 0, 255));
    m_pList->SetImageList(m_images.get(), LVSIL_SMALL);
    m_pList->SetLayoutId(kListPersistence);
    for (int column = 0; column < int(std::size(kColumns)); ++column)
        m_pList->InsertColumn(column, LoadString(kColumns[column].heading), LVCFMT_LEFT, kColumns[column].width);
    // Columns 2 to 4 are read-only here, and OnBeginEdit also accepts only columns 0 and 1.
    m_pList->SetColumnFlags(2, kColumnReadOnly);
    m_pList->SetColumnFlags(3, kColumnReadOnly);
    m_pList->SetColumnFlags(4, kColumnReadOnly);
    m_pList->SetEmptyText(kIdsCostRecordsEmpty);
    m_pList->SetContextMenu(kIdMenuSummaryParts);
    QFont inputFont;
    int specialFont = 0;
    CreateInputFont(inputFont, specialFont);
    if (specialFont)
        m_pList->setFont(inputFont);
    // Every selection change re-evaluates the toolbar, since most commands depend on the
    // selection.
    connect(m_pList->selectionModel(), &QItemSelectionModel::selectionChanged, this, &CVelmViewMultiple::UpdateToolbar);
    m_bInitialized = true;
    CDocView::OnInitialUpdate();
}

void CVelmViewMultiple::OnUpdate(const void *, qintptr)
{
    if (!m_bInitialized)
        return;
    UpdateHeaderLabel();
    RefreshPartsList();
}

void CVelmViewMultiple::OnDomReplaced()
{
    // Every element the rows held is gone with the old DOM.
    m_rows.clear();
    CDocView::OnDomReplaced();
}

QWidget *CVelmViewMultiple::GetFocusControl()
{
    return m_pList;
}

// A null node, returned when there is no document or DOM, makes every command that edits parts do
// nothing.
pugi::xml_node CVelmViewMultiple::Root() const
{
    CVelmDoc *doc = GetDocument();
    if (!doc || !doc->GetDom())
        return {};
    return doc->GetDom()->child("data_file");
}

const CSummaryPartRow *CVelmViewMultiple::GetPartRow(int row) const
{
    return row >= 0 && row < int(m_rows.size()) ? &m_rows[size_t(row)] : nullptr;
}

// --- the list ---------------------------------------------------------------

void CVelmViewMultiple::RefreshPartsList()
{
    // The wait cursor covers the reading of part files from disk during the rebuild.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    FillRows(ReadSummaryParts(Root(), m_cache));
    QGuiApplication::restoreOverrideCursor();
    UpdateToolbar();
}

// The rows arrive already ordered. Each list row stores its element's order as item data. Header
// rows leave columns 1 to 3 empty, and the list scrolls to its last row.
void CVelmViewMultiple::FillRows(const std::vector<CSummaryPartDisplay> &rows)
{
    m_rows.clear();
    m_pList->DeleteAllItems();
    m_rows.reserve(rows.size());
    for (const CSummaryPartDisplay &display : rows) {
        const int row = m_pList->InsertItem(m_pList->GetItemCount(), display.title, display.image);
        m_pList->SetItemData(row, display.row.order);
        if (!display.row.header) {
            m_pList->SetItemText(row, 1, display.baseCaption);
            m_pList->SetItemText(row, 2, display.fileName);
            m_pList->SetItemText(row, 3, display.folder);
        }
        m_pList->SetItemText(row, 4, display.description);
        m_rows.push_back(display.row);
    }
    if (!m_rows.empty())
        m_pList->EnsureVisible(int(m_rows.size()) - 1, false);
}

// root.root() is the document node, where the header is read from. With no root the header is
// empty, and the label shows the format with empty pieces.
void CVelmViewMultiple::UpdateHeaderLabel()
{
    CDocumentHeader header;
    if (const pugi::xml_node root = Root())
        header.Load(root.root());
    m_pHeader->setText(SummaryHeaderText(header));
    m_pHeader->repaint();
}

// Out-of-range rows are ignored, which keeps callers safe after a refresh has shrunk the list.
void CVelmViewMultiple::SelectRow(int row)
{
    if (row < 0 || row >= m_pList->GetItemCount())
        return;
    m_pList->setFocus();
    ListCtrlSelectItem(m_pList, row, true);
    UpdateToolbar();
}

void CVelmViewMultiple::UpdateToolbar()
{
    for (QAction *action : m_pToolbar->actions())
        if (!action->isSeparator())
            action->setEnabled(CommandEnabled(action->objectName().toInt()).value_or(false));
}

// --- commands ---------------------------------------------------------------

std::optional<bool> CVelmViewMultiple::CommandEnabled(int command) const
{
    // nullopt marks a command the view does not handle, which lets OnCmdMsg return false. For a
    // move up with 3 rows, selection {0} gives false and {2} gives true. For a move down, {2}
    // gives false because 3 < 3 fails.
    const int rows = m_pList->GetItemCount();
    const QList<int> selected = m_pList->GetSelectedItems();
    switch (command) {
    case kCmdAddPart:
    case kCmdAddPartHeader:
    case kOverheadsButtonId:
    case kSettingsButtonId:
    case kCmdExportEstimate:
    case kCmdFilePrint:
    case kCmdPrintEstimate:
    case kCmdFilePrintPreview:
    case kCmdPreviewEstimate:
    case kCmdFilePageSetup:
        return true;
    case kCmdPartUp:
    case kCmdCostRecordUpKey:
        return selected.size() == 1 && rows > 1 && selected.first() > 0;
    case kCmdPartDown:
    case kCmdCostRecordDownKey:
        return selected.size() == 1 && rows > 1 && selected.first() + 1 < rows;
    case kCmdDetachPart:
        return rows > 0 && !selected.isEmpty();
    // Headers have kind 0, so they cannot be opened; nor can parts whose cached type is 0.
    case kCmdOpenPart: {
        const CSummaryPartRow *row = selected.size() == 1 ? GetPartRow(selected.first()) : nullptr;
        return row && row->kind != 0;
    }
    case kCmdLocatePart:
        return rows > 0 && selected.size() == 1;
    default:
        return std::nullopt;
    }
}

// Returns true for every command the view handles, even when the action stops early.
bool CVelmViewMultiple::RunCommand(int command)
{
    switch (command) {
    case kCmdAddPart:
        AddPart(false);
        return true;
    case kCmdAddPartHeader:
        AddPart(true);
        return true;
    case kCmdPartUp:
    case kCmdCostRecordUpKey:
        MovePart(-1);
        return true;
    case kCmdPartDown:
    case kCmdCostRecordDownKey:
        MovePart(1);
        return true;
    case kCmdDetachPart:
        DetachParts();
        return true;
    case kCmdOpenPart:
        OpenPart();
        return true;
    case kCmdLocatePart:
        LocatePart();
        return true;
    case kOverheadsButtonId:
        OnOverheads();
        return true;
    case kSettingsButtonId:
        OnGeneralSettings();
        return true;
    case kCmdFilePrint:
    case kCmdPrintEstimate:
        // UpdateData(true) must succeed before the frame prints. Focus returns to the list either
        // way.
        if (UpdateData(true))
            FrameServices().PrintReportView(kPrintKindDocument, nullptr, 0);
        m_pList->setFocus();
        return true;
    case kCmdFilePrintPreview:
    case kCmdPreviewEstimate:
        if (UpdateData(true))
            FrameServices().PreviewReportView(kPrintKindDocument, nullptr, 0);
        m_pList->setFocus();
        return true;
    case kCmdExportEstimate:
        if (UpdateData(true))
            FrameServices().ExportReportHtml(kPrintKindDocument, nullptr, 0);
        m_pList->setFocus();
        return true;
    case kCmdFilePageSetup:
        if (CVelmDoc *doc = GetDocument(); doc && doc->GetDom())
            PageSetupForDocument(doc->GetDom()->document_element(), this);
        return true;
    default:
        return false;
    }
}

// Without ui the call is an execution: the command runs when the view handles it. With ui only the
// enabled state is reported.
bool CVelmViewMultiple::OnCmdMsg(int command, CCmdUI *ui)
{
    if (!ui)
        return CommandEnabled(command).has_value() && RunCommand(command);
    const std::optional<bool> enabled = CommandEnabled(command);
    if (!enabled)
        return false;
    ui->Enable(*enabled);
    return true;
}

// Each row-changing command calls this first, so an open in-place editor loses focus before the
// rows it refers to are rebuilt.
void CVelmViewMultiple::EndCellEdit()
{
    if (m_editor)
        m_pList->setFocus();
}

// A file part must be of an addable kind, while a header needs no file. The new item goes after
// the highest selected row, or at the end when nothing is selected. In an empty list, last and p
// are -1 and the new order is 0.
void CVelmViewMultiple::AddPart(bool header)
{
    EndCellEdit();
    CVelmDoc *doc = GetDocument();
    pugi::xml_node root = Root();
    if (!doc || !root)
        return;
    QString path;
    int kind = 0;
    if (!header) {
        path = ChoosePartFile(this);
        if (path.isEmpty())
            return;
        kind = ProbeDocumentKind(path);
        if (!IsAddablePartKind(kind)) {
            VelmMessageBox(kIdsWrongPartKind, MB_OK | MB_ICONWARNING);
            return;
        }
    }
    const pugi::xml_node element = XmlCreateElement(root, "item", QString(), true, true);
    if (!element)
        return;
    const QList<int> selected = m_pList->GetSelectedItems();
    const int last = int(m_rows.size()) - 1;
    const int p = selected.isEmpty() ? last : *std::max_element(selected.begin(), selected.end());
    // Rows after p move one place down. For example, with rows 0 to 3 and selection {1}, rows 3
    // and 2 get orders 4 and 3, and the new item takes order 2.
    for (int row = last; row > p; --row) {
        m_rows[size_t(row)].order = row + 1;
        XmlSetAttr(m_rows[size_t(row)].element, "order", QString::number(row + 1), true);
    }
    // A header's title names an object or summary estimate, depending on the document. A file part
    // replaces it with the composed title when its file loads.
    QString title = DividingHeaderTitle(doc->IsObjectDocument() || GetDocumentKind(root.root()) == dkObject);
    if (!header) {
        pugi::xml_document part;
        if (XmlLoadFile(path, &part)) {
            CDocumentHeader partHeader;
            partHeader.Load(part);
            title = ComposePartTitle(partHeader);
        }
    }
    XmlSetAttr(element, "title", title, true);
    XmlSetAttr(element, "order", QString::number(p + 1), true);
    if (!header) {
        XmlSetAttr(element, "file", path, true);
        XmlSetAttr(element, "type", QString::number(kind), true);
    }
    // After the refresh the new item is row p+1, and its title cell opens for editing.
    RefreshPartsList();
    SelectRow(p + 1);
    m_pList->SetEditColumn(0);
    EditCell(p + 1, 0);
}

void CVelmViewMultiple::SwapPartOrder(int first, int second)
{
    // Only the order values are swapped, not the elements; the refresh then shows the rows in
    // their new order. An index out of range does nothing.
    CSummaryPartRow *a = first >= 0 && first < int(m_rows.size()) ? &m_rows[size_t(first)] : nullptr;
    CSummaryPartRow *b = second >= 0 && second < int(m_rows.size()) ? &m_rows[size_t(second)] : nullptr;
    if (!a || !b)
        return;
    std::swap(a->order, b->order);
    XmlSetAttr(a->element, "order", QString::number(a->order), true);
    XmlSetAttr(b->element, "order", QString::number(b->order), true);
}

void CVelmViewMultiple::MovePart(int step)
{
    EndCellEdit();
    const QList<int> selected = m_pList->GetSelectedItems();
    if (selected.size() != 1)
        return;
    // For example, row 2 with step -1 swaps orders 2 and 1, and row 1 is selected after the
    // refresh.
    const int row = selected.first(), neighbour = row + step;
    if (neighbour < 0 || neighbour >= int(m_rows.size()))
        return;
    SwapPartOrder(row, neighbour);
    RefreshPartsList();
    SelectRow(neighbour);
}

void CVelmViewMultiple::DetachParts()
{
    EndCellEdit();
    const QList<int> selected = m_pList->GetSelectedItems();
    if (selected.isEmpty())
        return;
    const unsigned question = selected.size() == 1 ? kIdsDeleteCurrentEntry : kIdsDeleteSelectedEntries;
    if (VelmMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    int lastRemoved = -1;
    int index = 0;
    // Remaining rows are renumbered from 0 in row order. With rows 0 to 4 and selection {1, 3},
    // rows 2 and 4 get orders 1 and 2, and lastRemoved ends at 2. That selects the row after the
    // last removed one, or the last row.
    for (size_t row = 0; row < m_rows.size(); ++row) {
        CSummaryPartRow &part = m_rows[row];
        if (selected.contains(int(row))) {
            // The part's file stays; only the summary forgets it.
            if (!XmlRemoveChild(part.element.parent(), part.element, true))
                break;
            part.element = pugi::xml_node();
            lastRemoved = index;
            continue;
        }
        if (part.order != index) {
            part.order = index;
            XmlSetAttr(part.element, "order", QString::number(index), true);
        }
        ++index;
    }
    RefreshPartsList();
    // With no rows left, focus goes to the settings button, since the list has nothing to select.
    if (m_pList->GetItemCount() == 0) {
        m_pSettings->setFocus();
        return;
    }
    SelectRow(std::min(std::max(lastRemoved, 0), m_pList->GetItemCount() - 1));
}

// Points an existing file part at another file and keeps its title and base line. Headers and
// object-estimate files are refused.
void CVelmViewMultiple::LocatePart()
{
    EndCellEdit();
    const QList<int> selected = m_pList->GetSelectedItems();
    if (selected.size() != 1)
        return;
    const int row = selected.first();
    const CSummaryPartRow *part = GetPartRow(row);
    if (!part || part->header)
        return;
    const QString path = ChoosePartFile(this);
    if (path.isEmpty())
        return;
    const int kind = ProbeDocumentKind(path);
    if (!IsLocatablePartKind(kind)) {
        VelmMessageBox(kIdsWrongPartKind, MB_OK | MB_ICONWARNING);
        return;
    }
    XmlSetAttr(part->element, "file", path, true);
    XmlSetAttr(part->element, "type", QString::number(kind), true);
    RefreshPartsList();
    SelectRow(row);
}

void CVelmViewMultiple::OpenPart()
{
    const QList<int> selected = m_pList->GetSelectedItems();
    const CSummaryPartRow *part = selected.size() == 1 ? GetPartRow(selected.first()) : nullptr;
    if (!part || part->header)
        return;
    // Estimates and simple documents open with the estimate template, object estimates with the
    // summary template; any other kind is not opened.
    const int templateId = IsLocatablePartKind(part->kind) ? kIdrEstimate : part->kind == dkObject ? kIdrSummary : 0;
    IVelmFrame *frame = VelmFrame();
    if (!templateId || !frame)
        return;
    frame->OpenTemplateDocument(templateId, part->path);
}

void CVelmViewMultiple::OnOverheads()
{
    CVelmDoc *doc = GetDocument();
    // Current edits must pass UpdateData(true) first. Only result code 1 with a write function
    // changes the document, within an edit scope recorded as uaOverheads.
    if (!UpdateData(true) || !doc)
        return;
    // The page over the summary's own lines, without a calculator: on OK
    // they go into the document as one step.
    CCommandContext context;
    context.window = this;
    context.view = this;
    context.document = doc;
    const std::optional<CCommandResult> page = Commands().Run(kOverheadsButtonId, context);
    if (page && page->code == 1 && page->write) {
        CEditScope scope(*doc, uaOverheads);
        page->write();
        scope.Commit();
    }
    m_pList->setFocus();
}

void CVelmViewMultiple::OnGeneralSettings()
{
    EndCellEdit();
    CVelmDoc *doc = GetDocument();
    if (!UpdateData(true) || !doc)
        return;
    // The header label is rebuilt from the DOM after the settings sheet closes.
    FrameServices().RunSettingsSheet(kIdsDocumentSettingsCaption, doc, 0);
    UpdateHeaderLabel();
    m_pList->setFocus();
}

// --- in-place editing ----------------------------------------------------------

void CVelmViewMultiple::EditCell(int row, int column)
{
    BeginListCellEdit(m_pList, row, column);
}

void CVelmViewMultiple::OnBeginEdit(int row, int column, const QString &text, int reason)
{
    const CSummaryPartRow *part = GetPartRow(row);
    // Only the title and the base line can be edited, and headers have no base line.
    if (!part || column < 0 || column > 1 || (column == 1 && part->header))
        return;
    QRect rect;
    if (!m_pList->GetEditRect(rect, row, column))
        return;
    // A start by a typed character passes 0 as the first key; any other start passes VK_RETURN.
    const int firstKey = reason == kEditStartChar ? 0 : VK_RETURN;
    if (column == 0) {
        auto *editor = new CInPlaceEdit(m_pList->viewport(), rect, ES_LEFT, kListId, row, column, text, firstKey);
        connect(editor, &CInPlaceEdit::EditEnded, this, &CVelmViewMultiple::OnEditEnded);
        m_editor = editor;
        return;
    }
    auto *editor = new CInPlaceList(m_pList->viewport(), rect, CBS_DROPDOWNLIST, kListId, row, column, text, firstKey);
    // A missing interm_id reads as 0, which selects the total entry. An id matching no choice
    // leaves index -1, with no entry selected.
    const int current = XmlAttr(part->element, "interm_id").toInt();
    int select = -1;
    // A part file changed since the list was built is read again.
    for (const auto &[id, name] : BaseLineChoices(m_cache.Get(part->path))) {
        editor->addItem(name, id);
        if (id == current && select < 0)
            select = editor->count() - 1;
    }
    editor->setCurrentIndex(select);
    connect(editor, &CInPlaceList::EditEnded, this, &CVelmViewMultiple::OnEditEnded);
    m_editor = editor;
    editor->DropDown(true);
}

void CVelmViewMultiple::OnEditEnded(const InPlaceEditNotify &notify)
{
    m_editor = nullptr;
    // Escape discards the edit and leaves the DOM unchanged.
    if (notify.endKey == VK_ESCAPE)
        return;
    const CSummaryPartRow *part = GetPartRow(notify.item);
    if (!part || !part->element)
        return;
    if (notify.subItem == 0) {
        XmlSetAttr(part->element, "title", notify.text, true);
    } else if (notify.subItem == 1) {
        // The chosen id comes from param only when the mask carries it. Otherwise, or when it is
        // 0, interm_id is removed, which means the total base.
        const int chosen = (notify.mask & InPlaceEditNotify::MaskParam) ? notify.param : 0;
        XmlRemoveAttr(part->element, "interm_id", true);
        if (chosen != 0)
            XmlSetAttr(part->element, "interm_id", QString::number(chosen), true);
    } else {
        return;
    }
    // The cell is updated in place without a refresh, since only this row's text changed.
    m_pList->SetItemText(notify.item, notify.subItem, notify.text);
    ListCtrlSelectItem(m_pList, notify.item, true);
}

bool CVelmViewMultiple::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pList && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Delete without modifiers detaches the selected parts when allowed. The key is consumed
        // even when detaching is disabled.
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            if (CommandEnabled(kCmdDetachPart).value_or(false))
                DetachParts();
            return true;
        }
    }
    return CDocView::eventFilter(watched, event);
}
