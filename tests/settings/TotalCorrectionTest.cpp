#include "settings/TotalCorrectionDlg.h"

#include "common/FindControl.h"
#include "common/TestSupport.h"
#include "core/FeatureCounters.h"
#include "core/XmlHelpers.h"
#include "document/DocTestSupport.h"
#include "document/EstimateCalc.h"
#include "document/EstimateTree.h"
#include "document/TotalLine.h"
#include "document/UndoHistory.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "settings/SettingsIds.h"
#include "shell/ShellTestSupport.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/controls/StyledListCtrl.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Two works with a record of each kind, 10 % overheads and 21 % VAT.
const QByteArray kEstimate =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<data_file type=\"standart\"><general><document/>"
    "<income vat=\"21\" vat_on=\"0\"><percentage id=\"11\" order=\"0\" type=\"0\" name=\"Virsizdevumi\" "
    "sal=\"10\" mat=\"10\" amo=\"10\" oth=\"10\"/></income></general>"
    "<item id=\"1\" type=\"0\" order=\"0\" name=\"A\" amount=\"2\">"
    "<subitem id=\"10\" order=\"0\" type=\"32\" name=\"Alga\" count=\"3\" price=\"10\"/>"
    "<subitem id=\"11\" order=\"1\" type=\"64\" name=\"Bloki\" count=\"4\" price=\"5.5\"/>"
    "<subitem id=\"12\" order=\"2\" type=\"128\" name=\"Celtnis\" count=\"1\" price=\"20\"/>"
    "<subitem id=\"13\" order=\"3\" type=\"256\" name=\"Transports\" count=\"1\" price=\"7\"/></item>"
    "<item id=\"2\" type=\"0\" order=\"1\" name=\"B\" amount=\"5\">"
    "<subitem id=\"20\" order=\"0\" type=\"32\" name=\"Alga\" count=\"1\" price=\"12\"/>"
    "<subitem id=\"21\" order=\"1\" type=\"64\" name=\"Krāsa\" count=\"2\" price=\"3.25\"/></item>"
    "</data_file>";

struct CCorrectionFixture
{
    explicit CCorrectionFixture(CalcMode mode = CalcMode::Detailed)
        : doc(DocFromXml(kEstimate)), tree(*doc), calc(doc.get(), &tree)
    {
        state.SetActiveDocument(doc.get());
        calc.SetCalcMode(mode);
        calc.Calculate();
        dialog = std::make_unique<CTotalCorrectionDlg>();
        dialog->SetCalculator(&calc);
        dialog->SetUndoData(7);
        ShowActive(dialog.get());
    }
    double GrandTotal()
    {
        calc.InvalidateAll(CEstimateCalc::kPlainMode);
        calc.Calculate();
        return calc.FindTotalLine(tlkGrandTotal)->m_a.Total();
    }
    QByteArray Bytes() const { return XmlToUtf8(*doc->GetDom()); }
    QString Price(int id) const
    {
        return XmlAttr(
            XmlSelectFirst(*doc->GetDom(), QStringLiteral("//subitem[@id='%1']").arg(id).toUtf8().constData()),
            "price");
    }
    QPushButton *Confirm() const { return FindControl<QPushButton>(dialog.get(), IDOK); }
    QLineEdit *Wanted() const { return FindControl<QLineEdit>(dialog.get(), kIdcWantedTotal); }
    CStyledListCtrl *Result() const { return FindControl<CStyledListCtrl>(dialog.get(), kIdcCorrectionResult); }

    ScopedAppState state;
    CScriptedMessages messages;
    std::unique_ptr<CVelmDoc> doc;
    CDomEstimateTree tree;
    CEstimateCalc calc;
    std::unique_ptr<CTotalCorrectionDlg> dialog;
};

} // namespace

TEST(TotalCorrection, OpensAtTheGrandTotal)
{
    CCorrectionFixture f;
    const CCostAmounts &grand = f.calc.FindTotalLine(tlkGrandTotal)->m_a;
    EXPECT_EQ(f.dialog->GetOpeningAmounts(), grand);
    EXPECT_DOUBLE_EQ(f.dialog->GetWantedTotal(), grand.Total());
    EXPECT_EQ(ParseNumber(f.Wanted()->text()), grand.Total());
    EXPECT_FALSE(f.Confirm()->isEnabled());
    EXPECT_FALSE(FindControl(f.dialog.get(), kIdcWarningText)->isVisible());
    auto *kind = FindControl<QComboBox>(f.dialog.get(), kIdcCorrectionKind);
    EXPECT_FALSE(kind->isEnabled());
    EXPECT_EQ(kind->currentData().toInt(), 2);
    auto *components = FindControl<CListCtrlEx>(f.dialog.get(), kIdcCorrectionComponents);
    ASSERT_EQ(components->GetItemCount(), 4);
    for (int row = 0; row < 4; ++row)
        EXPECT_TRUE(components->GetCheck(row)) << row;
    EXPECT_EQ(components->GetItemText(1, 0), LoadString(kIdsLabour));
    SaveScreenshot(f.dialog.get(), QStringLiteral("total_correction"));
}

TEST(TotalCorrection, CalculatesOnACopyAndAnEditDisablesConfirmation)
{
    CCorrectionFixture f;
    const QByteArray before = f.Bytes();
    const double grand = f.GrandTotal();
    ResetFeatureUse();
    f.Wanted()->setText(FormatNumber(grand + 100, 2));
    f.dialog->OnCalculate();
    EXPECT_EQ(f.Bytes(), before);
    EXPECT_TRUE(f.Confirm()->isEnabled());
    ASSERT_EQ(f.Result()->GetItemCount(), 2);
    EXPECT_EQ(f.Result()->GetItemText(0, 0), LoadString(kIdsCorrectionBefore));
    EXPECT_EQ(f.Result()->GetItemText(1, 0), LoadString(kIdsCorrectionAfter));
    EXPECT_EQ(f.Result()->GetItemText(0, 5), FormatFixed(grand, 2));
    EXPECT_NEAR(ParseNumber(f.Result()->GetItemText(1, 5)), grand + 100, 0.05);
    // The copy holds the corrected prices.
    ASSERT_TRUE(f.dialog->GetCopyDocument());
    EXPECT_NE(XmlToUtf8(*f.dialog->GetCopyDocument()->GetDom()), before);

    QTest::keyClick(f.Wanted(), Qt::Key_1);
    EXPECT_FALSE(f.Confirm()->isEnabled());
    // A second calculation works on a fresh copy.
    f.dialog->OnCalculate();
    EXPECT_TRUE(f.Confirm()->isEnabled());
    EXPECT_EQ(f.Bytes(), before);

    f.messages.Clear();
    f.Wanted()->setText(QStringLiteral("daudz"));
    f.dialog->OnCalculate();
    EXPECT_EQ(f.messages.LastText(), LoadString(kIdsEnterNumber));
}

TEST(TotalCorrection, WithoutATickNothingChanges)
{
    CCorrectionFixture f;
    f.dialog->OnCalculate();
    ASSERT_TRUE(f.Confirm()->isEnabled());
    for (int row = 0; row < 4; ++row)
        f.dialog->SetComponentAllowed(row, false);
    const QByteArray before = f.Bytes();
    const int steps = f.doc->GetUndoHistory().GetCurrent();
    f.dialog->OnCalculate();
    EXPECT_EQ(f.messages.LastText(), LoadString(kIdsNoComponentChosen));
    f.messages.Clear();
    f.dialog->OnConfirm();
    EXPECT_EQ(f.messages.LastText(), LoadString(kIdsNoComponentChosen));
    EXPECT_TRUE(f.dialog->isVisible());
    EXPECT_NE(f.dialog->result(), int(IDOK));
    EXPECT_EQ(f.Bytes(), before);
    EXPECT_EQ(f.doc->GetUndoHistory().GetCurrent(), steps);
}

TEST(TotalCorrection, AFailedRunPutsTheEstimateBack)
{
    CCorrectionFixture f;
    f.dialog->OnCalculate();
    const QByteArray before = f.Bytes();
    const int steps = f.doc->GetUndoHistory().GetCurrent();
    f.doc->SetModifiedFlag(false);
    f.dialog->SetWantedTotal(std::numeric_limits<double>::quiet_NaN());
    f.dialog->OnConfirm();
    EXPECT_EQ(f.dialog->result(), int(IDCANCEL));
    EXPECT_EQ(f.messages.LastText(), LoadString(kIdsCorrectionFailed));
    EXPECT_EQ(f.Bytes(), before);
    EXPECT_EQ(f.doc->GetUndoHistory().GetCurrent(), steps);
    EXPECT_FALSE(f.doc->IsModified());
}

TEST(TotalCorrection, ConfirmedItChangesOnlyTheTickedKinds)
{
    CCorrectionFixture f(CalcMode::InPrices);
    EXPECT_TRUE(FindControl(f.dialog.get(), kIdcWarningIcon)->isVisible());
    EXPECT_EQ(FindControl<QLabel>(f.dialog.get(), kIdcWarningText)->text(), LoadString(kIdsOverheadsInItemsWarning));
    // Materials (row 0) and other costs (row 3) only.
    f.dialog->SetComponentAllowed(1, false);
    f.dialog->SetComponentAllowed(2, false);
    const QString labour = f.Price(10), machinery = f.Price(12), materials = f.Price(11), other = f.Price(13);
    const int steps = f.doc->GetUndoHistory().GetCurrent();
    f.calc.SetCalcMode(CalcMode::Detailed);
    const double grand = f.GrandTotal();
    f.calc.SetCalcMode(CalcMode::InPrices);
    f.Wanted()->setText(FormatNumber(grand + 50, 2));
    f.dialog->OnCalculate();
    f.dialog->OnConfirm();
    EXPECT_EQ(f.dialog->result(), int(IDOK));
    EXPECT_EQ(f.calc.GetCalcMode(), CalcMode::InPrices);
    EXPECT_EQ(f.Price(10), labour);
    EXPECT_EQ(f.Price(12), machinery);
    EXPECT_NE(f.Price(11), materials);
    EXPECT_NE(f.Price(13), other);
    EXPECT_TRUE(f.doc->IsModified());
    EXPECT_EQ(f.doc->GetUndoHistory().GetCurrent(), steps + 1);
    EXPECT_EQ(f.doc->GetUndoHistory().GetLastAction(), int(uaTotalCorrection));
}
