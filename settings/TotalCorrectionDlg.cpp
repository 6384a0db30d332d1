/*
 * Works out how to bring the open estimate's grand total to a wanted value by changing the prices
 * of the ticked cost components, and then applies that change. OnInitDialog runs at the first
 * show. It records the grand total amounts shown in the "before" row and fills the field, the
 * check list and the mode combo. OnCalculate works on a private copy of the estimate's data_file
 * node, which has its own tree and calculator in detailed mode. There it runs the solver and then
 * the cent-level gap closing, and shows the "before" and "after" rows. OnConfirm runs the same two
 * steps on the view's own calculator inside an edit scope, so a committed run becomes one undo
 * step. Editing the wanted total disables confirmation until another calculation.
 */
#include "settings/TotalCorrectionDlg.h"

#include "core/FeatureCounters.h"
#include "core/Numbers.h"
#include "core/XmlHelpers.h"
#include "document/EditScope.h"
#include "document/EstimateCalc.h"
#include "document/EstimateTree.h"
#include "document/NodeInfo.h"
#include "document/TotalCorrectionSolver.h"
#include "document/TotalLine.h"
#include "document/UndoHistory.h"
#include "document/VelmDoc.h"
#include "platform/AppServices.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "settings/SettingsIds.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/controls/ProgressPopup.h"
#include "shell/controls/StyledListCtrl.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QVBoxLayout>
#include <cmath>
#include <optional>

namespace {

// The wait cursors of both calculation and confirmation share this counter.
int s_busy = 0;

// Counted once for each calculation that reaches the solver, whether the run succeeds or not.
constexpr int kFeatureWantedTotal = 1056;
// Item data of the combo's second choice: the costs of the items change.
constexpr int kModeItemCosts = 2;
// In this mode a calculation only clears the result list, and a confirmation closes the dialog
// with IDCANCEL.
constexpr int kModePercentages = 1;

// Rows of the check list and the components they allow to change.
constexpr struct
{
    unsigned caption;
    int component;
} kComponentRows[] = {
    {kIdsMaterials, ccMaterials}, {kIdsLabour, ccLabour}, {kIdsMachinery, ccMachinery}, {kIdsOtherCosts, ccOther}};

// The dialog's own texts follow kIdsTotalCorrectionDlg in order: Text(0) is the title and Text(5)
// is the Calculate button's caption.
QString Text(int n)
{
    return LoadString(kIdsTotalCorrectionDlg + unsigned(n));
}

// Allows an optional sign, a point or a comma as decimal mark, an optional exponent and
// surrounding blanks. For example, "1234,5" and " -.5e3 " match, while "1 234" and an empty field
// do not.
bool IsNumberText(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)([eE][+-]?\\d+)?\\s*$"));
    return number.match(text).hasMatch();
}

// The grand total line's amounts as the calculator computes them now.
CCostAmounts GrandTotalLine(const CEstimateCalc &calc)
{
    // Without a grand total line, the last total line is used instead; with no total lines at all,
    // the amounts are empty.
    const CTotalLine *line = calc.FindTotalLine(tlkGrandTotal);
    if (!line && !calc.GetTotalLines().empty())
        line = calc.GetTotalLines().back().get();
    return line ? line->m_a : CCostAmounts();
}

// The solver lands near the wanted total: prices round to cents, and the
// overhead lines and VAT round again. The last cents come from the price of
// the allowed record whose quantity is smallest, where a cent of price
// moves the total least; a gap that a cent of that price cannot close stays.
constexpr int kFineSteps = 8;

// Moves one price at a time and updates reached after every move. For example, a gap of 0.30, a
// slope of 1.21 and a quantity of 2 give 10.00 + 0.30/2.42 = 10.124, rounded to 10.12. The total
// then moves by about 0.12 × 2 × 1.21 = 0.29.
void CloseTheGap(CEstimateCalc &calc, const bool chosen[4], double wanted, CCostAmounts &reached)
{
    CVelmDoc *doc = calc.GetDocument();
    // Without a document or a DOM, nothing changes and reached keeps the solver's result.
    if (!doc || !doc->GetDom())
        return;
    struct Candidate
    {
        CSubitemInfo *record;
        pugi::xml_node node;
        double quantity;
    };
    std::vector<Candidate> candidates;
    const pugi::xpath_node_set subitems = XmlSelectNodes(*doc->GetDom(), "//subitem");
    for (const pugi::xpath_node &found : subitems) {
        const pugi::xml_node node = found.node();
        // A subitem counts only if its cached info is a subitem record for this very node. Missing
        // or stale cache entries are skipped.
        CNodeInfo *cached = doc->FindCachedNode(node.attribute("id").as_int());
        if (!cached || !cached->m_bSubitem || cached->m_node != node)
            continue;
        auto *record = static_cast<CSubitemInfo *>(cached);
        // A record's quantity is multiplied by its owner item's quantity, except for special kind
        // 2 and ownerless records, which use a factor of 1. For example, an owner quantity of 3
        // and a record quantity of 2.5 give 7.5.
        const double f = record->GetSpecial() == 2 ? 1.0 : record->m_pOwner ? record->m_pOwner->m_dQuantity : 1.0;
        const double quantity = f * record->m_dQuantity;
        // Only records with a positive quantity and price, in a ticked component, can take the
        // last cents.
        if (quantity > 0 && record->m_dPrice > 0 && chosen[CostComponentOfKind(record->m_nType)])
            candidates.push_back({record, node, quantity});
    }
    // A stable sort keeps document order among records of equal quantity.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate &a, const Candidate &b) { return a.quantity < b.quantity; });
    const CTotalLine *works = calc.FindTotalLine(tlkWorks);
    const double base = works ? works->m_a.Total() : 0;
    // How much the grand total moves per unit of direct cost.
    const double slope = base > 0 ? reached.Total() / base : 1.0;
    // A changed price drops the cached totals of its record, its item and
    // the categories above: the next calculation computes only those.
    auto setPrice = [&calc, doc](const Candidate &c, double price) {
        // When the attribute cannot be set, the lambda returns false before anything is
        // recalculated.
        if (!XmlSetAttr(c.node, "price", VariantNumberText(price), false))
            return false;
        // The record is reloaded from its node, so the price read in the loop is the new one.
        c.record->Load();
        calc.FreeSubitemCache(c.record, CEstimateCalc::kPlainMode);
        // Walks up through the enclosing item elements and stops at the first parent that is not
        // an item.
        for (pugi::xml_node item = c.node.parent(); item && std::string_view(item.name()) == "item";
             item = item.parent()) {
            CNodeInfo *cached = doc->FindCachedNode(item.attribute("id").as_int());
            if (cached && !cached->m_bSubitem)
                calc.FreeItemCache(static_cast<CItemInfo *>(cached), CEstimateCalc::kPlainMode);
        }
        calc.Calculate();
        return true;
    };
    // The step count grows only for moves that changed the total; records that move nothing are
    // dropped without using a step.
    for (int step = 0; step < kFineSteps && !candidates.empty();) {
        const double gap = wanted - reached.Total();
        // Within half a cent of the wanted total, the work is done.
        if (std::fabs(gap) < 0.005)
            return;
        auto c = std::find_if(candidates.begin(), candidates.end(), [&](const Candidate &candidate) {
            // A small gap over a large quantity can round to the same price. For example, a gap of
            // 0.02 with a slope of 1.21 and a quantity of 5 adds 0.0033, and the price stays the
            // same. Such records are passed over, as is any price that would fall to zero or
            // below.
            const double next = RoundMoney(candidate.record->m_dPrice + gap / (slope * candidate.quantity), 2);
            return next > 0 && next != candidate.record->m_dPrice;
        });
        // When no record's price can move, the remaining gap stays.
        if (c == candidates.end())
            return;
        const double price = c->record->m_dPrice;
        if (!setPrice(*c, RoundMoney(price + gap / (slope * c->quantity), 2)))
            return;
        const CCostAmounts after = GrandTotalLine(calc);
        if (std::fabs(after.Total() - reached.Total()) < 0.001) {
            // A record that moves nothing (paid by the customer, left
            // out): its price goes back and it is passed over.
            setPrice(*c, price);
            candidates.erase(c);
            continue;
        }
        // Only an accepted move updates reached, so the next gap is measured from the new total.
        reached = after;
        ++step;
    }
}

// Returns false only when the solver's run fails; reached and the prices are then left as the
// solver left them, with no recalculation.
bool RunToTheCent(CTotalCorrectionSolver &solver, CEstimateCalc &calc, const bool chosen[4], double wanted,
                  CCostAmounts &reached)
{
    if (!solver.Run(wanted))
        return false;
    // The solver's prices, seen by the calculator from scratch.
    calc.InvalidateAll(CEstimateCalc::kPlainMode);
    calc.Calculate();
    reached = GrandTotalLine(calc);
    CloseTheGap(calc, chosen, wanted, reached);
    return true;
}

} // namespace

// Only the controls are built here; filling them waits for the first show, so the calculator must
// be set before the dialog opens.
CTotalCorrectionDlg::CTotalCorrectionDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::number(kIddTotalCorrection));
    setWindowTitle(Text(0));
    BuildControls();
}

CTotalCorrectionDlg::~CTotalCorrectionDlg() = default;

// Each widget's object name is its control id. The grid has the wanted total and Calculate in row
// 0 and the change group in row 1. The warning is in row 2, the stretching result list in row 3
// and the buttons in row 4.
void CTotalCorrectionDlg::BuildControls()
{
    auto named = [](QWidget *widget, int id) {
        widget->setObjectName(QString::number(id));
        return widget;
    };
    auto *wantedLabel = new QLabel(Text(1), this);
    named(wantedLabel, kIdcWantedTotalLabel);
    m_pWanted = new QLineEdit(this);
    named(m_pWanted, kIdcWantedTotal);
    wantedLabel->setBuddy(m_pWanted);
    connect(m_pWanted, &QLineEdit::textEdited, this, &CTotalCorrectionDlg::OnWantedTotalEdited);

    auto *change = new QGroupBox(Text(2), this);
    named(change, kIdcChangeGroup);
    m_pMode = new QComboBox(change);
    named(m_pMode, kIdcCorrectionKind);
    auto *details = new QLabel(Text(3), change);
    named(details, kIdcDetailsLabel);
    m_pComponents = new CListCtrlEx(change);
    named(m_pComponents, kIdcCorrectionComponents);
    details->setBuddy(m_pComponents);
    auto *help = new QLabel(Text(4), change);
    named(help, kIdcCorrectionHelp);
    help->setWordWrap(true);
    auto *changeLayout = new QVBoxLayout(change);
    changeLayout->addWidget(m_pMode);
    changeLayout->addWidget(details);
    changeLayout->addWidget(m_pComponents, 1);
    changeLayout->addWidget(help);

    auto *calculate = new QPushButton(Text(5), this);
    named(calculate, kIdcCalculate);
    // Enter calculates until a successful calculation makes Confirm the default.
    calculate->setDefault(true);
    connect(calculate, &QPushButton::clicked, this, &CTotalCorrectionDlg::OnCalculate);

    auto *resultGroup = new QGroupBox(Text(6), this);
    named(resultGroup, kIdcResultGroup);
    m_pResult = new CStyledListCtrl(resultGroup);
    named(m_pResult, kIdcCorrectionResult);
    m_pResult->SetExtendedStyle(LVS_EX_FULLROWSELECT);
    auto *resultLayout = new QVBoxLayout(resultGroup);
    resultLayout->addWidget(m_pResult);

    m_pViewModified = new QPushButton(Text(7), this);
    named(m_pViewModified, kIdcViewModified);
    m_pViewModified->setEnabled(false);
    m_pConfirm = new QPushButton(Text(8), this);
    named(m_pConfirm, IDOK);
    m_pConfirm->setEnabled(false);
    m_pConfirm->setAutoDefault(false);
    connect(m_pConfirm, &QPushButton::clicked, this, &CTotalCorrectionDlg::OnConfirm);
    auto *close = new QPushButton(Text(9), this);
    named(close, IDCANCEL);
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    m_pWarningIcon = new QLabel(this);
    named(m_pWarningIcon, kIdcWarningIcon);
    m_pWarningIcon->hide();
    m_pWarningText = new QLabel(this);
    named(m_pWarningText, kIdcWarningText);
    m_pWarningText->setWordWrap(true);
    m_pWarningText->hide();
    // The copy's tree is the calculator's own; the control only holds its place.
    auto *tree = new QWidget(this);
    named(tree, kIdcHiddenTree);
    tree->hide();

    auto *layout = new QGridLayout(this);
    layout->addWidget(wantedLabel, 0, 0);
    layout->addWidget(m_pWanted, 0, 1);
    layout->addWidget(calculate, 0, 2);
    layout->addWidget(change, 1, 0, 1, 3);
    layout->addWidget(m_pWarningIcon, 2, 0);
    layout->addWidget(m_pWarningText, 2, 1, 1, 2);
    layout->addWidget(resultGroup, 3, 0, 1, 3);
    layout->addWidget(m_pViewModified, 4, 0);
    layout->addWidget(m_pConfirm, 4, 1);
    layout->addWidget(close, 4, 2);
    layout->setRowStretch(3, 1);
}

int CTotalCorrectionDlg::DoModal()
{
    return exec();
}

void CTotalCorrectionDlg::setVisible(bool visible)
{
    // OnInitDialog runs once, at the first show. It overwrites any wanted total set before that
    // with the opening total.
    if (visible && !m_bInitialized) {
        m_bInitialized = true;
        OnInitDialog();
    }
    QDialog::setVisible(visible);
}

void CTotalCorrectionDlg::OnInitDialog()
{
    // Without a calculator, the opening amounts stay cleared and the wanted total starts at 0.
    m_opening.Clear();
    if (m_pCalc) {
        const CTotalLine *line = m_pCalc->FindTotalLine(tlkGrandTotal);
        if (!line && !m_pCalc->GetTotalLines().empty())
            line = m_pCalc->GetTotalLines().back().get();
        if (line)
            m_opening = line->m_a;
    }
    m_dWantedTotal = m_opening.Total();
    m_pWanted->setText(FormatNumber(m_dWantedTotal, 10));

    // The warning is shown only when the view's calculator works in the InPrices mode.
    if (m_pCalc && m_pCalc->GetCalcMode() == CalcMode::InPrices) {
        m_pWarningIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
        m_pWarningIcon->show();
        m_pWarningText->setText(LoadString(kIdsOverheadsInItemsWarning));
        m_pWarningText->show();
    }

    m_pComponents->SetListStyle(LVS_EX_CHECKBOXES, LVS_REPORT);
    m_pComponents->InsertColumn(0, QString(), LVCFMT_LEFT, 160);
    m_pComponents->header()->hide();
    m_pComponents->DeleteAllItems();
    // All four components start ticked.
    for (int row = 0; row < 4; ++row) {
        m_pComponents->InsertItem(row, LoadString(kComponentRows[row].caption));
        m_pComponents->SetCheck(row, true);
    }

    m_pMode->clear();
    m_pMode->addItem(LoadString(kIdsCorrectPercentages), kModePercentages);
    m_pMode->addItem(LoadString(kIdsCorrectItemCosts), kModeItemCosts);
    // The item costs choice is selected and the combo is locked, so that mode is the one used.
    m_pMode->setCurrentIndex(1);
    m_pMode->setEnabled(false);
}

void CTotalCorrectionDlg::SetComponentAllowed(int row, bool allowed)
{
    m_pComponents->SetCheck(row, allowed);
}

bool CTotalCorrectionDlg::Ticked(int row) const
{
    return m_pComponents->GetCheck(row);
}

bool CTotalCorrectionDlg::AnyTicked() const
{
    for (int row = 0; row < 4; ++row)
        if (Ticked(row))
            return true;
    return false;
}

int CTotalCorrectionDlg::SelectedMode() const
{
    // With no selection the result is 0, which matches neither mode.
    return m_pMode->currentIndex() < 0 ? 0 : m_pMode->currentData().toInt();
}

bool CTotalCorrectionDlg::UpdateData()
{
    const QString text = m_pWanted->text();
    if (!IsNumberText(text)) {
        VelmMessageBox(kIdsEnterNumber, MB_ICONWARNING);
        m_pWanted->setFocus();
        return false;
    }
    m_dWantedTotal = ParseNumber(text);
    return true;
}

void CTotalCorrectionDlg::OnWantedTotalEdited()
{
    // Only a fresh calculation lets the correction be confirmed.
    m_pViewModified->setEnabled(false);
    m_pConfirm->setEnabled(false);
}

void CTotalCorrectionDlg::OnCalculate()
{
    CWaitCursor wait(s_busy);
    // Text that is not a number leaves the result list and the buttons as they were.
    if (!UpdateData() || m_pMode->currentIndex() < 0)
        return;
    m_pResult->DeleteAllItems();
    // Columns are removed too, because ShowResult inserts all six again each time.
    while (m_pResult->GetColumnCount() > 0)
        m_pResult->DeleteColumn(0);
    if (SelectedMode() != kModeItemCosts)
        return;

    CVelmDoc *source = m_pCalc ? m_pCalc->GetDocument() : nullptr;
    try {
        // Without a source or a data_file node, a copy made by an earlier calculation stays in
        // use. Without any copy, the method returns below.
        const pugi::xml_node data =
            source && source->GetDom() ? source->GetDom()->child("data_file") : pugi::xml_node();
        if (data) {
            XmlDocPtr copy = XmlNewDocument();
            copy->append_copy(data);
            // The copy document is created once and then gets a fresh DOM on each calculation.
            if (!m_pCopyDoc)
                m_pCopyDoc = std::make_unique<CVelmDoc>();
            m_pCopyDoc->SetDom(copy);
        }
    } catch (const std::exception &) {
        // The steps below run with what exists.
    }
    if (!m_pCopyDoc)
        return;
    // The hidden tree belongs to the DOM it was loaded from: every copy gets its own.
    m_pCopyTree = std::make_unique<CDomEstimateTree>(*m_pCopyDoc);
    if (!m_pCopyCalc)
        m_pCopyCalc = std::make_unique<CEstimateCalc>();
    m_pCopyCalc->Attach(m_pCopyDoc.get(), m_pCopyTree.get());
    // The copy is calculated in detailed mode whatever the view's mode is; only the precision
    // comes from the view's calculator.
    m_pCopyCalc->SetCalcMode(CalcMode::Detailed);
    m_pCopyCalc->SetPrecisionMode(m_pCalc->GetPrecisionMode());
    m_pCopyCalc->UpdateAllSubcontractors();

    // The copy is refreshed before this check, so it is current even when nothing is ticked.
    if (!AnyTicked()) {
        VelmMessageBox(kIdsNoComponentChosen, MB_OK);
        return;
    }
    bool solved = false;
    {
        // The popup and the solver end with this block, before Confirm is enabled.
        CProgressPopup popup(this, MessageCaption());
        CTotalCorrectionSolver solver(m_pCopyCalc.get(), Ticked(0), Ticked(1), Ticked(2), Ticked(3), &popup);
        CCostAmounts reached;
        const bool chosen[4] = {Ticked(0), Ticked(1), Ticked(2), Ticked(3)};
        solved = RunToTheCent(solver, *m_pCopyCalc, chosen, m_dWantedTotal, reached);
        if (solved)
            ShowResult(reached);
    }
    // After a failed run, Confirm stays disabled and the result list stays empty.
    if (solved) {
        m_pConfirm->setEnabled(true);
        m_pConfirm->setDefault(true);
    }
    CountFeatureUse(kFeatureWantedTotal);
}

void CTotalCorrectionDlg::ShowResult(const CCostAmounts &after)
{
    // The column order is labour, materials, machinery, other, total, which differs from the order
    // of the check list rows.
    const struct
    {
        unsigned heading;
        int width;
        int format;
    } columns[] = {{kIdsColCorrectionCosts, 100, LVCFMT_LEFT},  {kIdsColPreviewLabour, 70, LVCFMT_RIGHT},
                   {kIdsColPreviewMaterials, 70, LVCFMT_RIGHT}, {kIdsColPreviewMachinery, 70, LVCFMT_RIGHT},
                   {kIdsColPreviewOther, 70, LVCFMT_RIGHT},     {kIdsColPreviewTotal, 70, LVCFMT_RIGHT}};
    for (int i = 0; i < 6; ++i)
        m_pResult->InsertColumn(i, LoadString(columns[i].heading), columns[i].format, columns[i].width);
    // The "before" row shows the amounts taken when the dialog opened, not the copy's amounts.
    const std::pair<unsigned, const CCostAmounts *> rows[] = {{kIdsCorrectionBefore, &m_opening},
                                                              {kIdsCorrectionAfter, &after}};
    for (int row = 0; row < 2; ++row) {
        const CCostAmounts &a = *rows[row].second;
        m_pResult->InsertItem(row, LoadString(rows[row].first));
        m_pResult->SetItemText(row, 1, FormatFixed(a[ccLabour], 2));
        m_pResult->SetItemText(row, 2, FormatFixed(a[ccMaterials], 2));
        m_pResult->SetItemText(row, 3, FormatFixed(a[ccMachinery], 2));
        m_pResult->SetItemText(row, 4, FormatFixed(a[ccOther], 2));
        m_pResult->SetItemText(row, 5, FormatFixed(a.Total(), 2));
    }
}

void CTotalCorrectionDlg::OnConfirm()
{
    CWaitCursor wait(s_busy);
    // With nothing ticked, the dialog stays open so that components can be chosen.
    if (SelectedMode() == kModeItemCosts && !AnyTicked()) {
        // Nothing would change: the dialog stays for another choice.
        VelmMessageBox(kIdsNoComponentChosen, MB_OK);
        return;
    }
    CVelmDoc *doc = m_pCalc ? m_pCalc->GetDocument() : nullptr;
    // Without a document, or in a mode other than item costs, the dialog closes with IDCANCEL and
    // nothing changes.
    if (!doc || SelectedMode() != kModeItemCosts) {
        done(IDCANCEL);
        return;
    }
    bool solved = false;
    {
        // Left without commit, the scope puts the estimate back as it was.
        CEditScope scope(*doc, uaTotalCorrection, m_nUndoData);
        {
            CProgressPopup popup(this, MessageCaption());
            // The view's mode is switched to detailed only for the run and restored before the
            // scope ends.
            const CalcMode mode = m_pCalc->GetCalcMode();
            m_pCalc->SetCalcMode(CalcMode::Detailed);
            CTotalCorrectionSolver solver(m_pCalc, Ticked(0), Ticked(1), Ticked(2), Ticked(3), &popup);
            CCostAmounts reached;
            const bool chosen[4] = {Ticked(0), Ticked(1), Ticked(2), Ticked(3)};
            solved = RunToTheCent(solver, *m_pCalc, chosen, m_dWantedTotal, reached);
            m_pCalc->SetCalcMode(mode);
        }
        if (solved) {
            doc->SetModifiedFlag(true);
            // Success depends on the commit; when the commit fails, the warning follows and the
            // dialog returns IDCANCEL.
            solved = scope.Commit();
        }
    }
    if (!solved) {
        VelmMessageBox(kIdsCorrectionFailed, MB_ICONWARNING);
        done(IDCANCEL);
        return;
    }
    done(IDOK);
}
