/*
 * Edits the item templates stored as `item` nodes under settings/templates in the settings
 * document. CItemTemplates lists, finds, adds, removes and swaps those nodes and keeps their
 * `order` attributes contiguous. CItemTemplatesDlg hosts the settings DOM in its own CVelmDoc,
 * through which both CItemTemplates and the CCostRecordList reach the nodes. The dialog shows the
 * templates as a checkable tree beside the fields and cost records of m_current. Every change of
 * selection first writes the fields back into the old template and then shows the new one. Toolbar
 * actions, shortcuts and keys all go through RunCommand, which checks CommandEnabled and
 * afterwards refreshes the buttons and the list state.
 */
#include "view/ItemTemplatesDlg.h"

#include "core/GlobalSettings.h"
#include "core/Language.h"
#include "core/SortedIndex.h"
#include "core/XmlHelpers.h"
#include "core/gui/ComboHelpers.h"
#include "core/gui/XmlWidgets.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "platform/Text.h"
#include "shell/common/AppHelpers.h"
#include "shell/common/AppSettings.h"
#include "shell/controls/DialogPlacement.h"
#include "shell/controls/ImageList.h"
#include "shell/controls/InPlaceEdit.h"
#include "shell/controls/InPlaceList.h"
#include "shell/controls/InPlaceSupport.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/controls/ResourceIds.h"
#include "view/VelmView.h"
#include "view/ViewResourceIds.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QTreeWidget>
#include <algorithm>

namespace {

// The command ids serve three purposes: they are string ids for the button texts in MakeToolbar,
// they are the actions' object names, and they are the values RunCommand switches on.
constexpr int kIdd = 307;
constexpr int kIdcTree = 1014;
constexpr int kIdcCommentPrivate = 1043;
constexpr int kIdrTemplatesToolbar = 281;
constexpr int kCmdAddTemplate = 33011;
constexpr int kCmdTemplateUp = 33012;
constexpr int kCmdTemplateDown = 33013;
constexpr int kCmdDeleteTemplate = 33014;

// The record commands: kind, auxiliary.
struct RecordCommand
{
    int command;
    // Passed unchanged to CCostRecordList::AddRecord as the record kind.
    int type;
    bool auxiliary;
    // Shortcut text, parsed by QKeySequence in the constructor.
    const char *keys;
};
// The four non-auxiliary entries come first and are the only ones placed on the records toolbar.
// The auxiliary entries are reachable only through their shortcuts.
constexpr RecordCommand kRecordCommands[] = {
    {kCmdNewLabourRecord, 32, false, "Ctrl+1"},       {kCmdNewMaterialRecord, 64, false, "Ctrl+2"},
    {kCmdNewMachineryRecord, 128, false, "Ctrl+3"},   {kCmdNewOtherRecord, 256, false, "Ctrl+4"},
    {kCmdNewAuxLabourRecord, 32, true, "Ctrl+5"},     {kCmdNewAuxMaterialRecord, 64, true, "Ctrl+6"},
    {kCmdNewAuxMachineryRecord, 128, true, "Ctrl+7"}, {kCmdNewAuxOtherRecord, 256, true, "Ctrl+8"},
};

// A linear search that returns null for any command not in the table. CommandEnabled and
// RunCommand use that null to refuse unknown commands.
const RecordCommand *FindRecordCommand(int command)
{
    for (const RecordCommand &c : kRecordCommands)
        if (c.command == command)
            return &c;
    return nullptr;
}

CItemTemplatesDlg::Runner &DialogRunner()
{
    static CItemTemplatesDlg::Runner runner;
    return runner;
}

int Order(pugi::xml_node node)
{
    return LeadingInt(node.attribute("order").value());
}

int IdOf(pugi::xml_node node)
{
    return LeadingInt(node.attribute("id").value());
}

QString FormText(int index)
{
    // Offsets into the estimate view's form texts: 1 to 6 are the field labels, and 10 and 11 are
    // the two display radios.
    return LoadString(kIdsFormEstimateView + unsigned(index));
}

// Returns the widget itself, so it can be named and used inline in one expression.
template <typename T> T *Named(T *widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

} // namespace

// --- the templates ----------------------------------------------------------------

pugi::xml_node CItemTemplates::Container(bool create) const
{
    // Without a DOM the result is a null node. Iterating the children of a null node yields
    // nothing, so Listed, Find and ShiftOrders then do nothing.
    const XmlDocPtr dom = m_holder.GetDom();
    if (!dom)
        return {};
    pugi::xml_node templates = XmlSelectNode(*dom, "settings/templates");
    // The container is created only under an existing settings root; otherwise the node stays null
    // and Add fails.
    if (!templates && create) {
        const pugi::xml_node settings = XmlSelectNode(*dom, "settings");
        if (settings)
            templates = XmlCreateElement(settings, "templates", QString(), false, true);
    }
    return templates;
}

std::vector<pugi::xml_node> CItemTemplates::Listed() const
{
    std::vector<pugi::xml_node> listed;
    // Nodes without an id or a name are left out of the list. Find and ShiftOrders still see them,
    // though.
    for (pugi::xml_node item : Container(false).children("item"))
        if (item.attribute("id") && item.attribute("name"))
            listed.push_back(item);
    // The sort is stable, so templates with equal orders keep their document order.
    std::stable_sort(listed.begin(), listed.end(),
                     [](pugi::xml_node a, pugi::xml_node b) { return Order(a) < Order(b); });
    return listed;
}

pugi::xml_node CItemTemplates::Find(int id) const
{
    for (pugi::xml_node item : Container(false).children("item"))
        if (IdOf(item) == id)
            return item;
    return {};
}

void CItemTemplates::ShiftOrders(int from, int delta) const
{
    // For example, with orders 0, 1, 2, ShiftOrders(1, 1) gives 0, 2, 3, and ShiftOrders(2, -1)
    // applied to those gives 0, 1, 2.
    for (pugi::xml_node item : Container(false).children("item")) {
        const int order = Order(item);
        if (order >= from)
            XmlSetAttr(item, "order", QString::number(order + delta), false);
    }
}

pugi::xml_node CItemTemplates::Add(int position)
{
    const pugi::xml_node container = Container(true);
    if (!container)
        return {};
    // Shifting happens before creation so that the slot at the position is free. For example, with
    // orders 0, 1, 2, Add(1) renumbers them to 0, 2, 3 and the new node takes 1.
    ShiftOrders(position, 1);
    const pugi::xml_node item = m_holder.CreateNode(container, "item", LoadString(kIdsUnnamed));
    if (!item)
        return {};
    XmlSetAttr(item, "order", QString::number(position), false);
    // A new template starts active, which matches the checked box OnAddTemplate gives its row.
    XmlSetAttr(item, "type", QStringLiteral("0"), false);
    XmlSetAttr(item, "active", QStringLiteral("1"), false);
    return item;
}

bool CItemTemplates::Remove(int id)
{
    const pugi::xml_node item = Find(id);
    if (!item)
        return false;
    const int order = Order(item);
    // The holder's DeleteNode is tried first; removing the node directly from its parent is the
    // fallback.
    if (!m_holder.DeleteNode(id) && !item.parent().remove_child(item))
        return false;
    // Closes the gap. For example, removing the template with order 1 from 0, 1, 2, 3 turns 2 into
    // 1 and 3 into 2.
    ShiftOrders(order + 1, -1);
    return true;
}

bool CItemTemplates::Swap(int firstId, int secondId)
{
    const pugi::xml_node first = Find(firstId), second = Find(secondId);
    if (!first || !second)
        return false;
    // The orders are exchanged as text. If the first write fails, the second is skipped and the
    // method returns false.
    const QString a = XmlAttr(first, "order"), b = XmlAttr(second, "order");
    return XmlSetAttr(first, "order", b, false) && XmlSetAttr(second, "order", a, false);
}

// --- the dialog -------------------------------------------------------------------

CItemTemplatesDlg::CItemTemplatesDlg(QWidget *parent, XmlDocPtr settings)
    : QDialog(parent), m_settings(settings ? settings : g_Settings.GetSettingsDom()), m_templates(m_doc)
{
    setObjectName(QString::number(kIdd));
    setWindowTitle(LoadString(kIdsItemTemplates));
    setSizeGripEnabled(true);
    new CDialogPlacement(this, kIdd);
    // The holder takes the settings DOM. Without settings it has no DOM, and the tree stays empty.
    m_doc.SetTemplateHolder(true);
    if (m_settings)
        m_doc.SetDom(m_settings);

    auto *layout = new QGridLayout(this);
    m_tree = Named(new QTreeWidget(this), kIdcTree);
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(false);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setEditTriggers(QAbstractItemView::EditKeyPressed);
    // Key presses on the tree, and on the records list below, reach eventFilter before the widgets
    // see them.
    m_tree->installEventFilter(this);
    layout->addWidget(m_tree, 0, 0, 8, 1);
    m_barTemplates = MakeToolbar(kIdrTemplatesToolbar,
                                 {kCmdAddTemplate, kCmdTemplateUp, kCmdTemplateDown, kCmdDeleteTemplate}, false);
    layout->addWidget(m_barTemplates, 8, 0);

    // Each label's mnemonic takes the keyboard to its field.
    const auto field = [&](int row, int labelIndex, int id, QWidget *editor) {
        // A labelIndex of -1 stands for the private-comment field, whose label comes from the
        // item-templates strings rather than the form texts.
        auto *label =
            new QLabel(labelIndex >= 0 ? FormText(labelIndex) : LoadString(kIdsItemTemplates + 1), this);
        label->setBuddy(editor);
        layout->addWidget(label, row, 1);
        layout->addWidget(Named(editor, id), row, 2, 1, 2);
    };
    m_editAmount = new QLineEdit(this);
    m_comboUnits = new QComboBox(this);
    m_comboUnits->setEditable(true);
    m_editBasis = new QLineEdit(this);
    m_editCode = new QLineEdit(this);
    m_editCodeNorms = new QLineEdit(this);
    m_editComment = new QLineEdit(this);
    m_editCommentPrivate = new QLineEdit(this);
    field(0, 1, kIdcAmountFormula, m_editAmount);
    field(1, 2, kIdcUnits, m_comboUnits);
    field(2, 3, kIdcBasis, m_editBasis);
    field(3, 4, kIdcCode, m_editCode);
    field(4, 5, kIdcCodeNorms, m_editCodeNorms);
    field(5, 6, kIdcComment, m_editComment);
    field(6, -1, kIdcCommentPrivate, m_editCommentPrivate);

    m_radioDisplay = new QButtonGroup(this);
    auto *radios = new QHBoxLayout;
    // The button ids 0 and 1 are the display modes that idClicked passes on to OnCostListDisplay.
    for (int i = 0; i < 2; ++i) {
        auto *radio = Named(new QRadioButton(FormText(10 + i), this), kIdcDisplayStandard + i);
        m_radioDisplay->addButton(radio, i);
        radios->addWidget(radio);
    }
    m_radioDisplay->button(0)->setChecked(true);
    layout->addLayout(radios, 7, 1, 1, 3);

    m_listRecords = Named(new CListCtrlEx(this), kIdcCostRecords);
    m_listRecords->installEventFilter(this);
    layout->addWidget(m_listRecords, 8, 1, 1, 3);
    layout->setRowStretch(8, 1);
    std::vector<int> recordCommands;
    for (const RecordCommand &c : kRecordCommands)
        if (!c.auxiliary)
            recordCommands.push_back(c.command);
    // Zeros become separators in MakeToolbar.
    recordCommands.insert(recordCommands.end(), {0, kCmdDeleteCostRecords, 0, kCmdCostRecordUp, kCmdCostRecordDown, 0,
                                                 kCmdSaveResourcesToDatabase});
    m_barRecords = MakeToolbar(kIdrCostRecordsToolbar, recordCommands, true);
    layout->addWidget(m_barRecords, 9, 1, 1, 3);

    auto *buttons = new QDialogButtonBox(this);
    // The single button is the close button. Its accepted signal leads to OnClose, which stores
    // the fields before the dialog ends.
    Named(buttons->addButton(LoadString(kIdsItemTemplates + 2), QDialogButtonBox::AcceptRole), 1);
    connect(buttons, &QDialogButtonBox::accepted, this, &CItemTemplatesDlg::OnClose);
    layout->addWidget(buttons, 10, 0, 1, 4);

    // Ctrl+1 to Ctrl+8 add records as in the estimate view.
    for (const RecordCommand &c : kRecordCommands) {
        auto *action = new QAction(this);
        action->setShortcut(QKeySequence(QString::fromLatin1(c.keys)));
        // WindowShortcut makes Ctrl+1 to Ctrl+8 work with the focus anywhere in the dialog.
        action->setShortcutContext(Qt::WindowShortcut);
        // Going through RunCommand keeps the shortcuts inert while no template is selected.
        connect(action, &QAction::triggered, this, [this, command = c.command] { RunCommand(command); });
        addAction(action);
    }

    // Created after the records list exists, because the list is handed to it.
    m_pCostRecords = std::make_unique<CCostRecordList>(CCostRecordList::kModeTemplates, &m_doc, nullptr, m_listRecords);
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { OnSelectionChanged(); });
    connect(m_tree, &QTreeWidget::itemChanged, this, &CItemTemplatesDlg::OnItemChanged);
    connect(m_radioDisplay, &QButtonGroup::idClicked, this, &CItemTemplatesDlg::OnCostListDisplay);
    connect(m_listRecords, &CListCtrlEx::BeginLabelEdit, this,
            [this](int row, int column, const QString &text, int reason) {
                QWidget *editor = nullptr;
                // Nothing happens when the record list refuses the edit or offers no editor
                // widget.
                if (!m_pCostRecords->BeginCellEdit(row, column, text, reason, 0, &editor) || !editor)
                    return;
                const auto ended = [this](const InPlaceEditNotify &notify) {
                    // Escape discards the edit. An item index outside the rows now in the list,
                    // for example after ShowTemplate cleared them, is ignored.
                    if (notify.endKey != VK_ESCAPE && notify.item >= 0 && notify.item < m_listRecords->GetItemCount())
                        m_pCostRecords->EndCellEdit(notify, nullptr);
                };
                if (auto *edit = qobject_cast<CInPlaceEdit *>(editor))
                    connect(edit, &CInPlaceEdit::EditEnded, this, ended);
                else if (auto *list = qobject_cast<CInPlaceList *>(editor))
                    connect(list, &CInPlaceList::EditEnded, this, ended);
            });
}

CItemTemplatesDlg::~CItemTemplatesDlg()
{
    // A running cell editor outlives this part of the dialog and would
    // report its edit to the records' list as the closing window takes its
    // focus: it reports no more.
    for (QWidget *editor : m_listRecords->viewport()->findChildren<QWidget *>())
        editor->disconnect(this);
    // The settings document outlives the dialog's holder document.
    m_pCostRecords.reset();
}

QToolBar *CItemTemplatesDlg::MakeToolbar(int id, const std::vector<int> &commands, bool icons)
{
    auto *bar = Named(new QToolBar(this), id);
    // The icons are 16 by 15 pixels, matching the tiles cut from the strip.
    bar->setIconSize(QSize(16, 15));
    CImageList images(16, 15);
    if (icons)
        images.AddStrip(QImage(QStringLiteral(":/velm/bitmaps/toolbar%1.png").arg(id)), QColor(255, 0, 255));
    int image = 0;
    for (int command : commands) {
        if (command == 0) {
            bar->addSeparator();
            continue;
        }
        // Only the first line of the command's string becomes the button text and tooltip.
        const QString text = LoadString(unsigned(command)).section(QLatin1Char('\n'), 0, 0);
        // The image index advances only for commands that get a button, so the strip's tiles line
        // up with the non-separator commands in order.
        QAction *action = icons ? bar->addAction(images.GetIcon(image++), text) : bar->addAction(text);
        // UpdateToolbarButtons reads this name back as the command id.
        action->setObjectName(QString::number(command));
        action->setToolTip(text);
        connect(action, &QAction::triggered, this, [this, command] { RunCommand(command); });
    }
    return bar;
}

void CItemTemplatesDlg::SetRunner(Runner runner)
{
    DialogRunner() = std::move(runner);
}

int CItemTemplatesDlg::DoModal()
{
    // Loading happens before the loop, so a test runner receives a filled dialog.
    OnInitDialog();
    const int result = DialogRunner() ? DialogRunner()(*this) : exec();
    // The templates live in the user settings, written otherwise only at exit.
    SaveUserSettings(g_Settings);
    return result;
}

void CItemTemplatesDlg::OnInitDialog()
{
    QFont font = m_tree->font();
    int special = 0;
    // The input font is applied only when CreateInputFont reports a special font.
    CreateInputFont(font, special);
    if (special)
        for (QWidget *w : std::initializer_list<QWidget *>{m_tree, m_editAmount, m_comboUnits, m_editBasis, m_editCode,
                                                           m_editCodeNorms, m_editComment, m_listRecords})
            w->setFont(font);
    // Display 0 matches the default m_nDisplay and the radio checked in the constructor.
    m_pCostRecords->SetDisplayMode(0);
    m_pCostRecords->SetupColumns(false);
    m_editCommentPrivate->setEnabled(false);
    FillUnitsCombo(0, m_comboUnits, 0, 0, false);
    // The tree is filled last: selecting its first row shows that template in the fields and the
    // list set up above.
    FillTemplateTree();
}

void CItemTemplatesDlg::FillTemplateTree()
{
    // m_bFilling mutes OnSelectionChanged and OnItemChanged while rows are added and their check
    // states set, both of which emit signals.
    m_bFilling = true;
    m_tree->clear();
    // Cleared first so that the selection change below writes no fields into a template. Callers
    // that had edits stored them beforehand.
    m_current = {};
    for (pugi::xml_node item : m_templates.Listed()) {
        auto *row = new QTreeWidgetItem(m_tree, QStringList{XmlAttr(item, "name")});
        QString name;
        // A localized name, when present and not empty, replaces the raw name attribute.
        if (XmlGetLocalizedName(item, name, false) && !name.isEmpty())
            row->setText(0, name);
        // The row keeps only the template id; every later lookup goes through
        // CItemTemplates::Find.
        row->setData(0, Qt::UserRole, IdOf(item));
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsEditable);
        row->setCheckState(0, LeadingInt(item.attribute("active").value()) == 1 ? Qt::Checked : Qt::Unchecked);
    }
    m_bFilling = false;
    // Setting the first row current emits currentItemChanged, which shows it. An empty tree gets
    // an explicit call that clears the fields.
    if (m_tree->topLevelItemCount() > 0)
        m_tree->setCurrentItem(m_tree->topLevelItem(0));
    else
        OnSelectionChanged();
    UpdateToolbarButtons();
}

void CItemTemplatesDlg::OnSelectionChanged()
{
    if (m_bFilling)
        return;
    // The fields still belong to the previous template and are written back before m_current
    // moves.
    if (m_current)
        DoDataExchange(true);
    QTreeWidgetItem *row = m_tree->currentItem();
    // The result is null when there is no row or the id is no longer found, and in that case
    // ShowTemplate leaves everything empty.
    m_current = row ? m_templates.Find(row->data(0, Qt::UserRole).toInt()) : pugi::xml_node();
    ShowTemplate();
    UpdateToolbarButtons();
    UpdateRecordListState();
}

void CItemTemplatesDlg::ShowTemplate()
{
    // Everything is cleared first, so a null m_current leaves empty fields and an empty list.
    m_listRecords->DeleteAllItems();
    for (QLineEdit *e : {m_editAmount, m_editCode, m_editCodeNorms, m_editBasis, m_editComment, m_editCommentPrivate})
        e->clear();
    m_comboUnits->setCurrentIndex(-1);
    m_comboUnits->setEditText(QString());
    if (!m_current)
        return;
    std::vector<pugi::xml_node> records;
    for (pugi::xml_node s : m_current.children("subitem"))
        records.push_back(s);
    std::stable_sort(records.begin(), records.end(),
                     [](pugi::xml_node a, pugi::xml_node b) { return Order(a) < Order(b); });
    bool all = true;
    for (pugi::xml_node record : records)
        all = m_pCostRecords->InsertRow(record, m_listRecords->GetItemCount()) >= 0 && all;
    // The first row is selected only when every record went in.
    if (all && m_listRecords->GetItemCount() > 0)
        ListCtrlSelectItem(m_listRecords, 0, false);
    m_editAmount->setText(XmlAttr(m_current, "amount_ex"));
    m_editCode->setText(XmlAttr(m_current, "code"));
    m_editCodeNorms->setText(XmlAttr(m_current, "code_norms"));
    m_editBasis->setText(XmlAttr(m_current, "motive"));
    m_editComment->setText(XmlAttr(m_current, "comment"));
    m_editCommentPrivate->setText(XmlAttr(m_current, "comment_private"));
    XmlLoadCombo(m_current, "unit", "unit_id", m_comboUnits, 0, true);
}

bool CItemTemplatesDlg::DoDataExchange(bool save)
{
    // Loading simply shows m_current again.
    if (!save) {
        ShowTemplate();
        return true;
    }
    // Every row's check box is written, not only the current one's, so toggles on any template are
    // kept.
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = m_tree->topLevelItem(i);
        if (const pugi::xml_node item = m_templates.Find(row->data(0, Qt::UserRole).toInt()))
            XmlSetAttrIfChanged(item, "active",
                                row->checkState(0) == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0"));
    }
    if (!m_current)
        return true;
    const std::pair<const char *, QLineEdit *> fields[] = {
        {"amount_ex", m_editAmount}, {"code", m_editCode},       {"code_norms", m_editCodeNorms},
        {"motive", m_editBasis},     {"comment", m_editComment}, {"comment_private", m_editCommentPrivate}};
    for (const auto &[name, edit] : fields)
        if (m_current.attribute(name) || !edit->text().isEmpty())
            XmlSetAttrIfChanged(m_current, name, edit->text());
    XmlStoreCombo(m_current, "unit", "unit_id", m_comboUnits);
    return true;
}

int CItemTemplatesDlg::CurrentPosition() const
{
    QTreeWidgetItem *row = m_tree->currentItem();
    // -1 when there is no row, or when the row's template was not found.
    return row && m_current ? m_tree->indexOfTopLevelItem(row) : -1;
}

void CItemTemplatesDlg::SelectTemplate(int id)
{
    // The loop does not stop at a match, so if ids repeated, the last matching row would win.
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        if (m_tree->topLevelItem(i)->data(0, Qt::UserRole).toInt() == id)
            m_tree->setCurrentItem(m_tree->topLevelItem(i));
}

void CItemTemplatesDlg::OnAddTemplate()
{
    // Stored first, because the new row becomes current.
    DoDataExchange(true);
    // The new template goes right after the current one, or at 0 when none is selected, since -1 +
    // 1 is 0.
    const int position = CurrentPosition() + 1;
    const pugi::xml_node item = m_templates.Add(position);
    if (!item)
        return;
    m_bFilling = true;
    auto *row = new QTreeWidgetItem(QStringList{XmlAttr(item, "name")});
    row->setData(0, Qt::UserRole, IdOf(item));
    row->setFlags(row->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsEditable);
    row->setCheckState(0, Qt::Checked);
    m_tree->insertTopLevelItem(position, row);
    m_bFilling = false;
    // This triggers OnSelectionChanged, which shows the new, empty template.
    m_tree->setCurrentItem(row);
    UpdateToolbarButtons();
    UpdateRecordListState();
    // Starts renaming at once; the new name arrives through OnItemChanged.
    m_tree->editItem(row);
}

void CItemTemplatesDlg::OnDeleteTemplate()
{
    QTreeWidgetItem *row = m_tree->currentItem();
    if (!row || !m_current)
        return;
    if (VelmMessageBox(LoadString(kIdsDeleteCurrentEntry), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const int position = m_tree->indexOfTopLevelItem(row);
    const int id = row->data(0, Qt::UserRole).toInt();
    // Cleared before removal, so no selection change writes fields into the deleted node.
    m_current = {};
    if (m_templates.Remove(id)) {
        // The row is still in the tree, so position + 1 is the row after it. When there is none,
        // the row before is used, and when neither exists, next is null.
        QTreeWidgetItem *next = m_tree->topLevelItem(position + 1);
        if (!next)
            next = m_tree->topLevelItem(position - 1);
        m_bFilling = true;
        // Deleting the row may move Qt's current item; m_bFilling mutes that signal.
        delete row;
        m_bFilling = false;
        m_tree->setCurrentItem(next);
        // Called explicitly because setCurrentItem emits nothing when Qt had already made next
        // current.
        OnSelectionChanged();
    }
    UpdateToolbarButtons();
    UpdateRecordListState();
}

void CItemTemplatesDlg::OnTemplateUp()
{
    const int position = CurrentPosition();
    if (position > 0) {
        // Stored now, because FillTemplateTree discards m_current.
        DoDataExchange(true);
        const int id = m_tree->currentItem()->data(0, Qt::UserRole).toInt();
        // For example, with A 0, B 1, C 2 and C current at position 2, swapping with B gives A 0,
        // C 1, B 2. The refill follows the new orders and SelectTemplate reselects C by its id.
        m_templates.Swap(id, m_tree->topLevelItem(position - 1)->data(0, Qt::UserRole).toInt());
        FillTemplateTree();
        SelectTemplate(id);
    }
    UpdateToolbarButtons();
}

void CItemTemplatesDlg::OnTemplateDown()
{
    const int position = CurrentPosition();
    if (position >= 0 && position + 1 < m_tree->topLevelItemCount()) {
        // The same steps as moving up, with the row below.
        DoDataExchange(true);
        const int id = m_tree->currentItem()->data(0, Qt::UserRole).toInt();
        m_templates.Swap(id, m_tree->topLevelItem(position + 1)->data(0, Qt::UserRole).toInt());
        FillTemplateTree();
        SelectTemplate(id);
    }
    UpdateToolbarButtons();
}

void CItemTemplatesDlg::OnItemChanged(QTreeWidgetItem *row)
{
    // itemChanged also fires for check-box toggles, and for the labels this dialog sets itself
    // while m_bFilling is set.
    if (m_bFilling || !row)
        return;
    const pugi::xml_node item = m_templates.Find(row->data(0, Qt::UserRole).toInt());
    QString name;
    XmlGetLocalizedName(item, name, false);
    // An unchanged label, as after a mere check-box toggle, needs nothing.
    if (!item || row->text(0) == name)
        return;
    // An empty name is not taken: the label goes back.
    const QString text = row->text(0);
    if (text.isEmpty() || !XmlSetLocalizedName(item, text, false)) {
        // m_bFilling keeps the restored label from re-entering this handler.
        m_bFilling = true;
        row->setText(0, name);
        m_bFilling = false;
    }
}

void CItemTemplatesDlg::OnAddCostRecord(int command)
{
    const RecordCommand *c = FindRecordCommand(command);
    if (!c || !m_current)
        return;
    m_pCostRecords->AddRecord(c->type, c->auxiliary, m_current);
}

void CItemTemplatesDlg::OnDeleteRecords()
{
    const int selected = m_listRecords->GetSelectedCount();
    if (!m_current || selected == 0)
        return;
    // The question's wording follows the number of selected records.
    const unsigned question = selected == 1 ? kIdsDeleteCurrentEntry : kIdsDeleteSelectedEntries;
    if (VelmMessageBox(LoadString(question), MB_YESNO | MB_ICONQUESTION) == IDYES)
        m_pCostRecords->DeleteSelected();
}

void CItemTemplatesDlg::OnCostListDisplay(int display)
{
    // Choosing the mode already shown does nothing.
    if (display == m_nDisplay)
        return;
    DoDataExchange(true);
    m_nDisplay = display;
    // Keeps the radios in step when the mode is changed from code.
    if (QAbstractButton *radio = m_radioDisplay->button(display))
        radio->setChecked(true);
    m_pCostRecords->SetCurrentItem(nullptr);
    m_pCostRecords->SetDisplayMode(display);
    m_pCostRecords->SetupColumns(false);
    // Reloads the rows under the columns of the new mode.
    ShowTemplate();
}

bool CItemTemplatesDlg::CommandEnabled(int command) const
{
    const int position = CurrentPosition();
    switch (command) {
    case kCmdAddTemplate:
        return true;
    case kCmdDeleteTemplate:
        return position >= 0;
    case kCmdTemplateUp:
        return position > 0;
    case kCmdTemplateDown:
        return position >= 0 && position + 1 < m_tree->topLevelItemCount();
    case kCmdSaveResourcesToDatabase:
        // Saving to the database is never offered here.
        return false;
    case kCmdDeleteCostRecords:
        return m_current && m_listRecords->GetSelectedCount() > 0;
    default:
        // Record commands need a current template; any command not in the table gives false.
        return m_current && FindRecordCommand(command);
    }
}

bool CItemTemplatesDlg::RunCommand(int command)
{
    if (!CommandEnabled(command))
        return false;
    switch (command) {
    case kCmdAddTemplate:
        OnAddTemplate();
        break;
    case kCmdDeleteTemplate:
        OnDeleteTemplate();
        break;
    case kCmdTemplateUp:
        OnTemplateUp();
        break;
    case kCmdTemplateDown:
        OnTemplateDown();
        break;
    case kCmdDeleteCostRecords:
        OnDeleteRecords();
        break;
    default:
        if (!FindRecordCommand(command))
            return false;
        OnAddCostRecord(command);
    }
    // Runs after every successful command, since each may change the selection, the rows or the
    // order.
    UpdateToolbarButtons();
    UpdateRecordListState();
    return true;
}

void CItemTemplatesDlg::UpdateToolbarButtons()
{
    for (QToolBar *bar : {m_barTemplates, m_barRecords})
        for (QAction *action : bar->actions())
            if (!action->isSeparator())
                action->setEnabled(CommandEnabled(action->objectName().toInt()));
}

void CItemTemplatesDlg::UpdateRecordListState()
{
    // Records can be edited only while a template is shown.
    m_listRecords->setEnabled(bool(m_current));
}

void CItemTemplatesDlg::OnClose()
{
    // The fields are stored before accept(), so DoModal's save includes them.
    DoDataExchange(true);
    accept();
}

bool CItemTemplatesDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool ctrl = key->modifiers() & Qt::ControlModifier;
        int command = 0;
        // On the tree, Delete, Ctrl+Up, Ctrl+Down and F2 are handled; on the records list, only
        // Delete.
        if (watched == m_tree) {
            if (key->key() == Qt::Key_Delete)
                command = kCmdDeleteTemplate;
            else if (ctrl && key->key() == Qt::Key_Up)
                command = kCmdTemplateUp;
            else if (ctrl && key->key() == Qt::Key_Down)
                command = kCmdTemplateDown;
            else if (key->key() == Qt::Key_F2 && m_tree->currentItem()) {
                m_tree->editItem(m_tree->currentItem());
                return true;
            }
        } else if (watched == m_listRecords && key->key() == Qt::Key_Delete) {
            command = kCmdDeleteCostRecords;
        }
        if (command) {
            RunCommand(command);
            // The key is consumed even when RunCommand refuses a disabled command.
            return true;
        }
    }
    // Every other event goes to the default handling.
    return QDialog::eventFilter(watched, event);
}
