/*
 * Builds and drives the import parameters page: worksheet, scenario and preset combos, a
 * three-column field list with in-place editors, merge and divide switches, and a row range. The
 * controls are a view onto m_model: ShowValues copies the model's values into them, and UpdateData
 * checks them, copies them back and then calls Store with the current file, sheet, scenario and
 * preset. OnSetActive tries once to create the engine, then reloads sheets from the first page's
 * file path and reloads scenarios. A scenario change reloads fields and presets, and a preset
 * choice applies the preset and reloads the scenario. Field edits open a list or text editor over
 * the cell in OnBeginLabelEdit, and OnEndLabelEdit writes the value into the model before it
 * updates the cell.
 */
#include "exchange/gui/ImportPage2Dlg.h"

#include "core/Language.h"
#include "core/gui/XmlWidgets.h"
#include "exchange/ExchangeStringIds.h"
#include "exchange/gui/ExchangeGuiIds.h"
#include "exchange/gui/ImportPage1Dlg.h"
#include "exchange/gui/ImportPresetsDlg.h"
#include "exchange/gui/PresetNameDlg.h"
#include "platform/AppServices.h"
#include "platform/MessageBox.h"
#include "platform/StringTable.h"
#include "shell/controls/InPlaceEdit.h"
#include "shell/controls/InPlaceList.h"
#include "shell/controls/InPlaceSupport.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/controls/PropertySheetVelm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Loads string n of the page's string block; n 0 is the page title and the others are captions.
QString Text(int n)
{
    return LoadString(kIdsImportParamsPage + unsigned(n));
}

// Upper bound for both row numbers checked in UpdateData.
constexpr int kRowLimit = 30000;

void FillCombo(QComboBox *combo, const std::vector<CImportChoice> &choices)
{
    combo->clear();
    for (const CImportChoice &choice : choices)
        combo->addItem(choice.name, qlonglong(choice.id));
    // Selects the first entry, or no entry (-1) when the choice list is empty.
    combo->setCurrentIndex(combo->count() ? 0 : -1);
}

long ComboData(const QComboBox *combo)
{
    // Returns 0 when nothing is selected, so for the sheet and scenario 0 means no choice;
    // OnSelchangeScenario relies on this.
    return combo->currentIndex() >= 0 ? long(combo->currentData().toLongLong()) : 0;
}

} // namespace

CImportPage2Dlg::CImportPage2Dlg(long scenarioType, QWidget *parent)
    : CPropertyPageVelm(Text(0), parent), m_model(scenarioType)
{
    setObjectName(QString::number(kIddImportParams));
    auto *grid = new QGridLayout(this);
    // Creates a combo with the page as parent and names it by its numeric control id.
    auto make = [this](QComboBox *&combo, int id) {
        combo = new QComboBox(this);
        combo->setObjectName(QString::number(id));
    };
    make(m_pSheet, kIdcImportSheet);
    make(m_pScenario, kIdcImportScenario);
    auto *sheetLabel = new QLabel(Text(1), this);
    sheetLabel->setBuddy(m_pSheet);
    auto *scenarioLabel = new QLabel(Text(2), this);
    scenarioLabel->setBuddy(m_pScenario);
    grid->addWidget(sheetLabel, 0, 0);
    grid->addWidget(m_pSheet, 0, 1);
    grid->addWidget(scenarioLabel, 1, 0);
    grid->addWidget(m_pScenario, 1, 1);

    auto *group = new QGroupBox(Text(3), this);
    auto *inner = new QGridLayout(group);
    make(m_pPreset, kIdcImportPreset);
    // make gives the combo the page as parent, so it is moved into the group box here.
    m_pPreset->setParent(group);
    auto *presets = new QPushButton(Text(9), group);
    presets->setObjectName(QString::number(kIdcImportPresetsButton));
    auto *save = new QPushButton(Text(10), group);
    save->setObjectName(QString::number(kIdcImportSavePreset));
    auto *presetRow = new QHBoxLayout;
    presetRow->addWidget(m_pPreset, 1);
    presetRow->addWidget(presets);
    presetRow->addWidget(save);
    inner->addLayout(presetRow, 0, 0, 1, 4);
    auto *fieldsLabel = new QLabel(Text(4), group);
    inner->addWidget(fieldsLabel, 1, 0, 1, 4);
    m_pFields = new CListCtrlEx(group);
    m_pFields->setObjectName(QString::number(kIdcImportFields));
    m_pFields->SetExtendedStyle(m_pFields->GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    // Column 0 shows the caption (read-only), column 1 the source column and column 2 the default.
    // OnBeginLabelEdit and OnEndLabelEdit address the columns by these indices.
    m_pFields->InsertColumn(0, LoadString(kIdsImportFieldColumns + 1), LVCFMT_LEFT, 165);
    m_pFields->InsertColumn(1, LoadString(kIdsImportFieldColumns), LVCFMT_LEFT, 65);
    m_pFields->InsertColumn(2, LoadString(kIdsImportFieldColumns + 2), LVCFMT_LEFT, 120);
    m_pFields->SetColumnFlags(0, kColumnReadOnly);
    fieldsLabel->setBuddy(m_pFields);
    inner->addWidget(m_pFields, 2, 0, 1, 4);
    m_pMerge = new QCheckBox(Text(5), group);
    m_pMerge->setObjectName(QString::number(kIdcImportMerge));
    m_pDivide = new QCheckBox(Text(6), group);
    m_pDivide->setObjectName(QString::number(kIdcImportDivide));
    inner->addWidget(m_pMerge, 3, 0, 1, 4);
    inner->addWidget(m_pDivide, 4, 0, 1, 4);
    m_pFrom = new QLineEdit(group);
    m_pFrom->setObjectName(QString::number(kIdcImportLinesFrom));
    m_pTo = new QLineEdit(group);
    m_pTo->setObjectName(QString::number(kIdcImportLinesTo));
    auto *fromLabel = new QLabel(Text(7), group);
    fromLabel->setBuddy(m_pFrom);
    auto *toLabel = new QLabel(Text(8), group);
    toLabel->setBuddy(m_pTo);
    inner->addWidget(fromLabel, 5, 0);
    inner->addWidget(m_pFrom, 5, 1);
    inner->addWidget(toLabel, 5, 2);
    inner->addWidget(m_pTo, 5, 3);
    grid->addWidget(group, 2, 0, 1, 2);

    auto *help = new QLabel(Text(11), this);
    help->setObjectName(QString::number(kIdcImportHelp));
    help->setWordWrap(true);
    grid->addWidget(help, 3, 0, 1, 2);
    grid->addWidget(new QLabel(Text(12), this), 4, 0);
    m_pDescription = new QLabel(this);
    m_pDescription->setObjectName(QString::number(kIdcImportDescription));
    m_pDescription->setWordWrap(true);
    grid->addWidget(m_pDescription, 4, 1);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(1, 1);

    // QComboBox::activated fires only on a user's choice, not on setCurrentIndex, so FillCombo and
    // FillPresetCombo do not trigger these handlers.
    connect(m_pScenario, &QComboBox::activated, this, &CImportPage2Dlg::OnSelchangeScenario);
    connect(m_pPreset, &QComboBox::activated, this, &CImportPage2Dlg::OnSelchangePreset);
    connect(save, &QPushButton::clicked, this, &CImportPage2Dlg::OnSaveSettings);
    connect(presets, &QPushButton::clicked, this, &CImportPage2Dlg::OnPresets);
    connect(m_pFields, &CListCtrlEx::BeginLabelEdit, this, &CImportPage2Dlg::OnBeginLabelEdit);
    // Shows the model's starting row range and switches before any scenario is loaded.
    ShowValues();
}

QString CImportPage2Dlg::FilePath() const
{
    // The path comes from page 0 as a CImportPage1Dlg; it is empty when the page has no sheet or
    // page 0 is of another type.
    auto *first = GetSheet() ? qobject_cast<CImportPage1Dlg *>(GetSheet()->GetPage(0)) : nullptr;
    return first ? first->GetPath() : QString();
}

long CImportPage2Dlg::SelectedSheet() const
{
    return ComboData(m_pSheet);
}

long CImportPage2Dlg::SelectedScenario() const
{
    return ComboData(m_pScenario);
}

long CImportPage2Dlg::SelectedPreset() const
{
    // Returns -1 for no selection rather than 0, because 0 can be the id of a real preset entry
    // (CImportPresetsDlg skips it).
    return m_pPreset->currentIndex() >= 0 ? ComboData(m_pPreset) : -1;
}

bool CImportPage2Dlg::OnSetActive()
{
    if (auto *sheet = qobject_cast<CPropertySheetVelm *>(GetSheet()))
        sheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    int busy = 0;
    CWaitCursor wait(busy);
    // The engine is tried only once per page. If creation fails, later visits do not retry and the
    // page returns early, leaving its controls as they are.
    if (!m_bEngineTried) {
        m_bEngineTried = true;
        if (!m_model.Engine())
            m_model.CreateEngine();
    }
    if (!m_model.Engine())
        return true;
    // The sheet combo is refilled only when RefreshSheets reports success.
    if (m_model.RefreshSheets(FilePath()))
        FillCombo(m_pSheet, m_model.Sheets());
    if (m_model.LoadScenarios(g_nUiLcid)) {
        FillCombo(m_pScenario, m_model.Scenarios());
        // Called directly because FillCombo does not emit activated; it loads the fields and
        // presets of the first scenario.
        OnSelchangeScenario();
    }
    return true;
}

bool CImportPage2Dlg::OnKillActive()
{
    // Leaving the page or finishing is refused while a row number is out of range, and focus stays
    // on that edit.
    return UpdateData();
}

bool CImportPage2Dlg::OnWizardFinish()
{
    return UpdateData();
}

void CImportPage2Dlg::OnSelchangeScenario()
{
    m_pFields->DeleteAllItems();
    // With no scenario (0) the field list stays empty, but the preset combo is still refilled for
    // SavedPreset(0).
    if (const long scenario = SelectedScenario())
        LoadScenario(scenario);
    // Selects the scenario's saved preset and applies it through OnSelchangePreset. A false result
    // from the UpdateData that follows is ignored, apart from the message it shows.
    FillPresetCombo(CImportParamsModel::SavedPreset(SelectedScenario()));
    UpdateData();
}

void CImportPage2Dlg::LoadScenario(long scenarioId)
{
    m_pFields->DeleteAllItems();
    // On failure the list stays empty, and the description and switch states from before stay.
    if (!m_model.LoadScenario(scenarioId))
        return;
    m_pDescription->setText(m_model.Description());
    m_pMerge->setEnabled(m_model.SwitchesEnabled());
    m_pDivide->setEnabled(m_model.SwitchesEnabled());
    FillFields();
    ShowValues();
}

void CImportPage2Dlg::FillFields()
{
    m_pFields->DeleteAllItems();
    int row = 0;
    // Row index follows the order of m_model.Fields(). The item data keeps the field id, which the
    // edit handlers use to find the field in the model.
    for (const CImportFieldRow &field : m_model.Fields()) {
        m_pFields->InsertItem(row, field.caption);
        m_pFields->SetItemText(row, 1, field.column);
        m_pFields->SetItemText(row, 2, field.def);
        m_pFields->SetItemData(row, field.id);
        ++row;
    }
}

void CImportPage2Dlg::ShowValues()
{
    m_pFrom->setText(QString::number(m_model.linesFrom));
    m_pTo->setText(QString::number(m_model.linesTo));
    m_pMerge->setChecked(m_model.merge);
    m_pDivide->setChecked(m_model.divide);
}

bool CImportPage2Dlg::UpdateData()
{
    bool ok = false;
    // from must be 1..30000, while to may be 0..30000. For example, "0" in the from box shows the
    // range message with 1 and 30000, and focus returns to that edit.
    const int from = m_pFrom->text().trimmed().toInt(&ok);
    if (!ok || from < 1 || from > kRowLimit) {
        VelmMessageBox(LoadString(kIdsEnterNumberInRange).arg(1).arg(kRowLimit), MB_OK | MB_ICONWARNING);
        m_pFrom->setFocus();
        return false;
    }
    const int to = m_pTo->text().trimmed().toInt(&ok);
    if (!ok || to < 0 || to > kRowLimit) {
        VelmMessageBox(LoadString(kIdsEnterNumberInRange).arg(0).arg(kRowLimit), MB_OK | MB_ICONWARNING);
        m_pTo->setFocus();
        return false;
    }
    // The model is written only after both numbers pass, so a rejected entry leaves it unchanged.
    m_model.linesFrom = from;
    m_model.linesTo = to;
    m_model.merge = m_pMerge->isChecked();
    m_model.divide = m_pDivide->isChecked();
    // Parameters are handed over only when an engine exists.
    if (m_model.Engine())
        m_model.Store(FilePath(), SelectedSheet(), SelectedScenario(), SelectedPreset());
    return true;
}

void CImportPage2Dlg::FillPresetCombo(long presetId)
{
    m_pPreset->clear();
    for (const CImportChoice &choice : m_model.Presets())
        m_pPreset->addItem(choice.name, qlonglong(choice.id));
    const int index = m_pPreset->findData(qlonglong(presetId));
    // When presetId is not in the list, the first entry is chosen. On an empty combo the index
    // stays -1, and OnSelchangePreset then returns at once.
    m_pPreset->setCurrentIndex(index >= 0 ? index : 0);
    OnSelchangePreset();
}

void CImportPage2Dlg::OnSelchangePreset()
{
    const long scenario = SelectedScenario();
    // A failed ApplyPreset leaves the controls untouched.
    if (!scenario || m_pPreset->currentIndex() < 0 || !m_model.ApplyPreset(ComboData(m_pPreset)))
        return;
    // Order: the preset's row range and switches go into the controls, UpdateData stores them, and
    // LoadScenario rebuilds the field list for the preset.
    ShowValues();
    UpdateData();
    LoadScenario(scenario);
}

void CImportPage2Dlg::OnSaveSettings()
{
    // Saving needs valid row numbers and a scenario_params node in the parameters document.
    if (!UpdateData() || !m_model.ParamsDoc()->child("scenario_params"))
        return;
    CPresetNameDlg dlg(this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    const long id = m_model.SavePreset(dlg.GetName());
    // Refills the combo and selects and applies the newly saved preset.
    FillPresetCombo(id);
    UpdateData();
}

void CImportPage2Dlg::OnPresets()
{
    // Remembers the current preset id so the combo can reselect it after the dialog. If that
    // preset was deleted, findData fails and the first entry is taken.
    const long remembered = m_pPreset->currentIndex() >= 0 ? ComboData(m_pPreset) : 0;
    CImportPresetsDlg dlg(m_model, this);
    dlg.exec();
    FillPresetCombo(remembered);
    UpdateData();
}

void CImportPage2Dlg::OnBeginLabelEdit(int row, int column, const QString &text, int reason)
{
    // The caption column (0) is never edited.
    if (column < 1 || row < 0)
        return;
    const int fieldId = int(m_pFields->GetItemData(row));
    // The field is found in the parameters document by its id attribute. Without that node or an
    // edit rectangle, no editor opens.
    const pugi::xml_node field = m_model.ParamsDoc()
                                     ->child("scenario_params")
                                     .find_child_by_attribute("field", "id", QByteArray::number(fieldId).constData());
    QRect rect;
    if (!field || !m_pFields->GetEditRect(rect, row, column))
        return;
    // An edit started by typing passes 0 as the first key; any other start passes VK_RETURN.
    const int firstKey = reason == kEditStartChar ? 0 : VK_RETURN;
    if (column == 1) {
        auto *editor = new CInPlaceList(m_pFields->viewport(), rect, CBS_DROPDOWNLIST, kIdcImportFields, row, column,
                                        text, firstKey);
        const int count = CImportParamsModel::ColumnChoiceCount(FilePath(), SelectedSheet());
        // c runs from 0 to count inclusive, so count 3 gives the four entries 0, 1, 2 and 3. The
        // field's current column is preselected, or none when findData finds no match.
        for (int c = 0; c <= count; ++c)
            editor->addItem(CImportParamsModel::ColumnText(c), c);
        editor->setCurrentIndex(editor->findData(field.attribute("column").as_int()));
        connect(editor, &CInPlaceList::EditEnded, this, &CImportPage2Dlg::OnEndLabelEdit);
        // m_editor is a QPointer, so it turns null when the editor is destroyed.
        m_editor = editor;
        editor->DropDown(true);
        return;
    }
    auto *editor =
        new CInPlaceEdit(m_pFields->viewport(), rect, ES_LEFT, kIdcImportFields, row, column, text, firstKey);
    connect(editor, &CInPlaceEdit::EditEnded, this, &CImportPage2Dlg::OnEndLabelEdit);
    m_editor = editor;
}

void CImportPage2Dlg::OnEndLabelEdit(const InPlaceEditNotify &notify)
{
    // Escape cancels the edit. The row index is checked again because the list may have been
    // refilled while editing.
    if (notify.endKey == VK_ESCAPE || notify.item < 0 || notify.item >= m_pFields->GetItemCount())
        return;
    const int fieldId = int(m_pFields->GetItemData(notify.item));
    if (notify.subItem == 1) {
        // A column choice is taken from notify.param only when MaskParam is set. The cell text
        // changes only after the model accepts the value, and the same holds for the default
        // below.
        if (!(notify.mask & InPlaceEditNotify::MaskParam) || !m_model.SetFieldColumn(fieldId, notify.param))
            return;
        m_pFields->SetItemText(notify.item, 1, CImportParamsModel::ColumnText(notify.param));
    } else if (notify.subItem == 2) {
        if (!m_model.SetFieldDefault(fieldId, notify.text))
            return;
        m_pFields->SetItemText(notify.item, 2, notify.text);
    } else {
        return;
    }
    // Tab moves editing on by one column.
    if (notify.endKey == VK_TAB)
        m_pFields->MoveEditColumn(1);
}
