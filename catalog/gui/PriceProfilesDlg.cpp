/*
 * Manages the price profiles of a CVelmDoc with its CEstimateCalc: the use-profiles box and the
 * title come from the document header, and the list shows each profile read from the data_file
 * element. Adding, deleting and applying each run inside their own CEditScope with
 * uaPriceProfiles. Type, name and description cells are edited in place: OnBeginLabelEdit opens a
 * combo or a line edit over the cell, and OnEndLabelEdit writes the result into the profile
 * element. The item data of each row holds the profile id, the only link from the list back to the
 * XML. Accept and reject both end any edit and write the two header fields when they changed.
 */
#include "catalog/gui/PriceProfilesDlg.h"

#include "catalog/PriceProfiles.h"
#include "core/Dates.h"
#include "core/FeatureCounters.h"
#include "core/ResourceStrings.h"
#include "core/XmlHelpers.h"
#include "core/gui/ComboHelpers.h"
#include "core/gui/XmlWidgets.h"
#include "document/EditScope.h"
#include "document/EstimateCalc.h"
#include "document/UndoHistory.h"
#include "document/VelmDoc.h"
#include "platform/AppServices.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "platform/Text.h"
#include "records/DocumentHeader.h"
#include "shell/controls/DialogPlacement.h"
#include "shell/controls/InPlaceEdit.h"
#include "shell/controls/InPlaceList.h"
#include "shell/controls/InPlaceSupport.h"
#include "shell/controls/ListCtrlEx.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {

QString Text(unsigned index)
{
    return LoadString(kIdsPriceProfilesDlg + index);
}

// The column indices double as the subitem numbers that OnEndLabelEdit switches on.
constexpr int kColumnType = 0;
constexpr int kColumnName = 1;
constexpr int kColumnDescription = 2;
constexpr int kColumnDate = 3;
// The same id names the list and is handed to both in-place editors.
constexpr int kIdcProfileList = 1041;
// The feature counter of the price profiles.
constexpr int kFeatureProfiles = 1088;

// Gives a null node when the document has no DOM, which the add and apply commands check before
// writing.
pugi::xml_node DataFile(CVelmDoc &doc)
{
    return doc.GetDom() ? doc.GetDom()->child("data_file") : pugi::xml_node();
}

// Day numbers are formatted with the local opt_prn_date option, or 0 when it is unset.
QString DateText(int days)
{
    return FormatDateFromDays(days, GetProfileInt(kLocalSettings, QStringLiteral("opt_prn_date"), 0));
}

} // namespace

CPriceProfilesDlg::CPriceProfilesDlg(CVelmDoc &doc, CEstimateCalc &calc, QWidget *parent)
    : QDialog(parent), m_doc(doc), m_calc(calc)
{
    setObjectName(QString::number(kDialogId));
    setWindowTitle(Text(0));
    setSizeGripEnabled(true);

    auto *intro = new QLabel(Text(1), this);
    intro->setObjectName(QStringLiteral("1088"));
    intro->setWordWrap(true);
    m_use = new QCheckBox(Text(2), this);
    m_use->setObjectName(QStringLiteral("1453"));
    auto *titleLabel = new QLabel(Text(3), this);
    titleLabel->setObjectName(QStringLiteral("1474"));
    m_title = new QLineEdit(this);
    m_title->setObjectName(QStringLiteral("1327"));
    titleLabel->setBuddy(m_title);
    m_add = new QPushButton(Text(4), this);
    m_add->setObjectName(QStringLiteral("1452"));
    m_list = new CListCtrlEx(this);
    m_list->setObjectName(QString::number(kIdcProfileList));
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("278"));
    // Each toolbar action gets the object name "command<id>" and its tooltip is that string id;
    // Command() finds it back by the name, e.g. kCmdDeleteProfile as "command32977".
    const auto command = [this](int id, QStyle::StandardPixmap icon, void (CPriceProfilesDlg::*slot)()) {
        QAction *action = m_toolbar->addAction(style()->standardIcon(icon), QString(), this, slot);
        action->setObjectName(QStringLiteral("command%1").arg(id));
        action->setToolTip(LoadString(unsigned(id)));
    };
    command(kCmdApplyProfile, QStyle::SP_DialogApplyButton, &CPriceProfilesDlg::OnApplyProfile);
    m_toolbar->addSeparator();
    command(kCmdDeleteProfile, QStyle::SP_TrashIcon, &CPriceProfilesDlg::OnDeleteProfile);
    auto *close = new QPushButton(Text(5), this);
    close->setObjectName(QStringLiteral("1"));

    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(titleLabel);
    titleRow->addWidget(m_title, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_toolbar);
    bottom->addStretch(1);
    bottom->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(m_use);
    layout->addLayout(titleRow);
    layout->addWidget(m_add);
    layout->addWidget(m_list, 1);
    layout->addLayout(bottom);
    resize(520, 360);
    new CDialogPlacement(this, kDialogId);

    // Close is wired to accept, so closing through the button also saves the header.
    connect(m_add, &QPushButton::clicked, this, &CPriceProfilesDlg::OnAddProfile);
    connect(close, &QPushButton::clicked, this, &CPriceProfilesDlg::accept);
    connect(m_use, &QCheckBox::toggled, this, &CPriceProfilesDlg::OnUseProfiles);
    connect(m_list, &CListCtrlExHelper::BeginLabelEdit, this, &CPriceProfilesDlg::OnBeginLabelEdit);
    // The event filter turns the Delete key on the list into OnDeleteProfile.
    m_list->installEventFilter(this);

    m_list->SetListStyle(LVS_EX_FULLROWSELECT, LVS_REPORT | LVS_SHOWSELALWAYS);
    m_list->InsertColumn(kColumnType, Text(6), LVCFMT_LEFT, 100);
    m_list->InsertColumn(kColumnName, Text(7), LVCFMT_LEFT, 150);
    m_list->InsertColumn(kColumnDescription, Text(8), LVCFMT_LEFT, 150);
    m_list->InsertColumn(kColumnDate, Text(9), LVCFMT_LEFT, 80);
    // The date column is read-only, so OnBeginLabelEdit refuses it.
    m_list->SetColumnFlags(kColumnDate, kColumnReadOnly);

    // Without a DOM the header keeps its defaults.
    CDocumentHeader header;
    if (m_doc.GetDom())
        header.Load(*m_doc.GetDom());
    // Toggled is already connected, so checking the box here calls OnUseProfiles once before
    // FillList; the explicit call below sets the enabled states again with the rows present,
    // whether the box was checked or not.
    m_use->setChecked(header.use_price_profiles != 0);
    m_title->setText(header.current_price_profiles_title);
    FillList();
    OnUseProfiles();
}

QAction *CPriceProfilesDlg::Command(int command) const
{
    return m_toolbar->findChild<QAction *>(QStringLiteral("command%1").arg(command));
}

// Rebuilds every row from the profiles under data_file and then sets the toolbar for the new row
// count.
void CPriceProfilesDlg::FillList()
{
    m_list->DeleteAllItems();
    for (const PriceProfileInfo &p : ReadPriceProfiles(DataFile(m_doc)))
        AddRow(p.id, p.type, p.date, p.name, p.description);
    UpdateToolbar();
}

void CPriceProfilesDlg::AddRow(int id, int type, int date, const QString &name, const QString &description)
{
    // The first column shows the entry of kIdsPriceProfileChoices for the type value; the item
    // data keeps the id.
    const int row = m_list->InsertItem(m_list->GetItemCount(), GetResListTextByValue(kIdsPriceProfileChoices, type));
    m_list->SetItemText(row, kColumnName, name);
    m_list->SetItemText(row, kColumnDescription, description);
    m_list->SetItemText(row, kColumnDate, DateText(date));
    m_list->SetItemData(row, id);
}

// Delete and Apply are enabled exactly when rows exist; Apply still insists on a single selection
// when it runs.
void CPriceProfilesDlg::UpdateToolbar()
{
    const bool rows = m_list->GetItemCount() > 0;
    Command(kCmdDeleteProfile)->setEnabled(rows);
    Command(kCmdApplyProfile)->setEnabled(rows);
}

// The QPointer turns null once the editor is destroyed; while one exists the focus goes back to
// the list. Each command calls this first.
void CPriceProfilesDlg::EndEdit()
{
    if (m_editor)
        m_list->setFocus();
}

// Unchecked, the title, the add button, the list and the whole toolbar are disabled, whatever
// UpdateToolbar then sets on the two actions.
void CPriceProfilesDlg::OnUseProfiles()
{
    const bool on = m_use->isChecked();
    m_title->setEnabled(on);
    m_add->setEnabled(on);
    m_list->setEnabled(on);
    m_toolbar->setEnabled(on);
    UpdateToolbar();
}

void CPriceProfilesDlg::OnAddProfile()
{
    EndEdit();
    // Without a data_file nothing happens.
    if (!DataFile(m_doc))
        return;
    CWaitCursor wait(m_busy);
    int id = -1;
    {
        CEditScope scope(m_doc, uaPriceProfiles);
        id = AddPriceProfile(m_doc, m_calc);
        // When AddPriceProfile returns a negative id or Commit fails, the slot leaves without
        // adding a row.
        if (id < 0 || !scope.Commit())
            return;
    }
    const pugi::xml_node profile = FindPriceProfile(DataFile(m_doc), id);
    // The new row has type 0, no name or description, and the date read through LeadingInt from
    // the new profile's date attribute.
    AddRow(id, 0, LeadingInt(profile.attribute("date").value()), QString(), QString());
    UpdateToolbar();
    CountFeatureUse(kFeatureProfiles);
}

void CPriceProfilesDlg::OnDeleteProfile()
{
    EndEdit();
    const QList<int> selected = m_list->GetSelectedItems();
    if (selected.isEmpty())
        return;
    // One selected row asks about the current entry, more ask about the selected entries; a No
    // only refreshes the toolbar.
    if (VelmMessageBox(selected.size() == 1 ? kIdsDeleteCurrentEntry : kIdsDeleteSelectedEntries,
                       MB_YESNO | MB_ICONQUESTION) != IDYES) {
        UpdateToolbar();
        return;
    }
    CWaitCursor wait(m_busy);
    int lastRemoved = -1;
    {
        CEditScope scope(m_doc, uaPriceProfiles);
        // Rows are deleted one by one, so the selection is read again each time.
        for (bool again = true; again;) {
            again = false;
            // After each deletion the scan starts over, so shifted indices are read fresh: with
            // rows 2 and 5 selected, row 2 goes and the old 5 is found as 4. A row whose
            // DeletePriceProfile fails is skipped and stays, and the loop ends after a pass that
            // deletes nothing.
            for (const int row : m_list->GetSelectedItems()) {
                if (!DeletePriceProfile(m_doc, int(m_list->GetItemData(row))))
                    continue;
                m_list->DeleteItem(row);
                lastRemoved = row;
                again = true;
                break;
            }
        }
        // The commit also runs when no row could be deleted.
        scope.Commit();
    }
    // Selection moves to the index of the last removed row, clamped to the end: removing row 4 of
    // five leaves four rows, and row 3 is selected.
    if (lastRemoved >= 0 && m_list->GetItemCount() > 0)
        ListCtrlSelectItem(m_list, std::min(lastRemoved, m_list->GetItemCount() - 1), true);
    UpdateToolbar();
}

void CPriceProfilesDlg::OnApplyProfile()
{
    EndEdit();
    const QList<int> selected = m_list->GetSelectedItems();
    // Applying needs exactly one selected row and a data_file.
    if (selected.size() != 1 || !DataFile(m_doc))
        return;
    if (VelmMessageBox(kIdsApplyProfileQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    CWaitCursor wait(m_busy);
    {
        CEditScope scope(m_doc, uaPriceProfiles);
        ApplyPriceProfile(m_doc, int(m_list->GetItemData(selected.front())));
        scope.Commit();
    }
    // Both modes of the calculation are invalidated once the commit has run, and then the
    // after-apply callback runs when one is set.
    m_calc.InvalidateAll(CEstimateCalc::kPlainMode);
    m_calc.InvalidateAll(CEstimateCalc::kBudgetMode);
    if (m_afterApply)
        m_afterApply();
}

void CPriceProfilesDlg::OnBeginLabelEdit(int row, int column, const QString &text, int reason)
{
    // Negative and read-only columns (the date) are refused, as are rows with no matching profile
    // element or no edit rectangle.
    if (column < 0 || (m_list->GetColumnFlags(column) & kColumnReadOnly))
        return;
    const pugi::xml_node profile = FindPriceProfile(DataFile(m_doc), int(m_list->GetItemData(row)));
    QRect rect;
    if (!profile || !m_list->GetEditRect(rect, row, column))
        return;
    // An edit started by typing a character gets firstKey 0; any other start passes VK_RETURN.
    const int firstKey = reason == kEditStartChar ? 0 : VK_RETURN;
    // The type column gets a drop-down list of the profile choices; unless the edit began with a
    // character, the profile's type attribute preselects the entry, and the list opens at once.
    if (column == kColumnType) {
        auto *editor =
            new CInPlaceList(m_list->viewport(), rect, CBS_DROPDOWNLIST, kIdcProfileList, row, column, text, firstKey);
        FillComboFromResource(kIdsPriceProfileChoices, -1, editor, false, false);
        if (reason != kEditStartChar)
            XmlLoadCombo(profile, nullptr, "type", editor, 0, false);
        connect(editor, &CInPlaceList::EditEnded, this, &CPriceProfilesDlg::OnEndLabelEdit);
        m_editor = editor;
        editor->DropDown(true);
        return;
    }
    auto *editor = new CInPlaceEdit(m_list->viewport(), rect, ES_LEFT, kIdcProfileList, row, column, text, firstKey);
    connect(editor, &CInPlaceEdit::EditEnded, this, &CPriceProfilesDlg::OnEndLabelEdit);
    m_editor = editor;
}

void CPriceProfilesDlg::OnEndLabelEdit(const InPlaceEditNotify &notify)
{
    // Escape and rows out of range discard the edit without touching the document.
    if (notify.endKey == VK_ESCAPE || notify.item < 0 || notify.item >= m_list->GetItemCount())
        return;
    const pugi::xml_node profile = FindPriceProfile(DataFile(m_doc), int(m_list->GetItemData(notify.item)));
    if (!profile)
        return;
    {
        CEditScope scope(m_doc, uaPriceProfiles);
        // Only type, name and description are written; any other column returns inside the scope
        // without Commit.
        if (notify.subItem == kColumnType)
            XmlStoreListItem(profile, nullptr, "type", notify);
        else if (notify.subItem == kColumnName)
            XmlSetAttr(profile, "name", notify.text, true);
        else if (notify.subItem == kColumnDescription)
            XmlSetAttr(profile, "description", notify.text, true);
        else
            return;
        scope.Commit();
    }
    // The cell text changes only after the commit, and Tab or Return moves editing one column on.
    m_list->SetItemText(notify.item, notify.subItem, notify.text);
    if (notify.endKey == VK_TAB || notify.endKey == VK_RETURN)
        m_list->MoveEditColumn(1);
}

void CPriceProfilesDlg::SaveHeader()
{
    // With no general/document element under data_file nothing is saved.
    const pugi::xml_node header = XmlSelectNode(DataFile(m_doc), "general/document");
    if (!header)
        return;
    const QString use = m_use->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    // No undo step is made when nothing changed; a missing use_price_profiles counts as "0", so an
    // unchecked box over a header without it is equal.
    if (XmlAttr(header, "use_price_profiles", QStringLiteral("0")) == use &&
        XmlAttr(header, "current_price_profiles_title") == m_title->text())
        return;
    CEditScope scope(m_doc, uaPriceProfiles);
    XmlSetAttr(header, "use_price_profiles", use, true);
    XmlSetAttr(header, "current_price_profiles_title", m_title->text(), true);
    scope.Commit();
}

// The edit is ended before the header is saved, so both happen before the dialog closes.
void CPriceProfilesDlg::accept()
{
    EndEdit();
    SaveHeader();
    QDialog::accept();
}

void CPriceProfilesDlg::reject()
{
    // Reject saves the header just as accept does, so closing with Escape also keeps the box and
    // the title.
    EndEdit();
    SaveHeader();
    QDialog::reject();
}

bool CPriceProfilesDlg::eventFilter(QObject *watched, QEvent *event)
{
    // The Delete key on the list is taken by the dialog; every other event goes on to the base
    // class.
    if (watched == m_list && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        OnDeleteProfile();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
