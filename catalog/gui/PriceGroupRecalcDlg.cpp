/*
 * Runs the price-group recalculation: combos choose a result group, two operands (a group or a
 * typed number) and an operation, and these go into m_params next to the section, kind and aux
 * given to the constructor. OnRecalculate first calls RecalcPriceGroups as a dry run, asks up to
 * two questions from its findings, and only then runs it for real. Recalculate never closes the
 * dialog; only Close rejects it, so several runs can follow one another.
 */
#include "catalog/gui/PriceGroupRecalcDlg.h"

#include "core/GlobalSettings.h"
#include "core/ResourceStrings.h"
#include "core/gui/ComboHelpers.h"
#include "platform/AppServices.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Text(i) is entry i after kIdsPriceGroupRecalcDlg: 0 the title, 1 the intro, 2 to 5 the column
// labels, 6 the subsections box, 7 and 8 the buttons.
QString Text(unsigned index)
{
    return LoadString(kIdsPriceGroupRecalcDlg + index);
}

} // namespace

CPriceGroupRecalcDlg::CPriceGroupRecalcDlg(int sectionId, int kind, int aux, QWidget *parent) : QDialog(parent)
{
    m_params.sectionId = sectionId;
    m_params.kind = kind;
    m_params.aux = aux;
    setObjectName(QString::number(kDialogId));
    setWindowTitle(Text(0));

    auto *intro = new QLabel(Text(1), this);
    intro->setObjectName(QStringLiteral("1088"));
    intro->setWordWrap(true);
    // The operand combos are editable so that a number can be typed; NoInsert keeps typed text out
    // of their item lists.
    const auto combo = [this](int id, bool editable) {
        auto *c = new QComboBox(this);
        c->setObjectName(QString::number(id));
        c->setEditable(editable);
        c->setInsertPolicy(QComboBox::NoInsert);
        return c;
    };
    m_result = combo(1185, false);
    m_first = combo(1186, true);
    m_operation = combo(1188, false);
    m_second = combo(1187, true);
    m_subsections = new QCheckBox(Text(6), this);
    m_subsections->setObjectName(QStringLiteral("1031"));

    auto *grid = new QGridLayout;
    // Each label goes in row 0 above its combo in row 1, and row 1 column 1 holds "=", so the grid
    // reads "result = first operation second".
    const auto label = [&](unsigned text, QWidget *buddy, int column) {
        auto *l = new QLabel(Text(text), this);
        l->setBuddy(buddy);
        grid->addWidget(l, 0, column);
        grid->addWidget(buddy, 1, column);
    };
    label(2, m_result, 0);
    grid->addWidget(new QLabel(QStringLiteral("="), this), 1, 1);
    label(3, m_first, 2);
    label(4, m_operation, 3);
    label(5, m_second, 4);

    auto *recalc = new QPushButton(Text(7), this);
    recalc->setObjectName(QStringLiteral("1001"));
    recalc->setDefault(true);
    auto *close = new QPushButton(Text(8), this);
    close->setObjectName(QStringLiteral("2"));
    connect(recalc, &QPushButton::clicked, this, &CPriceGroupRecalcDlg::OnRecalculate);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_subsections);
    buttons->addStretch(1);
    buttons->addWidget(recalc);
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    FillComboFromResource(kIdsPriceGroups, 1, m_result, true, true);
    FillComboFromResource(kIdsPriceOperations, 0, m_operation, false, true);
    FillComboFromResource(kIdsPriceGroupChoices, 1, m_first, true, true);
    FillComboFromResource(kIdsPriceGroupChoices, 1, m_second, true, true);
}

// ParsePriceGroupOrValue matches the combo text against the split choice list or reads it as a
// number and returns the normalised text in shown, which replaces the edit text on success. Empty
// text and non-numbers each show a warning, put the focus on the combo and return false.
bool CPriceGroupRecalcDlg::DDX_PriceGroupOrValue(QComboBox *combo, PriceGroupOperand &operand)
{
    QStringList choices;
    SplitResString(kIdsPriceGroupChoices, choices);
    QString shown;
    switch (ParsePriceGroupOrValue(combo->currentText(), choices, operand, &shown)) {
    case PriceOperandText::Empty:
        VelmMessageBox(kIdsValueRequired, MB_OK | MB_ICONWARNING);
        combo->setFocus();
        return false;
    case PriceOperandText::NotNumber:
        // Text that is neither a group nor a number is refused, not read as 0.
        VelmMessageBox(kIdsEnterNumber, MB_OK | MB_ICONWARNING);
        combo->setFocus();
        return false;
    default:
        break;
    }
    combo->setEditText(shown);
    return true;
}

bool CPriceGroupRecalcDlg::SaveExchange()
{
    // Through the short-circuit the second operand is read only after the first one succeeds, and
    // includeSubsections is stored only when both have passed.
    if (!DDX_PriceGroupOrValue(m_first, m_params.first) || !DDX_PriceGroupOrValue(m_second, m_params.second))
        return false;
    m_params.includeSubsections = m_subsections->isChecked();
    return true;
}

void CPriceGroupRecalcDlg::OnRecalculate()
{
    // With no operation or result selected (index -1) the slot returns silently, though
    // SaveExchange has already stored the operands.
    if (!SaveExchange() || m_operation->currentIndex() < 0 || m_result->currentIndex() < 0)
        return;
    m_params.operation = m_operation->currentData().toInt();
    m_params.resultGroup = m_result->currentData().toInt();
    // A source set through SetSource takes precedence over the main source.
    CDataSource *source = m_source ? m_source : g_Settings.GetSource(DataSourceMain);
    int busy = 0;
    CWaitCursor wait(busy);
    // The dry run (last argument true) tells whether the source opened, whether every value is
    // computable and whether existing prices would be overwritten; a No to either question stops
    // before anything is written.
    const PriceGroupRecalcResult dry = RecalcPriceGroups(source, m_params, true);
    if (!dry.opened)
        return;
    if (!dry.allComputable && VelmMessageBox(kIdsRecalcNotComputable, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    if (dry.willOverwrite && VelmMessageBox(kIdsRecalcOverwrite, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    RecalcPriceGroups(source, m_params, false);
    // After the message the dialog stays open for another run.
    VelmMessageBox(kIdsPriceRecalcDone, MB_OK | MB_ICONINFORMATION);
}
