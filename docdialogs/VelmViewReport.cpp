/*
 * Builds and runs the report document's form: a scenario combo box, a report period of two dates,
 * a list of the estimate files the report covers, and a toolbar of file commands. The rows live in
 * m_rows, read from the document's DOM by ReadReportFiles. Adding, moving, detaching and
 * relocating change the DOM and m_rows through the ReportFileList helpers, then refill the list
 * with FillList and reselect with SelectRow, which also refreshes the toolbar. OnCmdMsg serves
 * both roles: with a CCmdUI it only reports enablement, which UpdateToolbar uses, and without one
 * it runs the command. Nothing is filled until OnInitialUpdate sets m_initialised.
 */
#include "docdialogs/VelmViewReport.h"

#include "core/DocumentKind.h"
#include "core/GlobalSettings.h"
#include "core/Language.h"
#include "core/XmlHelpers.h"
#include "core/gui/XmlWidgets.h"
#include "docdialogs/DocDialogIds.h"
#include "document/VelmDoc.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "print/ProgramReportEngine.h"
#include "shell/common/AppHelpers.h"
#include "shell/common/CmdUI.h"
#include "shell/common/FrameServices.h"
#include "shell/controls/FrameInterface.h"
#include "shell/controls/InPlaceEdit.h"
#include "shell/controls/InPlaceSupport.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/controls/ListStyles.h"
#include "shell/controls/ResourceIds.h"
#include "view/ViewResourceIds.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The print kind given to the report engine's Initialize and to the frame's print, preview and
// export services, so the scenarios listed and the report produced belong to the same kind.
constexpr int kPrintKindReportDocument = 500;

// A function-local static, so SetFileChooser can replace the dialog for every report view at any
// time; the default is a non-native open dialog filtered to estimate files, which returns an empty
// string on cancel.
CVelmViewReport::Chooser &FileChooser()
{
    static CVelmViewReport::Chooser chooser = [](QWidget *parent) {
        const QString filter = QtFileFilter(LoadString(kIdsEstimateFilesFilter));
        return QFileDialog::getOpenFileName(parent, QString(), QString(), filter, nullptr,
                                            QFileDialog::DontUseNativeDialog);
    };
    return chooser;
}

// The same pattern for folders; ShowDirsOnly keeps files out of the dialog, and cancel yields an
// empty string.
CVelmViewReport::Chooser &FolderChooser()
{
    static CVelmViewReport::Chooser chooser = [](QWidget *parent) {
        return QFileDialog::getExistingDirectory(parent, QString(), QString(), QFileDialog::ShowDirsOnly);
    };
    return chooser;
}

// The form's texts are consecutive string ids from kIdsFormReportView: indexes 0 to 5 label the
// form's controls and 6 to 12 are the toolbar tips listed in kToolButtons.
QString FormText(int index)
{
    return LoadString(kIdsFormReportView + unsigned(index));
}

// Only these two kinds are accepted as report files, when a file is added or located and again
// before one is opened.
bool IsEstimateKind(int kind)
{
    return kind == dkEstimate || kind == dkSimple;
}

// Toolbar 247: the command and the index of its tip among the form's texts.
struct ToolButton
{
    int command;
    int tip;
};
// A command of 0 marks a separator; separators get no numeric object name, so UpdateToolbar skips
// them.
constexpr ToolButton kToolButtons[] = {{kCmdAddPart, 6},      {kCmdAddReportFolder, 7}, {0, 0}, {kCmdDetachPart, 8},
                                       {kCmdReportFileUp, 9}, {kCmdReportFileDown, 10}, {0, 0}, {kCmdOpenPart, 11},
                                       {kCmdLocatePart, 12}};

} // namespace

// Replaces the shared chooser for every report view; callers treat an empty result as a cancel.
void CVelmViewReport::SetFileChooser(Chooser chooser)
{
    FileChooser() = std::move(chooser);
}

void CVelmViewReport::SetFolderChooser(Chooser chooser)
{
    FolderChooser() = std::move(chooser);
}

// Each widget's object name is its numeric control id, and each toolbar action's is its command
// id.
CVelmViewReport::CVelmViewReport(QWidget *parent) : CDocView(parent)
{
    setObjectName(QString::number(kIdFormReportView));
    auto *layout = new QVBoxLayout(this);

    auto *top = new QHBoxLayout;
    auto *label = new QLabel(FormText(0), this);
    label->setObjectName(QString::number(kIdcReportScenarioLabel));
    m_pScenarios = new QComboBox(this);
    m_pScenarios->setObjectName(QString::number(kIdcReportScenarios));
    m_pScenarios->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    label->setBuddy(m_pScenarios);
    auto *options = new QPushButton(FormText(1), this);
    options->setObjectName(QString::number(kIdcReportOptions));
    connect(options, &QPushButton::clicked, this, &CVelmViewReport::OnReportOptions);
    top->addWidget(label);
    top->addWidget(m_pScenarios, 1);
    top->addWidget(options);
    layout->addLayout(top);

    auto *period = new QGroupBox(FormText(2), this);
    period->setObjectName(QString::number(kIdcReportPeriod));
    auto *periodLayout = new QHBoxLayout(period);
    m_pFrom = new QDateEdit(QDate::currentDate(), period);
    m_pFrom->setObjectName(QString::number(kIdcReportFrom));
    m_pFrom->setCalendarPopup(true);
    m_pTo = new QDateEdit(QDate::currentDate(), period);
    m_pTo->setObjectName(QString::number(kIdcReportTo));
    m_pTo->setCalendarPopup(true);
    periodLayout->addWidget(new QLabel(FormText(3), period));
    periodLayout->addWidget(m_pFrom);
    periodLayout->addWidget(new QLabel(FormText(4), period));
    periodLayout->addWidget(m_pTo);
    periodLayout->addStretch(1);
    layout->addWidget(period);

    auto *caption = new QLabel(FormText(5), this);
    caption->setObjectName(QString::number(kIdcReportFilesCaption));
    layout->addWidget(caption);

    m_pList = new CListCtrlEx(this);
    m_pList->setObjectName(QString::number(kIdcReportFiles));
    caption->setBuddy(m_pList);
    // Full-row selection with draggable headers, report mode, and the selection kept visible when
    // the list loses focus.
    m_pList->SetListStyle(LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP, LVS_REPORT | LVS_SHOWSELALWAYS);
    m_pList->SetLayoutId(kReportFilesLayout);
    m_pList->SetEmptyText(kIdsCostRecordsEmpty);
    m_pList->SetContextMenu(kIdMenuReportFiles);
    // Widths of the name, file-name and folder columns; columns 1 and 2 are marked read-only
    // because FillList derives them from the path, leaving only the name column to in-place
    // editing.
    static const int kWidths[] = {300, 100, 150};
    for (int c = 0; c < 3; ++c)
        m_pList->InsertColumn(c, LoadString(kIdsReportFileColumns + unsigned(c)), LVCFMT_LEFT, kWidths[c]);
    m_pList->SetColumnFlags(1, kColumnReadOnly);
    m_pList->SetColumnFlags(2, kColumnReadOnly);
    // CreateInputFont reports through specialFont whether a distinct input font is configured;
    // only then does the list use it.
    QFont inputFont;
    int specialFont = 0;
    CreateInputFont(inputFont, specialFont);
    if (specialFont)
        m_pList->setFont(inputFont);
    // The filter sees Delete and Alt+Up/Down on the list before the list itself handles them.
    m_pList->installEventFilter(this);
    connect(m_pList, &CListCtrlExHelper::BeginLabelEdit, this, &CVelmViewReport::OnBeginEdit);
    // Context-menu and list commands go through OnCmdMsg with no CCmdUI, so they run instead of
    // only reporting enablement.
    connect(m_pList, &CListCtrlEx::CommandTriggered, this, [this](int command) { OnCmdMsg(command, nullptr); });
    connect(m_pList, &CListCtrlExHelper::ItemStateChanged, this, [this] { UpdateToolbar(); });
    layout->addWidget(m_pList, 1);

    m_pToolbar = new QToolBar(this);
    m_pToolbar->setObjectName(QString::number(kIdToolbarReportFiles));
    for (const ToolButton &button : kToolButtons) {
        if (!button.command) {
            m_pToolbar->addSeparator();
            continue;
        }
        // Tips are cut to 79 characters; the button text drops '&' mnemonics and everything from
        // the first tab, so a tip "&Add file\tIns" shows "Add file" while the tooltip keeps the
        // full text.
        const QString tip = FormText(button.tip).left(79);
        QAction *action = m_pToolbar->addAction(QString(tip).remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0));
        action->setObjectName(QString::number(button.command));
        action->setToolTip(tip);
        connect(action, &QAction::triggered, this, [this, command = button.command] { OnCmdMsg(command, nullptr); });
    }
    layout->addWidget(m_pToolbar);
}

CVelmViewReport::~CVelmViewReport() = default;

// The flag is set before filling, and from then on OnUpdate and OnDomReplaced refill the list;
// before it they do nothing.
void CVelmViewReport::OnInitialUpdate()
{
    CDocView::OnInitialUpdate();
    m_initialised = true;
    FillScenarios();
    FillList();
}

void CVelmViewReport::OnUpdate(const void *sender, qintptr hint)
{
    Q_UNUSED(sender);
    Q_UNUSED(hint);
    if (m_initialised)
        FillList();
}

void CVelmViewReport::OnDomReplaced()
{
    // Undo and reload give a new DOM: the rows' elements are gone.
    m_rows.clear();
    if (m_initialised)
        FillList();
}

QWidget *CVelmViewReport::GetFocusControl()
{
    return m_pList;
}

// Only the scenario index moves between widget and member: true copies the combo's index into
// m_scenario, false sets the combo from m_scenario. It always returns true.
bool CVelmViewReport::UpdateData(bool saveAndValidate)
{
    if (saveAndValidate)
        m_scenario = m_pScenarios->currentIndex();
    else
        m_pScenarios->setCurrentIndex(m_scenario);
    return true;
}

// Asks the program's report engine for the scenarios of this print kind as XML in the UI language;
// any failure, including XML that does not parse, leaves the combo empty.
void CVelmViewReport::FillScenarios()
{
    m_pScenarios->clear();
    ComPtr<IReportEngine> engine;
    if (FAILED(GetProgramReportEngine(engine)) || !engine)
        return;
    QString xml;
    if (FAILED(engine->Initialize(kPrintKindReportDocument)) ||
        FAILED(engine->GetScenarios(g_Settings.GetUiLanguage(), &xml)))
        return;
    pugi::xml_document dom;
    if (!dom.load_string(xml.toUtf8().constData()))
        return;
    // Scenarios are listed by their order attribute, ascending; a missing or non-numeric order
    // counts as 0, and stable_sort keeps document order among equal values, so orders 2, 0, 2 list
    // the 0 first and then both 2s as found.
    std::vector<std::pair<int, pugi::xml_node>> scenarios;
    for (const pugi::xpath_node &node : XmlSelectNodes(dom, "//scenario"))
        scenarios.emplace_back(XmlAttr(node.node(), "order").trimmed().toInt(), node.node());
    std::stable_sort(scenarios.begin(), scenarios.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[order, scenario] : scenarios) {
        QString name, id;
        // A scenario lacking a name or an id is skipped; the item's data is the numeric id that
        // OnReportOptions hands to the engine.
        if (XmlGetAttr(scenario, "name", name) && XmlGetAttr(scenario, "id", id))
            m_pScenarios->addItem(name, id.trimmed().toInt());
    }
    // Selects the first scenario, or none (-1) when there are none, and records that index.
    m_pScenarios->setCurrentIndex(m_pScenarios->count() ? 0 : -1);
    m_scenario = m_pScenarios->currentIndex();
}

// The selection is kept by position, not by entry: after a refill the same index is selected again
// if it still exists.
void CVelmViewReport::FillList()
{
    const int current = m_pList->GetFirstSelectedItem();
    m_pList->DeleteAllItems();
    m_rows.clear();
    CVelmDoc *doc = GetDocument();
    if (doc && doc->GetDom())
        m_rows = ReadReportFiles(*doc->GetDom(), &ProbeDocumentKind);
    for (int r = 0; r < int(m_rows.size()); ++r) {
        const CReportFileRow &row = m_rows[size_t(r)];
        const QFileInfo file(row.path);
        // The image index is kind + 1, and the item data holds the kind, which OnCmdMsg checks for
        // nonzero before enabling Open.
        m_pList->InsertItem(r, row.name, row.kind + 1);
        m_pList->SetItemText(r, 1, file.fileName());
        m_pList->SetItemText(r, 2, QDir::toNativeSeparators(file.absolutePath()));
        m_pList->SetItemData(r, row.kind);
    }
    // Only the first previously selected row is restored.
    if (current >= 0 && current < int(m_rows.size()))
        m_pList->SetItemState(current, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    UpdateToolbar();
}

// Clears every selection, then selects, focuses and scrolls to one row when it is in range; an
// out-of-range row such as -1 leaves nothing selected. The toolbar is refreshed either way.
void CVelmViewReport::SelectRow(int row)
{
    for (const int selected : m_pList->GetSelectedItems())
        m_pList->SetItemState(selected, 0, LVIS_SELECTED | LVIS_FOCUSED);
    if (row >= 0 && row < m_pList->GetItemCount()) {
        m_pList->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_pList->EnsureVisible(row, false);
    }
    UpdateToolbar();
}

void CVelmViewReport::EndEdit()
{
    // Taking the focus away commits an open cell edit.
    if (m_editor)
        m_pList->setFocus();
}

// Asks OnCmdMsg in enablement mode for each command action; an action whose command is not handled
// keeps its current state.
void CVelmViewReport::UpdateToolbar()
{
    for (QAction *action : m_pToolbar->actions()) {
        bool ok = false;
        const int command = action->objectName().toInt(&ok);
        if (!ok)
            continue;
        CCmdUI ui;
        if (OnCmdMsg(command, &ui))
            action->setEnabled(ui.enabled);
    }
}

// The counts are read before the switch. Up needs exactly one selected row, not the first, in a
// list of two or more; Down needs one selected row before the last, so with 3 rows a selection at
// 1 enables it and one at 2 does not.
bool CVelmViewReport::OnCmdMsg(int command, CCmdUI *ui)
{
    const int count = m_pList->GetItemCount();
    const int selectedCount = m_pList->GetSelectedCount();
    const int selected = m_pList->GetFirstSelectedItem();
    switch (command) {
    case kCmdAddPart:
        ui ? ui->Enable(true) : OnAddFile();
        return true;
    case kCmdAddReportFolder:
        ui ? ui->Enable(true) : OnAddFolder();
        return true;
    case kCmdReportFileUp:
    // The key variants come from Alt+Up and Alt+Down in eventFilter and act as the toolbar buttons
    // do.
    case kCmdCostRecordUpKey:
        if (ui)
            ui->Enable(selectedCount == 1 && count > 1 && selected > 0);
        else
            OnMove(-1);
        return true;
    case kCmdReportFileDown:
    case kCmdCostRecordDownKey:
        if (ui)
            ui->Enable(selectedCount == 1 && count > 1 && selected + 1 < count);
        else
            OnMove(1);
        return true;
    case kCmdDetachPart:
        ui ? ui->Enable(count > 0 && selectedCount > 0) : OnDetach();
        return true;
    case kCmdOpenPart:
        // Open also needs a nonzero kind in the row's item data.
        ui ? ui->Enable(selectedCount == 1 && m_pList->GetItemData(selected) != 0) : OnOpen();
        return true;
    case kCmdLocatePart:
        ui ? ui->Enable(count > 0 && selectedCount == 1) : OnLocate();
        return true;
    case kCmdFilePrint:
    case kCmdPrintEstimate:
    case kCmdPreviewEstimate:
    case kCmdExportEstimate:
        // Printing, preview and export stay enabled even when the list is empty.
        ui ? ui->Enable(true) : OnPrint(command);
        return true;
    default:
        return CDocView::OnCmdMsg(command, ui);
    }
}

bool CVelmViewReport::eventFilter(QObject *watched, QEvent *event)
{
    // Delete with no modifier detaches, after the usual confirmation, and Alt+Up or Alt+Down moves
    // the row; both events are consumed, so the list never sees them.
    if (watched == m_pList && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            OnDetach();
            return true;
        }
        if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) && key->modifiers() == Qt::AltModifier) {
            OnCmdMsg(key->key() == Qt::Key_Up ? kCmdCostRecordUpKey : kCmdCostRecordDownKey, nullptr);
            return true;
        }
    }
    return CDocView::eventFilter(watched, event);
}

// Probes the file's kind, refuses a non-estimate with a warning, and inserts an entry named with
// the default text into both the DOM and m_rows; the list is not refilled, so a folder can add
// many files first.
int CVelmViewReport::AddOneFile(const QString &path, int after)
{
    CVelmDoc *doc = GetDocument();
    if (!doc || !doc->GetDom())
        return -1;
    const int kind = ProbeReportFileKind(path);
    if (!IsEstimateKind(kind)) {
        VelmMessageBox(kIdsWrongPartKind, MB_OK | MB_ICONWARNING);
        return -1;
    }
    return AddReportFileEntry(*doc->GetDom(), m_rows, after, QFileInfo(path).absoluteFilePath(), kind,
                              LoadString(kIdsNewReportEntry));
}

// The highest selected row, so selecting rows 1 and 4 inserts after 4; with nothing selected, the
// last row, or -1 for an empty list.
int CVelmViewReport::InsertionPoint() const
{
    const QList<int> selected = m_pList->GetSelectedItems();
    return selected.isEmpty() ? int(m_rows.size()) - 1 : *std::max_element(selected.begin(), selected.end());
}

void CVelmViewReport::AddReportFile(const QString &path)
{
    const int row = AddOneFile(path, InsertionPoint());
    if (row < 0)
        return;
    // The list is refilled before selecting, so the new row exists when SelectRow checks its
    // range.
    FillList();
    m_pList->setFocus();
    SelectRow(row);
}

void CVelmViewReport::AddReportFolder(const QString &folder)
{
    // Each file lands behind the one before; the list is filled once.
    const QDir dir(folder);
    const QStringList names = dir.entryList({QStringLiteral("*.vrv")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    int last = -1;
    int after = InsertionPoint();
    for (const QString &name : names) {
        // Each accepted file moves `after` to its own row, so with insertion after row 2 three
        // files land at rows 3, 4 and 5 in name order.
        const int row = AddOneFile(dir.filePath(name), after);
        // After a refusal `after` stays put, and the next accepted file follows the last accepted
        // one.
        if (row >= 0)
            last = after = row;
    }
    if (last >= 0) {
        FillList();
        m_pList->setFocus();
        SelectRow(last);
    }
    // Sets the combo back from m_scenario, which OnAddFolder saved before its dialog opened.
    UpdateData(false);
}

void CVelmViewReport::OnAddFile()
{
    // An open cell edit is committed before the dialog takes the focus.
    EndEdit();
    const QString path = FileChooser()(this);
    if (!path.isEmpty())
        AddReportFile(path);
}

void CVelmViewReport::OnAddFolder()
{
    EndEdit();
    UpdateData(true);
    const QString folder = FolderChooser()(this);
    if (!folder.isEmpty())
        AddReportFolder(folder);
}

void CVelmViewReport::OnMove(int step)
{
    EndEdit();
    const int row = m_pList->GetFirstSelectedItem();
    // MoveReportFileEntry decides whether the step is possible; on success the selection follows
    // the row, so row 2 with step -1 ends selected at 1.
    if (m_pList->GetSelectedCount() != 1 || !MoveReportFileEntry(m_rows, row, step))
        return;
    FillList();
    SelectRow(row + step);
}

void CVelmViewReport::OnDetach()
{
    EndEdit();
    const QList<int> selected = m_pList->GetSelectedItems();
    if (selected.isEmpty())
        return;
    // One confirmation covers all the selected rows.
    if (VelmMessageBox(selected.size() == 1 ? kIdsDeleteCurrentEntry : kIdsDeleteSelectedEntries,
                       MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const int last = *std::max_element(selected.begin(), selected.end());
    DetachReportFileEntries(m_rows, std::vector<int>(selected.begin(), selected.end()));
    FillList();
    const int left = m_pList->GetItemCount();
    if (left > 0) {
        // Selects the row that takes the place of the last deleted one: deleting rows 1 and 3 from
        // five gives last 3 with one removed before it, so index 2, the old row 4; past the end,
        // the new last row is chosen.
        const int removedBefore =
            int(std::count_if(selected.begin(), selected.end(), [last](int r) { return r < last; }));
        SelectRow(std::min(last - removedBefore, left - 1));
    }
}

// Opens only with exactly one selected row whose element has a file attribute and whose path now
// probes as an estimate kind; the frame opens the path as a document.
void CVelmViewReport::OnOpen()
{
    const int row = m_pList->GetFirstSelectedItem();
    if (m_pList->GetSelectedCount() != 1 || row < 0 || row >= int(m_rows.size()))
        return;
    const QString file = XmlAttr(m_rows[size_t(row)].element, "file");
    if (file.isEmpty())
        return;
    const QString path = m_rows[size_t(row)].path;
    if (!IsEstimateKind(ProbeDocumentKind(path)))
        return;
    if (IVelmFrame *frame = VelmFrame())
        frame->OpenDocumentFile(path);
}

void CVelmViewReport::OnLocate()
{
    EndEdit();
    const int row = m_pList->GetFirstSelectedItem();
    if (m_pList->GetSelectedCount() != 1 || row < 0 || row >= int(m_rows.size()))
        return;
    const QString path = FileChooser()(this);
    if (path.isEmpty())
        return;
    // The new file is checked as an added file is; the entry keeps its place, and the same index
    // is selected after the refill.
    const int kind = ProbeReportFileKind(path);
    if (!IsEstimateKind(kind)) {
        VelmMessageBox(kIdsWrongPartKind, MB_OK | MB_ICONWARNING);
        return;
    }
    RelocateReportFileEntry(m_rows[size_t(row)], QFileInfo(path).absoluteFilePath(), kind);
    FillList();
    SelectRow(row);
}

void CVelmViewReport::OnReportOptions()
{
    UpdateData(true);
    ComPtr<IReportEngine> engine;
    if (FAILED(GetProgramReportEngine(engine)) || !engine)
        return;
    // The chosen scenario's id becomes the engine's active scenario, 0 when none is chosen; its
    // profile options are shown only when the engine reports more than zero of them.
    const long id = m_scenario >= 0 ? m_pScenarios->itemData(m_scenario).toInt() : 0;
    if (FAILED(engine->SetActiveScenario(id, 0)))
        return;
    long options = 0;
    if (SUCCEEDED(engine->IsScenarioOptions(&options)) && options > 0)
        engine->ShowScenarioProfileOptions();
}

void CVelmViewReport::OnPrint(int command)
{
    if (!UpdateData(true))
        return;
    // Export returns before the focus goes back to the list; any command other than preview and
    // export, including the file-print command, prints.
    switch (command) {
    case kCmdPreviewEstimate:
        FrameServices().PreviewReportView(kPrintKindReportDocument, nullptr, 0);
        break;
    case kCmdExportEstimate:
        FrameServices().ExportReportHtml(kPrintKindReportDocument, nullptr, 0);
        return;
    default:
        FrameServices().PrintReportView(kPrintKindReportDocument, nullptr, 0);
        break;
    }
    m_pList->setFocus();
}

void CVelmViewReport::OnBeginEdit(int row, int column, const QString &text, int reason)
{
    // Only the name column of an existing row gets an editor.
    if (column != 0 || row < 0 || row >= int(m_rows.size()))
        return;
    QRect rect;
    if (!m_pList->GetEditRect(rect, row, column))
        return;
    // An edit started by typing a character gets no first key; any other start hands the editor
    // VK_RETURN.
    const int firstKey = reason == kEditStartChar ? 0 : VK_RETURN;
    auto *editor = new CInPlaceEdit(m_pList->viewport(), rect, ES_LEFT, kIdcReportFiles, row, column, text, firstKey);
    connect(editor, &CInPlaceEdit::EditEnded, this, &CVelmViewReport::StoreEdit);
    // m_editor is a QPointer and clears itself when the editor is destroyed, which is what EndEdit
    // tests.
    m_editor = editor;
}

void CVelmViewReport::StoreEdit(const InPlaceEditNotify &notify)
{
    // Escape discards the edit.
    if (notify.endKey == VK_ESCAPE)
        return;
    const int row = notify.item;
    if (notify.subItem != 0 || row < 0 || row >= int(m_rows.size()))
        return;
    // The DOM entry is renamed first; only when that succeeds do m_rows and the cell change,
    // without a full refill.
    if (!RenameReportFileEntry(m_rows[size_t(row)], notify.text))
        return;
    m_rows[size_t(row)].name = notify.text;
    m_pList->SetItemText(row, 0, notify.text);
    SelectRow(row);
}
