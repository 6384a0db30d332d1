/*
 * Edits how price-offer alternatives are marked and compared: a check box and colour per mark, the
 * up and down percent limits, the totals mode and, when a price-offers model is attached, the list
 * of offers with their visibility, order and special parameter plus the two offers to compare.
 * Attach picks the record edited, the model's settings or the page's own record loaded from the
 * DOM; OnInitDialog, on the first showing, fills the controls from it. SaveData writes the
 * controls back and saves the record on leaving, refusing when a percent is not an integer. Rows
 * and compare items carry their CPriceOffer's address, and add, delete and move change the model
 * and m_nOrder at once.
 */
#include "settings/OptionsOtherAlternativesDlg.h"

#include "core/ResourceStrings.h"
#include "core/gui/ComboHelpers.h"
#include "core/gui/XmlWidgets.h"
#include "docdialogs/PriceOffersData.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "settings/ColorButton.h"
#include "settings/SettingsIds.h"
#include "shell/controls/ContextMenus.h"
#include "shell/controls/InPlaceEdit.h"
#include "shell/controls/InPlaceList.h"
#include "shell/controls/InPlaceSupport.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/controls/ListStyles.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {

QString Text(unsigned offset)
{
    return LoadString(kIdsOptionsOtherAlternatives + offset);
}

// The check boxes and the record's flags they edit.
struct CheckSpec
{
    int id;
    unsigned text;
    int CAltSettings::*field;
};
// Each box maps to one int flag of the record; the text is an offset into the page's strings. The
// "Compare" box is kept out of the table because its flag is stored only with a model.
const CheckSpec kChecks[] = {
    {kIdcAltMarkDefault, 1, &CAltSettings::clr_default},
    {kIdcAltMarkMin, 2, &CAltSettings::clr_min},
    {kIdcAltMarkMax, 4, &CAltSettings::clr_max},
    {kIdcAltIndependentCategories, 5, &CAltSettings::min_max_indep_cat},
    {kIdcAltMarkNegative, 8, &CAltSettings::compare_clr_neg},
    {kIdcAltDiffUp, 9, &CAltSettings::compare_clr_diff_up},
    {kIdcAltDiffDown, 10, &CAltSettings::compare_clr_diff_down},
};

struct ColourSpec
{
    int id;
    int CAltSettings::*field;
};
const ColourSpec kColours[] = {
    {kIdcAltDefaultColour, &CAltSettings::clr_default_clr},
    {kIdcAltMinColour, &CAltSettings::clr_min_clr},
    {kIdcAltMinCategoryColour, &CAltSettings::clr_min_clr_cat},
    {kIdcAltMaxColour, &CAltSettings::clr_max_clr},
    {kIdcAltMaxCategoryColour, &CAltSettings::clr_max_clr_cat},
    {kIdcAltNegativeColour, &CAltSettings::compare_clr_neg_clr},
    {kIdcAltDiffUpColour, &CAltSettings::compare_clr_diff_up_clr},
    {kIdcAltDiffDownColour, &CAltSettings::compare_clr_diff_down_clr},
};

// Zero marks a separator between button groups.
const int kToolbarButtons[] = {kCmdAltAdd, 0, kCmdAltUp, kCmdAltDown, 0, kCmdAltDelete};

// The text listed for the value in the parameters resource list.
QString SpecialText(int special)
{
    return GetResListTextByValue(kIdsAltOfferParameters, special);
}

bool ReadPercent(QLineEdit *edit, int &value)
{
    bool ok = false;
    // Spaces around the number are accepted. Example: " 15 " reads 15, while "15%" fails; on
    // failure the user is warned and the text is selected for correction, and false stops
    // SaveData.
    value = edit->text().trimmed().toInt(&ok);
    if (ok)
        return true;
    VelmMessageBox(LoadString(kIdsEnterInteger), MB_OK | MB_ICONWARNING);
    edit->setFocus();
    edit->selectAll();
    return false;
}

CPriceOffer *ComboOffer(const QComboBox *combo, int index)
{
    // The data is the offer's address stored as an unsigned 64-bit number by FillCompareCombos;
    // index -1, no choice, gives null.
    return index < 0 ? nullptr : reinterpret_cast<CPriceOffer *>(combo->itemData(index).toULongLong());
}

} // namespace

COptionsOtherAlternativesDlg::COptionsOtherAlternativesDlg(QWidget *parent) : CPropertyPageVelm(Text(0), parent)
{
    setObjectName(QString::number(kIddOptionsOtherAlternatives));
    BuildControls();
}

COptionsOtherAlternativesDlg::~COptionsOtherAlternativesDlg()
{
    // An editor still open reports to nobody while the page goes.
    if (m_editor)
        m_editor->disconnect(this);
}

void COptionsOtherAlternativesDlg::BuildControls()
{
    for (const CheckSpec &spec : kChecks) {
        auto *check = new QCheckBox(Text(spec.text), this);
        check->setObjectName(QString::number(spec.id));
        // Clicks are used rather than toggles, so setting a box from code does not run
        // UpdateEnabled; callers that set boxes call it themselves.
        connect(check, &QCheckBox::clicked, this, &COptionsOtherAlternativesDlg::UpdateEnabled);
        m_checks[spec.id] = check;
    }
    auto *compare = new QCheckBox(Text(6), this);
    compare->setObjectName(QString::number(kIdcAltCompare));
    connect(compare, &QCheckBox::clicked, this, &COptionsOtherAlternativesDlg::UpdateEnabled);
    m_checks[kIdcAltCompare] = compare;
    for (const ColourSpec &spec : kColours) {
        auto *button = new CColorButton(this);
        button->setObjectName(QString::number(spec.id));
        m_colours[spec.id] = button;
    }
    const auto edit = [this](int id) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::number(id));
        e->setMaximumWidth(60);
        return e;
    };
    m_pUpPercent = edit(kIdcAltDiffUpPercent);
    m_pDownPercent = edit(kIdcAltDiffDownPercent);
    const auto combo = [this](int id) {
        auto *c = new QComboBox(this);
        c->setObjectName(QString::number(id));
        return c;
    };
    m_pCompare1 = combo(kIdcAltCompare1);
    m_pCompare2 = combo(kIdcAltCompare2);
    m_pTotalsMode = combo(kIdcAltTotalsMode);

    m_pToolbar = new QToolBar(this);
    m_pToolbar->setObjectName(QString::number(kIdrAltToolbar));
    m_pToolbar->setIconSize(QSize(16, 15));
    for (int command : kToolbarButtons) {
        if (command == 0) {
            m_pToolbar->addSeparator();
            continue;
        }
        const QString tip = LoadString(unsigned(command));
        const QIcon icon = ToolbarCommandImage(kIdrAltToolbar, command);
        // Without an image the tooltip text serves as the button's label.
        QAction *action = icon.isNull() ? m_pToolbar->addAction(tip) : m_pToolbar->addAction(icon, QString());
        action->setObjectName(QString::number(command));
        action->setToolTip(tip);
        // The command is captured by value, so each action passes its own id to OnCommand.
        connect(action, &QAction::triggered, this, [this, command] { OnCommand(command); });
        m_actions[command] = action;
    }
    auto *frame = new QWidget(this);
    frame->setObjectName(QString::number(kIdcAltToolbarFrame));
    frame->hide();

    m_pList = new CListCtrlEx(this);
    m_pList->setObjectName(QString::number(kIdcAltOffers));
    m_pList->SetListStyle(LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES, LVS_REPORT | LVS_SHOWSELALWAYS);
    m_pList->SetEmptyText(kIdsListEmptyHint);
    m_pList->SetLayoutId(1);
    m_pList->InsertColumn(0, LoadString(kIdsAltOfferColumns), LVCFMT_LEFT, 300);
    m_pList->InsertColumn(1, LoadString(kIdsAltOfferColumns + 1), LVCFMT_LEFT, 200);
    // The filter gives the list its Insert, Delete and Alt+arrow keys in eventFilter.
    m_pList->installEventFilter(this);
    connect(m_pList, &CListCtrlExHelper::BeginLabelEdit, this, &COptionsOtherAlternativesDlg::OnBeginEdit);
    // Both ticks and selection changes refresh the buttons, since UpdateToolbar depends on the
    // selected rows and on the row count.
    connect(m_pList, &CListCtrlExHelper::ItemStateChanged, this, [this] { UpdateToolbar(); });
    if (QItemSelectionModel *selection = m_pList->selectionModel())
        connect(selection, &QItemSelectionModel::selectionChanged, this, [this] { UpdateToolbar(); });

    m_pNote = new QLabel(LoadString(kIdsDefaultsNote), this);
    m_pNote->setObjectName(QString::number(kIdcDefaultsNote));
    m_pNote->setWordWrap(true);
    auto *restore = new QPushButton(Text(13), this);
    restore->setObjectName(QString::number(kIdcAltRestoreDefaults));
    connect(restore, &QPushButton::clicked, this, &COptionsOtherAlternativesDlg::OnRestoreDefaults);
    m_pSetAsDefaults = new QPushButton(Text(14), this);
    m_pSetAsDefaults->setObjectName(QString::number(kIdcSetAsDefaults));
    m_pSetAsDefaults->hide();
    connect(m_pSetAsDefaults, &QPushButton::clicked, this, &COptionsOtherAlternativesDlg::OnSetAsDefaults);

    auto *grid = new QGridLayout(this);
    int row = 0;
    // Places a mark's box and colour and, for min and max, a label and the category colour in
    // columns 2 and 3, then goes to the next row.
    const auto markRow = [&](int check, int colour, int categoryColour) {
        grid->addWidget(m_checks[check], row, 0);
        grid->addWidget(m_colours[colour], row, 1);
        if (categoryColour) {
            grid->addWidget(new QLabel(Text(3), this), row, 2);
            grid->addWidget(m_colours[categoryColour], row, 3);
        }
        ++row;
    };
    markRow(kIdcAltMarkDefault, kIdcAltDefaultColour, 0);
    markRow(kIdcAltMarkMin, kIdcAltMinColour, kIdcAltMinCategoryColour);
    markRow(kIdcAltMarkMax, kIdcAltMaxColour, kIdcAltMaxCategoryColour);
    grid->addWidget(m_checks[kIdcAltIndependentCategories], row++, 0, 1, 4);
    auto *compareRow = new QHBoxLayout;
    compareRow->addWidget(compare);
    compareRow->addWidget(m_pCompare1, 1);
    compareRow->addWidget(new QLabel(Text(7), this));
    compareRow->addWidget(m_pCompare2, 1);
    grid->addLayout(compareRow, row++, 0, 1, 4);
    markRow(kIdcAltMarkNegative, kIdcAltNegativeColour, 0);
    // The percent edit sits in column 2 and the colour in column 1, matching the mark rows above.
    grid->addWidget(m_checks[kIdcAltDiffUp], row, 0);
    grid->addWidget(m_pUpPercent, row, 2);
    grid->addWidget(m_colours[kIdcAltDiffUpColour], row++, 1);
    grid->addWidget(m_checks[kIdcAltDiffDown], row, 0);
    grid->addWidget(m_pDownPercent, row, 2);
    grid->addWidget(m_colours[kIdcAltDiffDownColour], row++, 1);
    auto *totalsLabel = new QLabel(Text(11), this);
    totalsLabel->setBuddy(m_pTotalsMode);
    grid->addWidget(totalsLabel, row, 0);
    grid->addWidget(m_pTotalsMode, row++, 1, 1, 3);
    auto *listLabel = new QLabel(Text(12), this);
    listLabel->setBuddy(m_pList);
    grid->addWidget(listLabel, row++, 0, 1, 4);
    grid->addWidget(m_pList, row, 0, 1, 4);
    // The list's row is the only one that stretches.
    grid->setRowStretch(row++, 1);
    grid->addWidget(m_pToolbar, row++, 0, 1, 4);
    grid->addWidget(m_pNote, row++, 0, 1, 4);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_pSetAsDefaults);
    buttons->addWidget(restore);
    grid->addLayout(buttons, row++, 0, 1, 4);
    grid->setColumnStretch(0, 1);
}

void COptionsOtherAlternativesDlg::Attach(bool defaults, XmlDocPtr dom, CPriceOffersData *model)
{
    m_bDefaults = defaults;
    m_dom = std::move(dom);
    m_pModel = model;
    // With a model the edited record is the model's own settings, so edits reach the model
    // directly; otherwise the page's own record is loaded from the estimate's DOM, or from a null
    // node in defaults mode or without a DOM.
    if (m_pModel) {
        m_pRecord = &m_pModel->GetSettings();
        return;
    }
    m_pRecord = &m_own;
    m_own.Load(!m_bDefaults && m_dom ? pugi::xml_node(*m_dom) : pugi::xml_node());
}

QCheckBox *COptionsOtherAlternativesDlg::Check(int id) const
{
    // std::map::at throws std::out_of_range for an id with no box.
    return m_checks.at(id);
}

QAction *COptionsOtherAlternativesDlg::GetToolbarAction(int command) const
{
    const auto found = m_actions.find(command);
    return found == m_actions.end() ? nullptr : found->second;
}

CPriceOffer *COptionsOtherAlternativesDlg::GetRowOffer(int row) const
{
    // The bounds check lets callers pass -1 or a neighbour past either end and get null.
    if (row < 0 || row >= m_pList->GetItemCount())
        return nullptr;
    return reinterpret_cast<CPriceOffer *>(m_pList->GetItemData(row));
}

void COptionsOtherAlternativesDlg::showEvent(QShowEvent *event)
{
    if (!m_bInitialized)
        OnInitDialog();
    CPropertyPageVelm::showEvent(event);
}

void COptionsOtherAlternativesDlg::ShowRecord(const CAltSettings &record)
{
    for (const CheckSpec &spec : kChecks)
        Check(spec.id)->setChecked(record.*spec.field != 0);
    m_pUpPercent->setText(QString::number(record.compare_clr_diff_up_perc));
    m_pDownPercent->setText(QString::number(record.compare_clr_diff_down_perc));
    for (const ColourSpec &spec : kColours)
        m_colours[spec.id]->SetColour(record.*spec.field);
    // The totals mode is chosen by item data, so the combo must already hold the resource's
    // values.
    SelectComboByData(m_pTotalsMode, record.totals_mode);
}

void COptionsOtherAlternativesDlg::OnInitDialog()
{
    m_bInitialized = true;
    m_pTotalsMode->clear();
    // Filled here rather than at construction because the current mode is passed along to the
    // fill.
    FillComboFromResource(kIdsAltTotalsModes, m_pRecord->totals_mode, m_pTotalsMode, false, true);
    ShowRecord(*m_pRecord);
    // A fresh record gives each colour button the colour it falls back to.
    const CAltSettings defaults;
    for (const ColourSpec &spec : kColours)
        m_colours[spec.id]->SetDefaultColour(defaults.*spec.field);
    m_pNote->setVisible(m_bDefaults);
    m_pSetAsDefaults->setVisible(!m_bDefaults);
    if (m_pModel) {
        // The compare flag is shown only with a model; without one the box stays unticked and
        // disabled.
        Check(kIdcAltCompare)->setChecked(m_pRecord->compare != 0);
        FillOffers();
        FillCompareCombos();
        // Picks the last item whose offer has the stored id; with no match item 0, the first name
        // in locale order, is chosen, and an empty combo gets -1.
        const auto select = [](QComboBox *combo, int id) {
            int found = 0;
            for (int i = 0; i < combo->count(); ++i)
                if (ComboOffer(combo, i)->GetId() == id)
                    found = i;
            combo->setCurrentIndex(combo->count() ? found : -1);
        };
        select(m_pCompare1, m_pRecord->compare1);
        select(m_pCompare2, m_pRecord->compare2);
    } else {
        Check(kIdcAltCompare)->setChecked(false);
    }
    // Without a model the list and its buttons cannot be used, since there are no offers to edit.
    m_pList->setEnabled(m_pModel != nullptr);
    Check(kIdcAltCompare)->setEnabled(m_pModel != nullptr);
    m_pToolbar->setEnabled(m_pModel != nullptr);
    UpdateToolbar();
    // Needed because the boxes were set from code and clicked never fired.
    UpdateEnabled();
}

void COptionsOtherAlternativesDlg::UpdateEnabled()
{
    m_colours[kIdcAltDefaultColour]->setEnabled(Check(kIdcAltMarkDefault)->isChecked());
    for (int id : {kIdcAltMinColour, kIdcAltMinCategoryColour})
        m_colours[id]->setEnabled(Check(kIdcAltMarkMin)->isChecked());
    for (int id : {kIdcAltMaxColour, kIdcAltMaxCategoryColour})
        m_colours[id]->setEnabled(Check(kIdcAltMarkMax)->isChecked());
    // With a model the comparison's options wait for "Compare"; without
    // one there is nothing to compare, but the options stay editable.
    const bool comparing = !m_pModel || Check(kIdcAltCompare)->isChecked();
    for (int id : {kIdcAltMarkNegative, kIdcAltDiffUp, kIdcAltDiffDown})
        Check(id)->setEnabled(comparing);
    // The compared offers need a model as well as comparing, unlike the marks above them.
    m_pCompare1->setEnabled(m_pModel && comparing);
    m_pCompare2->setEnabled(m_pModel && comparing);
    // A colour is enabled only when comparing and when its own box is ticked.
    m_colours[kIdcAltNegativeColour]->setEnabled(comparing && Check(kIdcAltMarkNegative)->isChecked());
    const bool up = comparing && Check(kIdcAltDiffUp)->isChecked();
    const bool down = comparing && Check(kIdcAltDiffDown)->isChecked();
    m_pUpPercent->setEnabled(up);
    m_colours[kIdcAltDiffUpColour]->setEnabled(up);
    m_pDownPercent->setEnabled(down);
    m_colours[kIdcAltDiffDownColour]->setEnabled(down);
}

void COptionsOtherAlternativesDlg::UpdateToolbar()
{
    const int rows = m_pList->GetItemCount();
    const QList<int> selected = m_pList->GetSelectedItems();
    // Up needs one selected row that is not the first, down one that is not the last; add needs
    // only a model. Example: three rows with row 2 selected enable up and disable down.
    const bool one = selected.size() == 1;
    const int row = one ? selected.front() : -1;
    m_actions[kCmdAltAdd]->setEnabled(m_pModel != nullptr);
    m_actions[kCmdAltUp]->setEnabled(rows >= 2 && one && row > 0);
    m_actions[kCmdAltDown]->setEnabled(rows >= 2 && one && row < rows - 1);
    const CPriceOffer *offer = GetRowOffer(row);
    // Delete needs at least two rows and either several selected rows or one selected offer added
    // on this page.
    m_actions[kCmdAltDelete]->setEnabled(rows >= 2 && (selected.size() > 1 || (one && offer && offer->m_nNew)));
}

void COptionsOtherAlternativesDlg::InsertOfferRow(int row, CPriceOffer *offer)
{
    // The row keeps the offer's address as item data, and its tick mirrors m_nShown.
    m_pList->InsertItem(row, offer->GetDisplayName());
    m_pList->SetItemText(row, 1, SpecialText(offer->m_nSpecial));
    m_pList->SetItemData(row, qint64(reinterpret_cast<quintptr>(offer)));
    m_pList->SetCheck(row, offer->m_nShown != 0);
}

void COptionsOtherAlternativesDlg::FillOffers()
{
    m_pList->DeleteAllItems();
    if (!m_pModel)
        return;
    std::vector<CPriceOffer *> offers = m_pModel->GetOffers();
    // A stable sort keeps the model's order among equal orders, and the renumbering makes each
    // order the row index. Example: orders 5, 2, 2 give rows (2, 2, 5), renumbered 0, 1, 2.
    std::stable_sort(offers.begin(), offers.end(),
                     [](const CPriceOffer *a, const CPriceOffer *b) { return a->m_nOrder < b->m_nOrder; });
    for (int row = 0; row < int(offers.size()); ++row) {
        offers[size_t(row)]->m_nOrder = row;
        InsertOfferRow(row, offers[size_t(row)]);
    }
}

void COptionsOtherAlternativesDlg::FillCompareCombos()
{
    for (QComboBox *combo : {m_pCompare1, m_pCompare2}) {
        // The current offer is remembered by address so its choice survives the refill; if it is
        // gone the combo ends with no choice.
        CPriceOffer *kept = ComboOffer(combo, combo->currentIndex());
        combo->clear();
        if (!m_pModel)
            continue;
        std::vector<std::pair<QString, CPriceOffer *>> entries;
        for (CPriceOffer *offer : m_pModel->GetOffers())
            entries.emplace_back(offer->GetDisplayName(), offer);
        // Sorted by locale-aware name, so the combos' order may differ from the list's.
        std::sort(entries.begin(), entries.end(),
                  [](const auto &a, const auto &b) { return QString::localeAwareCompare(a.first, b.first) < 0; });
        int select = -1;
        for (const auto &[name, offer] : entries) {
            if (offer == kept)
                select = combo->count();
            combo->addItem(name, QVariant::fromValue(qulonglong(reinterpret_cast<quintptr>(offer))));
        }
        combo->setCurrentIndex(select);
    }
}

QString COptionsOtherAlternativesDlg::UniqueName(const QString &name, const CPriceOffer *except) const
{
    // Names are compared case-insensitively with the offers of the list's rows, leaving out
    // except.
    const auto taken = [&](const QString &candidate) {
        for (int row = 0; row < m_pList->GetItemCount(); ++row) {
            const CPriceOffer *offer = GetRowOffer(row);
            if (offer && offer != except && offer->GetName().compare(candidate, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    };
    QString candidate = name;
    // Numbers are appended to the original name until one is free. Example: with "Offer" and
    // "offer 1" taken, "Offer" becomes "Offer 2".
    for (int i = 1; taken(candidate); ++i)
        candidate = QStringLiteral("%1 %2").arg(name).arg(i);
    return candidate;
}

void COptionsOtherAlternativesDlg::OnCommand(int command)
{
    switch (command) {
    case kCmdAltAdd:
        OnAddOffer();
        break;
    case kCmdAltUp:
        OnMoveUp();
        break;
    case kCmdAltDown:
        OnMoveDown();
        break;
    case kCmdAltDelete:
        OnDeleteOffers();
        break;
    default:
        break;
    }
}

void COptionsOtherAlternativesDlg::OnAddOffer()
{
    if (!m_pModel)
        return;
    // Focus leaves any open editor before rows shift.
    EndCellEdit();
    const QList<int> selected = m_pList->GetSelectedItems();
    // The new row goes after the last selected row, or at the end. Example: rows 1 and 3 selected
    // put it at row 4.
    const int row =
        selected.isEmpty() ? m_pList->GetItemCount() : *std::max_element(selected.begin(), selected.end()) + 1;
    // The model creates the offer under a name no row holds; it is marked as added here and shown.
    CPriceOffer *offer = m_pModel->GetOffer(UniqueName(LoadString(kIdsUnnamed), nullptr));
    offer->m_nNew = 1;
    offer->m_nShown = 1;
    offer->m_nOrder = row;
    // Rows from the insert point on move down one, so every m_nOrder still matches its row after
    // the insert.
    for (int r = row; r < m_pList->GetItemCount(); ++r)
        if (CPriceOffer *after = GetRowOffer(r))
            after->m_nOrder = r + 1;
    InsertOfferRow(row, offer);
    ListCtrlSelectItem(m_pList, row, true);
    FillCompareCombos();
    UpdateToolbar();
    // The name editor opens at once on the new row.
    EditCell(row, 0);
}

void COptionsOtherAlternativesDlg::OnDeleteOffers()
{
    if (!m_pModel)
        return;
    EndCellEdit();
    const QList<int> selected = m_pList->GetSelectedItems();
    if (selected.isEmpty())
        return;
    // The question's text follows the number of selected rows.
    const unsigned question = selected.size() == 1 ? kIdsDeleteCurrentEntry : kIdsDeleteSelectedEntries;
    if (VelmMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    QList<int> rows = selected;
    // Deleting from the highest row down keeps the lower row numbers valid while rows go.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    // Offers the document holds stay: only those added here go.
    for (int row : rows) {
        CPriceOffer *offer = GetRowOffer(row);
        if (!offer || !offer->m_nNew)
            continue;
        m_pList->DeleteItem(row);
        m_pModel->DeleteOffer(offer);
    }
    // Orders are renumbered to close the gaps left by deleted rows.
    for (int row = 0; row < m_pList->GetItemCount(); ++row)
        GetRowOffer(row)->m_nOrder = row;
    FillCompareCombos();
    UpdateToolbar();
}

void COptionsOtherAlternativesDlg::MoveOffer(int step)
{
    const QList<int> selected = m_pList->GetSelectedItems();
    if (selected.size() != 1 || !m_pModel)
        return;
    EndCellEdit();
    const int row = selected.front();
    CPriceOffer *offer = GetRowOffer(row);
    // A step past either end finds no row and the move does nothing.
    CPriceOffer *other = GetRowOffer(row + step);
    if (!offer || !other)
        return;
    // Only the two orders are swapped; FillOffers then re-sorts, so the rows trade places.
    // Example: rows 2 and 3 with orders 2 and 3 get 3 and 2.
    std::swap(offer->m_nOrder, other->m_nOrder);
    // The ticks may have changed since the list was filled.
    for (int r = 0; r < m_pList->GetItemCount(); ++r)
        GetRowOffer(r)->m_nShown = m_pList->GetCheck(r) ? 1 : 0;
    FillOffers();
    // Reselecting keeps the moved offer selected for a repeated move.
    ListCtrlSelectItem(m_pList, row + step, true);
    UpdateToolbar();
}

void COptionsOtherAlternativesDlg::EditCell(int row, int column)
{
    // Starts as F2 would, so the editor gets VK_RETURN as its first key.
    OnBeginEdit(row, column, m_pList->GetItemText(row, column), kEditStartF2);
}

void COptionsOtherAlternativesDlg::EndCellEdit()
{
    // The focus goes back to the list before the editor's focus is cleared.
    if (m_editor)
        m_pList->setFocus();
    // An editor that keeps the focus offscreen still ends here.
    if (m_editor)
        m_editor->clearFocus();
}

void COptionsOtherAlternativesDlg::OnBeginEdit(int row, int column, const QString &text, int reason)
{
    Q_UNUSED(text);
    CPriceOffer *offer = GetRowOffer(row);
    // Only an offer added here may be named; the document's keep their names.
    if (!offer || (column == 0 && !offer->m_nNew) || column < 0 || column > 1)
        return;
    QRect rect;
    // A cell with no edit rect gets no editor.
    if (!m_pList->GetEditRect(rect, row, column))
        return;
    // A start by a typed character passes 0; every other start passes VK_RETURN.
    const int firstKey = reason == kEditStartChar ? 0 : VK_RETURN;
    if (column == 1) {
        auto *editor = new CInPlaceList(m_pList->viewport(), rect, CBS_DROPDOWNLIST, kIdcAltOffers, row, column,
                                        m_pList->GetItemText(row, column), firstKey);
        QStringList pieces;
        SplitResString(kIdsAltOfferParameters, pieces);
        // Pieces come as value and text pairs; the value becomes the item data and an odd last
        // piece is ignored.
        for (qsizetype i = 0; i + 1 < pieces.size(); i += 2)
            editor->addItem(pieces[i + 1], pieces[i].toInt());
        // A special value not in the list gives -1 and no item is chosen.
        editor->setCurrentIndex(editor->findData(offer->m_nSpecial));
        connect(editor, &CInPlaceList::EditEnded, this, &COptionsOtherAlternativesDlg::OnEditEnded);
        // m_editor is a QPointer, so it turns null once the editor is deleted.
        m_editor = editor;
        editor->DropDown(true);
    } else {
        auto *editor = new CInPlaceEdit(m_pList->viewport(), rect, ES_LEFT, kIdcAltOffers, row, column,
                                        offer->GetName(), firstKey);
        connect(editor, &CInPlaceEdit::EditEnded, this, &COptionsOtherAlternativesDlg::OnEditEnded);
        m_editor = editor;
    }
}

void COptionsOtherAlternativesDlg::OnEditEnded(const InPlaceEditNotify &notify)
{
    // Cleared first, so the editor is forgotten on every path out, Escape included.
    m_editor = nullptr;
    if (notify.endKey == VK_ESCAPE || !m_pModel)
        return;
    const int row = notify.item;
    CPriceOffer *offer = GetRowOffer(row);
    if (!offer)
        return;
    if (notify.subItem == 1) {
        // The parameter is taken only when the mask says the editor sent one; the text is shown
        // from the stored value either way.
        if (notify.mask & InPlaceEditNotify::MaskParam)
            offer->m_nSpecial = notify.param;
        m_pList->SetItemText(row, 1, SpecialText(offer->m_nSpecial));
    } else if (notify.subItem == 0 && offer->m_nNew) {
        // The typed name is trimmed and made unique, leaving this offer out. Example: typing
        // "Offer" when another row has it stores "Offer 1" and tells the user.
        const QString typed = notify.text.trimmed();
        const QString name = UniqueName(typed, offer);
        if (name != typed)
            VelmMessageBox(kIdsSubcontractorExists, MB_OK | MB_ICONINFORMATION);
        if (name != offer->GetName())
            m_pModel->RenameOffer(offer, name);
        m_pList->SetItemText(row, 0, offer->GetDisplayName());
        FillCompareCombos();
    } else {
        // Any other end, such as a name of an offer the document holds, changes nothing and does
        // not move on.
        return;
    }
    // Tab or Enter goes on to the next column.
    if (notify.endKey == VK_TAB || notify.endKey == VK_RETURN)
        m_pList->MoveEditColumn(1);
}

bool COptionsOtherAlternativesDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pList && event->type() == QEvent::KeyPress && m_pModel) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The keypad modifier is dropped, so the keypad's Insert, Delete and arrows count as well.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        int command = 0;
        if (modifiers == Qt::NoModifier && key->key() == Qt::Key_Insert)
            command = kCmdAltAdd;
        else if (modifiers == Qt::NoModifier && key->key() == Qt::Key_Delete)
            command = kCmdAltDelete;
        else if (modifiers == Qt::AltModifier && key->key() == Qt::Key_Up)
            command = kCmdAltUp;
        else if (modifiers == Qt::AltModifier && key->key() == Qt::Key_Down)
            command = kCmdAltDown;
        // A key runs its command only when the button would, and the key is then eaten.
        if (command && m_actions[command]->isEnabled()) {
            OnCommand(command);
            return true;
        }
    }
    return CPropertyPageVelm::eventFilter(watched, event);
}

bool COptionsOtherAlternativesDlg::SaveData()
{
    // A page never shown changed nothing, so leaving it is allowed.
    if (!m_bInitialized)
        return true;
    int up = 0;
    int down = 0;
    // Both percents are read before anything is written, so a bad value leaves the record
    // untouched.
    if (!ReadPercent(m_pUpPercent, up) || !ReadPercent(m_pDownPercent, down))
        return false;
    CAltSettings &record = *m_pRecord;
    for (const CheckSpec &spec : kChecks)
        record.*spec.field = Check(spec.id)->isChecked() ? 1 : 0;
    record.compare_clr_diff_up_perc = up;
    record.compare_clr_diff_down_perc = down;
    for (const ColourSpec &spec : kColours)
        record.*spec.field = m_colours[spec.id]->GetColour();
    // With no chosen offer the stored compare ids stay as they were.
    if (const CPriceOffer *offer = ComboOffer(m_pCompare1, m_pCompare1->currentIndex()))
        record.compare1 = offer->GetId();
    if (const CPriceOffer *offer = ComboOffer(m_pCompare2, m_pCompare2->currentIndex()))
        record.compare2 = offer->GetId();
    if (m_pTotalsMode->currentIndex() >= 0)
        record.totals_mode = m_pTotalsMode->currentData().toInt();
    // The per-offer maps are rebuilt only for an estimate with a model; every row is written to
    // order and special by offer id, and only unticked rows go into hidden.
    if (m_pModel && !m_bDefaults) {
        record.compare = Check(kIdcAltCompare)->isChecked() ? 1 : 0;
        record.hidden.clear();
        record.order.clear();
        record.special.clear();
        // Each row's tick and position are also copied back into its offer.
        for (int row = 0; row < m_pList->GetItemCount(); ++row) {
            CPriceOffer *offer = GetRowOffer(row);
            const int id = offer->GetId();
            record.order[id] = row;
            record.special[id] = offer->m_nSpecial;
            offer->m_nShown = m_pList->GetCheck(row) ? 1 : 0;
            offer->m_nOrder = row;
            if (!offer->m_nShown)
                record.hidden[id] = 1;
        }
    }
    // Defaults are saved with a null node, an estimate into its DOM; without a DOM nothing is
    // saved.
    if (m_bDefaults)
        record.Save(pugi::xml_node());
    else if (m_dom)
        record.Save(*m_dom);
    return true;
}

bool COptionsOtherAlternativesDlg::OnKillActive()
{
    // The editor is ended before the controls are read.
    if (m_editor)
        EndCellEdit();
    return SaveData();
}

void COptionsOtherAlternativesDlg::OnSetAsDefaults()
{
    if (VelmMessageBox(kIdsSaveAsDefaultsQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The estimate's own save runs first; a bad percent stops here before the defaults are
    // written.
    if (!SaveData())
        return;
    // Saving with a null node is the call defaults mode makes in SaveData.
    m_pRecord->Save(pugi::xml_node());
    VelmMessageBox(kIdsSavedAsDefaults, MB_OK | MB_ICONINFORMATION);
}

void COptionsOtherAlternativesDlg::OnRestoreDefaults()
{
    if (VelmMessageBox(kIdsRestoreInitialQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The offers list and the compared offers are left as they are.
    ShowRecord(CAltSettings());
    // The compare box is set from code, so UpdateEnabled is called by hand to follow it.
    Check(kIdcAltCompare)->setChecked(false);
    UpdateEnabled();
}
