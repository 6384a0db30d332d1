/*
 * Shows the 25 document variables in a three-column list (name, value, comment) and lets the value
 * and comment cells be edited in place. Attach binds a DOM and loads its variables into m_header;
 * in defaults mode that DOM is the program settings DOM. The list is filled on the first show, and
 * a later Attach refills it only once it has been filled. An edit runs through OnBeginEdit, which
 * opens a CInPlaceEdit, and then StoreEdit, which writes the text into m_header and into the row.
 * SaveData writes m_header back into the DOM and raises the stale-formulas and modified marks; it
 * runs when the page is left.
 */
#include "settings/OptionsVariablesDlg.h"

#include "core/GlobalSettings.h"
#include "core/Numbers.h"
#include "core/XmlHelpers.h"
#include "core/gui/ComboHelpers.h"
#include "platform/DocumentBase.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "settings/SettingsIds.h"
#include "shell/controls/InPlaceEdit.h"
#include "shell/controls/InPlaceSupport.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/controls/ListStyles.h"

#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// Rows GV1 to GV25 hold variable ids 0 to 24. Fill and StoreEdit both rely on this offset of one.
constexpr int kVariableCount = 25;
constexpr int kListLayoutId = 1;
// Column 0 holds the read-only name, so these two are the only columns that open an editor.
constexpr int kColumnValue = 1;
constexpr int kColumnComment = 2;

QString ValueText(double value)
{
    // Loaded values and edited values both pass through here, so a value looks the same whether it
    // was loaded or just typed.
    return FormatNumber(value, 10);
}

} // namespace

COptionsVariablesDlg::COptionsVariablesDlg(QWidget *parent)
    : CPropertyPageVelm(LoadString(kIdsOptionsVariables), parent)
{
    setObjectName(QString::number(kIddOptionsVariables));
    // The string after the page caption is the label above the list.
    auto *label = new QLabel(LoadString(kIdsOptionsVariables + 1), this);
    m_pList = new CListCtrlEx(this);
    m_pList->setObjectName(QString::number(kIdcVariablesList));
    // As the buddy, the list takes focus when the label's mnemonic is used.
    label->setBuddy(m_pList);
    m_pList->SetListStyle(LVS_EX_FULLROWSELECT,
                          LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_EDITLABELS | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER);
    m_pList->EnableOwnerDraw(true);
    m_pList->SetLayoutId(kListLayoutId);
    // The three widths are for name, value and comment, in the order of the loop below.
    const int widths[] = {90, 80, 250};
    for (int column = 0; column < 3; ++column)
        m_pList->InsertColumn(column, LoadString(kIdsVariableColumns + unsigned(column)), LVCFMT_LEFT, widths[column]);
    // Names cannot be edited, and in-place editing starts in the value column.
    m_pList->SetColumnFlags(0, kColumnReadOnly);
    m_pList->SetEditColumn(kColumnValue);
    // The list's begin-edit signal goes to OnBeginEdit, which builds its own editor for the cell.
    connect(m_pList, &CListCtrlExHelper::BeginLabelEdit, this, &COptionsVariablesDlg::OnBeginEdit);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_pList, 1);
}

COptionsVariablesDlg::~COptionsVariablesDlg() = default;

void COptionsVariablesDlg::Attach(bool defaults, XmlDocPtr dom)
{
    m_bDefaults = defaults;
    // In defaults mode the passed dom is dropped, and the program settings DOM is used instead.
    m_dom = defaults ? g_Settings.GetSettingsDom() : std::move(dom);
    // Only a defaults DOM can get a document element, and only when it has a settings element to
    // hold it. An estimate's DOM is left as it is.
    if (m_bDefaults && m_dom && !XmlSelectNode(*m_dom, "//document")) {
        if (const pugi::xml_node settings = XmlSelectNode(*m_dom, "//settings"))
            XmlCreateElement(settings, "document", QString(), false, true);
    }
    // Clearing first means that a null DOM, or one without variables, does not keep the variables
    // of an earlier Attach.
    m_header.variables.clear();
    if (m_dom)
        m_header.LoadVariables(*m_dom);
    // Before the first show the list stays empty, and showEvent fills it at that point.
    if (m_bFilled)
        Fill();
}

void COptionsVariablesDlg::showEvent(QShowEvent *event)
{
    if (!m_bFilled)
        Fill();
    CPropertyPageVelm::showEvent(event);
}

void COptionsVariablesDlg::Fill()
{
    // The flag is set before filling, so any later Attach refills the list.
    m_bFilled = true;
    m_pList->DeleteAllItems();
    // All 25 rows appear whether or not the variable is stored. A missing one is shown as a
    // CDocVariable built from its id alone.
    for (int n = 1; n <= kVariableCount; ++n) {
        const int row = m_pList->InsertItem(n - 1, QStringLiteral("GV%1").arg(n));
        // The row keeps its variable id, and StoreEdit reads the id back from the row rather than
        // computing it from the row number.
        m_pList->SetItemData(row, n - 1);
        const auto found = m_header.variables.find(n - 1);
        const CDocVariable variable = found != m_header.variables.end() ? found->second : CDocVariable{n - 1};
        m_pList->SetItemText(row, kColumnValue, ValueText(variable.value));
        m_pList->SetItemText(row, kColumnComment, variable.comment);
    }
}

void COptionsVariablesDlg::OnBeginEdit(int row, int column, const QString &text, int reason)
{
    // Edits in the name column are ignored.
    if (column != kColumnValue && column != kColumnComment)
        return;
    QRect rect;
    // If the list gives no rectangle for the cell, no editor opens.
    if (!m_pList->GetEditRect(rect, row, column))
        return;
    auto *editor = new CInPlaceEdit(m_pList->viewport(), rect, ES_LEFT, kIdcVariablesList, row, column, text,
                                    reason == kEditStartChar ? 0 : VK_RETURN);
    connect(editor, &CInPlaceEdit::EditEnded, this, &COptionsVariablesDlg::StoreEdit);
    // The editor is held in a QPointer, which becomes null once the editor widget is destroyed.
    // SaveData uses it to tell whether an editor is still open.
    m_editor = editor;
}

void COptionsVariablesDlg::StoreEdit(const InPlaceEditNotify &notify)
{
    // Escape discards the edit, and neither m_header nor the row changes.
    if (notify.endKey == VK_ESCAPE)
        return;
    const int row = notify.item, column = notify.subItem;
    // The notification carries only numbers, so the row and column are checked again against the
    // list as it is now.
    if (row < 0 || row >= m_pList->GetItemCount() || (column != kColumnValue && column != kColumnComment))
        return;
    const int id = int(m_pList->GetItemData(row));
    const auto found = m_header.variables.find(id);
    // A variable that is not stored yet starts from its id alone. Editing only its comment
    // therefore stores it with the value shown for it before.
    CDocVariable variable = found != m_header.variables.end() ? found->second : CDocVariable{id};
    QString shown = notify.text;
    if (column == kColumnValue) {
        // Only value edits set this flag, and nothing in this class clears it. Once set, every
        // later SaveData with a DOM marks the formulas stale.
        m_bValuesChanged = true;
        // A text that is no number is stored as 0.
        variable.value = ParseNumber(notify.text);
        shown = ValueText(variable.value);
    } else {
        variable.comment = notify.text;
    }
    m_header.variables[id] = variable;
    // Edits to either column count, and SaveData uses this flag to mark an estimate modified.
    m_bEdited = true;
    m_pList->SetItemText(row, column, shown);
    ListCtrlSelectItem(m_pList, row, false);
    // Tab or Enter moves editing on by one column, so that the next cell can be typed at once.
    if (notify.endKey == VK_TAB || notify.endKey == VK_RETURN)
        m_pList->MoveEditColumn(1);
}

void COptionsVariablesDlg::SaveData()
{
    // Focus leaves any open editor before the variables are written.
    if (m_editor)
        m_pList->setFocus();
    // Without a DOM nothing is written and no flag changes, so m_bEdited stays set.
    if (!m_dom)
        return;
    m_header.SaveVariables(*m_dom);
    // The stale mark is raised only when a value changed, not when only a comment changed.
    if (m_bValuesChanged)
        m_bFormulasStale = true;
    // An estimate whose variables were edited must be saved: its close asks.
    if (m_bEdited && !m_bDefaults)
        MarkNodeModified(XmlSelectNode(*m_dom, "//document"), 1);
    // The flag is cleared in both modes, so a second SaveData without new edits does not mark the
    // document again.
    m_bEdited = false;
}

bool COptionsVariablesDlg::OnKillActive()
{
    SaveData();
    // Leaving the page is always allowed; the data are written first.
    return true;
}
