// The calculation page, the per-report pages and the item-name page of the
// settings sheet, bound to one print settings record as the sheet binds
// them; the whole way from the sheet to a command-line printout.
#include "ShellTestSupport.h"
#include "common/FindControl.h"
#include "common/PdfText.h"
#include "common/TestSupport.h"
#include "core/DocumentKind.h"
#include "core/Numbers.h"
#include "core/XmlHelpers.h"
#include "core/gui/ComboHelpers.h"
#include "document/VelmDoc.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "print/ReportInParam.h"
#include "records/PrintSettings.h"
#include "shell/common/ViewSettingsTarget.h"
#include "shell/controls/InPlaceList.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/controls/ResourceIds.h"
#include "shell/controls/TreePropSheet.h"
#include "shell/printoptions/OptionsPrintCalcDlg.h"
#include "shell/printoptions/OptionsPrintCustomerCompanyDlg.h"
#include "shell/printoptions/OptionsPrintDlg.h"
#include "shell/printoptions/OptionsPrintExDlg.h"
#include "shell/printoptions/OptionsPrintLayoutNameDlg.h"
#include "shell/printoptions/PrintOptionIds.h"
#include "shell/printoptions/PrintOptionSheetPages.h"
#include "shell/printoptions/SignatureListCtrl.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace {

// Builds a minimal document: the root carries the given type, and `general/print` gets the `print`
// text spliced in verbatim. Callers therefore pass ready-quoted attribute pairs, such as
// `"profit_type='1'"`. The empty default yields a bare `<print />`. A load failure is recorded
// without stopping the test, and the document is returned either way.
XmlDocPtr DocumentOfKind(const char *type, const char *print = "")
{
    XmlDocPtr doc = MakeXmlDoc();
    EXPECT_TRUE(XmlLoadXml(doc.get(), QByteArray("<data_file type='") + type + "'><general><print " + print +
                                          "/></general></data_file>"));
    return doc;
}

// Reads one attribute of the document's `general/print` element as UTF-8 text. pugixml gives an
// empty value for a missing attribute, so an absent option and an empty one both come back as an
// empty string.
QString PrintAttr(const XmlDocPtr &dom, const QString &name)
{
    return QString::fromUtf8(
        dom->document_element().child("general").child("print").attribute(name.toUtf8().constData()).value());
}

// Tells an absent print attribute from one that is present, since `PrintAttr` returns an empty
// string for both.
bool HasPrintAttr(const XmlDocPtr &dom, const QString &name)
{
    return !dom->document_element().child("general").child("print").attribute(name.toUtf8().constData()).empty();
}

// Looks a control up by its resource id on a page and records a non-fatal failure that names the
// id when it is not there. The result can still be null, so the test goes on and reports further
// failures.
template <class T = QWidget> T *Control(QWidget *page, int id)
{
    T *control = FindControl<T>(page, id);
    EXPECT_NE(control, nullptr) << id;
    return control;
}

// One settings sheet run: every print page built and bound to one record,
// the shown ones in the sheet; OK saves the record to the document, or to
// the profile in defaults mode.
struct SheetRun
{
    // The member order matters here. `settings` is declared before `pages`, so the record exists
    // when `pages` takes its address. `sheet` is declared before `pages` too, so it exists for
    // `AddToSheet`. In defaults mode `document` is null, and the record loads from an empty node.
    SheetRun(bool defaultsMode, XmlDocPtr document, bool estimatePages = true)
        : dom(std::move(document)), pages(&settings, defaultsMode)
    {
        // The pages hold only the record's address until they first show.
        settings.Load(dom ? dom->document_element() : pugi::xml_node());
        // `estimatePages` decides whether the estimate report pages (report ids 0, 10, 12 and 13)
        // go into the sheet. The other report pages and the item-name page are built and bound
        // here all the same.
        pages.AddToSheet(sheet, estimatePages);
    }

    // The page must be in the sheet before `GetPageIndex` can yield the index that `SetActivePage`
    // needs. That is why adding comes first. Showing the sheet only once keeps later calls from
    // re-showing it.
    void Show(CPropertyPageVelm *page)
    {
        // A page off the sheet is shown in it, as another builder would add it.
        if (sheet.GetPageIndex(page) < 0)
            sheet.AddPage(page);
        if (!sheet.isVisible())
            sheet.show();
        sheet.SetActivePage(sheet.GetPageIndex(page));
    }

    // When a page refuses OK, for example over text that is not a number, the sheet's result stays
    // other than `IDOK`. Then nothing is saved and the document stays byte for byte as it was. The
    // sheet stays open on the refusing page, so a test can correct the field and call `Ok` again.
    bool Ok()
    {
        sheet.GetButton(IDOK)->click();
        if (sheet.result() != IDOK)
            return false;
        // Pages write their controls into `settings` during the OK click. Only this call carries
        // the record into the document's `print` element, or into the profile when there is no
        // document.
        settings.Save(dom ? dom->document_element() : pugi::xml_node());
        return true;
    }

    // Null in defaults mode. Otherwise it is the same document the test reads the attributes back
    // from.
    XmlDocPtr dom;
    // The one record every page of the run reads from and writes to.
    CPrintSettings settings;
    CTreePropSheet sheet{kIdsDocumentSettingsCaption};
    // Declared last because its constructor takes the address of `settings`. Being last, it is
    // also destroyed first.
    CPrintOptionSheetPages pages;
};

} // namespace

// ---- The calculation page -------------------------------------------------

namespace {

// The eight lists of the calculation page whose enabled state the first test checks. A list
// missing from a case's `enabledLists` must be disabled.
const int kCalcLists[] = {kIdcCalcProfitType, kIdcCalcCurrencyDecimals, kIdcCalcEntryDecimals, kIdcCalcSubitemAmounts,
                          kIdcCalcNoAmount,   kIdcCalcRoundAmount,      kIdcCalcRoundPerUnit,  kIdcCalcRoundPerAmount};

// Selects an entry by its item data, not by its position. A value that is not in the list fails
// the assertion. Inside a void helper that only returns from the helper, and the calling test goes
// on.
void SelectValue(QComboBox *combo, int value)
{
    const int index = combo->findData(value);
    ASSERT_GE(index, 0) << value;
    combo->setCurrentIndex(index);
}

} // namespace

// A multi-object document leaves every list disabled but shows the compatibility button. A
// standard estimate enables five of the lists. Defaults mode enables the same five and hides the
// button, whatever the active document's type.
TEST(CalcPrintPage, EnablesByDocumentKindAndDefaultsMode)
{
    struct Case
    {
        bool defaults;
        const char *type;
        std::vector<int> enabledLists;
        bool compatVisible;
    };
    // Each case pairs a mode and a document type with the lists it should enable and whether the
    // compatibility button shows.
    const Case cases[] = {
        {false, "multi", {}, true},
        {false,
         "standart",
         {kIdcCalcCurrencyDecimals, kIdcCalcEntryDecimals, kIdcCalcSubitemAmounts, kIdcCalcNoAmount,
          kIdcCalcRoundAmount},
         true},
        {true,
         "multi",
         {kIdcCalcCurrencyDecimals, kIdcCalcEntryDecimals, kIdcCalcSubitemAmounts, kIdcCalcNoAmount,
          kIdcCalcRoundAmount},
         false},
    };
    // Each case gets a fresh application state and document, so no case sees another's edits.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.defaults ? " defaults" : ""));
        ScopedAppState state;
        // The stored rate of 0.7 gives the rate field a known text to check in document mode.
        XmlDocPtr dom = DocumentOfKind(c.type, "currency_use_rate='1' currency_rate='0.7' currency_code='EUR'");
        state.SetActive(dom);
        // In defaults mode the run gets no document, so its OK would write to the profile, even
        // though `dom` is still the active document.
        SheetRun run(c.defaults, c.defaults ? nullptr : dom);
        COptionsPrintCalcDlg *page = run.pages.Calc();
        run.Show(page);
        // Takes a single screenshot, from the document-mode standard-estimate case.
        if (!c.defaults && std::string(c.type) == "standart")
            SaveScreenshot(&run.sheet, QStringLiteral("OptionsPrintCalcDlg"));
        EXPECT_EQ(page->GetCaption(), QStringLiteral("Izdrukas::Aprēķini"));
        for (int id : kCalcLists) {
            const bool expected = std::find(c.enabledLists.begin(), c.enabledLists.end(), id) != c.enabledLists.end();
            EXPECT_EQ(Control(page, id)->isEnabled(), expected) << id;
        }
        EXPECT_EQ(Control<QComboBox>(page, kIdcCalcNoAmount)->itemText(0),
                  QStringLiteral("Cena par vienību netiek drukāta"));
        // A document that stores no rounding makes the round-amount list stand on the entry whose
        // data is -1.
        EXPECT_EQ(Control<QComboBox>(page, kIdcCalcRoundAmount)->currentData().toInt(), -1);
        EXPECT_EQ(Control(page, kIdcCalcVersionCompat)->isVisible(), c.compatVisible);
        for (int id : {kIdcCalcCurrencyCode, kIdcCalcUseRate})
            EXPECT_TRUE(Control(page, id)->isEnabled()) << id;
        // The profile's defaults convert nothing.
        EXPECT_EQ(Control(page, kIdcCalcRate)->isEnabled(), !c.defaults);
        if (!c.defaults)
            EXPECT_EQ(Control<QLineEdit>(page, kIdcCalcRate)->text(), QStringLiteral("0.7"));
    }
    // Saving a fresh record with no document node resets the profile's stored print options, so
    // later tests do not inherit what the defaults-mode cases left there.
    CPrintSettings().Save();
}

// Only the currency decimals, entry decimals and no-amount lists raise the change flag after OK.
// The two rounding lists and the subitem-amounts list leave it clear.
TEST(CalcPrintPage, ChangeFlagFollowsTheOptionsTheViewShows)
{
    struct Case
    {
        int list, value;
        bool changed;
    };
    const Case cases[] = {
        {kIdcCalcRoundAmount, 2, false},
        {kIdcCalcRoundPerUnit, 3, false},
        {kIdcCalcCurrencyDecimals, 1, true},
        {kIdcCalcEntryDecimals, 1, true},
        {kIdcCalcNoAmount, 2, true},
        // Not among the four the view shows.
        {kIdcCalcSubitemAmounts, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.list);
        ScopedAppState state;
        XmlDocPtr dom = DocumentOfKind("standart");
        state.SetActive(dom);
        SheetRun run(false, dom);
        run.Show(run.pages.Calc());
        // Selection happens after `Show` because the page builds and fills its controls only when
        // it first shows.
        SelectValue(Control<QComboBox>(run.pages.Calc(), c.list), c.value);
        ASSERT_TRUE(run.Ok());
        // The flag is read after OK, because it compares what OK wrote with what the view was
        // showing.
        EXPECT_EQ(run.pages.ViewSettingsChanged(), c.changed);
    }
}

// The sheet's builder refreshes an estimate's view after OK only when the
// calculation page changed what the view shows.
TEST(CalcPrintPage, ViewIsRefreshedOnlyForAChangedEstimate)
{
    // Records each currency-decimals value the sheet pushes into the view and ignores every other
    // call. An empty vector means the view was not refreshed.
    struct CCountingView : IViewSettingsTarget
    {
        std::vector<int> currencyDecimals;
        void SetCurrencyDecimals(int v) override { currencyDecimals.push_back(v); }
        void SetAmountDecimals(int) override {}
        void SetProfitType(int) override {}
        void SetNoAmount(int) override {}
        void UpdateInfoList(int) override {}
        void RefreshCostRecords() override {}
    };
    struct Case
    {
        const char *type;
        int list, value;
        std::vector<int> refreshed;
    };
    // Each case gives the document type, the list to change, the value to pick and the
    // currency-decimals calls the view should then receive.
    const Case cases[] = {
        {"standart", kIdcCalcCurrencyDecimals, 1, {1}},
        {"standart", kIdcCalcRoundAmount, 3, {}},
        {"simple", kIdcCalcCurrencyDecimals, 1, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.list));
        ScopedAppState state;
        XmlDocPtr dom = DocumentOfKind(c.type);
        state.SetActive(dom);
        SheetRun run(false, dom);
        run.Show(run.pages.Calc());
        // The page of another kind shows the list disabled; the user's choice is simulated.
        SelectValue(Control<QComboBox>(run.pages.Calc(), c.list), c.value);
        ASSERT_TRUE(run.Ok());
        CCountingView view;
        // The kind comes from the document root the sheet just saved into, as the sheet's builder
        // would pass it.
        run.pages.ApplyToView(&view, int(GetDocumentKind(dom->document_element())));
        EXPECT_EQ(view.currencyDecimals, c.refreshed);
    }
}

// With overheads set to "included" and currency decimals at 0, the page warns twice. It warns when
// the user leaves the page and again when OK is pressed. OK still goes through and stores mode 2.
TEST(CalcPrintPage, OverheadsIncludedWithTwoDecimalsWarnsAtEverySave)
{
    ScopedAppState state;
    XmlDocPtr dom = DocumentOfKind("standart", "profit_type='1'");
    state.SetActive(dom);
    // Stands in for message boxes. It counts them, keeps the last text and answers with whatever
    // the test set through `Answer`.
    CScriptedMessages messages;
    SheetRun run(false, dom);
    COptionsPrintCalcDlg *page = run.pages.Calc();
    run.Show(page);
    // The program calculates in mode 0 whatever the document holds.
    auto *overheads = Control<QComboBox>(page, kIdcCalcProfitType);
    EXPECT_EQ(overheads->currentData().toInt(), 0);
    EXPECT_EQ(overheads->itemText(2), QStringLiteral("Iekļautas tāmes posteņos"));
    // Picks the overheads mode by its item data 2, which is the third entry checked on the line
    // above.
    SelectValue(overheads, 2);
    SelectValue(Control<QComboBox>(page, kIdcCalcCurrencyDecimals), 0);

    // Switching to another page makes the calculation page check its values on leaving, which
    // shows the first warning.
    run.Show(run.pages.General());
    ASSERT_EQ(messages.Count(), 1);
    EXPECT_EQ(messages.LastText(), LoadString(kIdsRoundingWarning));
    run.Show(page);
    // The warning does not block OK. It only adds a second message.
    ASSERT_TRUE(run.Ok());
    EXPECT_EQ(messages.Count(), 2);
    EXPECT_EQ(PrintAttr(dom, "profit_type"), "2");
}

// A stored overheads mode of 2 survives a plain OK unchanged. Only "Restore" brings it back to 0,
// together with currency decimals 0 and a no-amount choice of 1. Because restore changes shown
// options, the change flag is raised.
TEST(CalcPrintPage, StoredOverheadsModeSurvivesUntilRestored)
{
    ScopedAppState state;
    XmlDocPtr dom = DocumentOfKind("standart", "profit_type='2' currency_dec_places='1'");
    state.SetActive(dom);
    CScriptedMessages messages;
    {
        // The first run lives in its own scope, so its sheet is gone before the second run binds
        // the same document.
        SheetRun run(false, dom);
        run.Show(run.pages.Calc());
        ASSERT_TRUE(run.Ok());
        EXPECT_EQ(PrintAttr(dom, "profit_type"), "2");
    }
    SheetRun run(false, dom);
    run.Show(run.pages.Calc());
    // Restore asks for confirmation in a message box, so the answer has to be queued before the
    // click.
    messages.Answer(IDYES);
    Control<QPushButton>(run.pages.Calc(), kIdcPrintRestoreInitial)->click();
    EXPECT_EQ(Control<QComboBox>(run.pages.Calc(), kIdcCalcNoAmount)->currentData().toInt(), 1);
    ASSERT_TRUE(run.Ok());
    EXPECT_EQ(PrintAttr(dom, "profit_type"), "0");
    EXPECT_EQ(PrintAttr(dom, "currency_dec_places"), "0");
    EXPECT_TRUE(run.pages.ViewSettingsChanged());
}

// Unchecking the use-rate box disables the rate field but keeps its text. Text that does not parse
// refuses OK, and the record keeps every old value, even the currency code that was validly
// changed. A comma decimal such as `"1,25"` is accepted as 1.25.
TEST(CalcPrintPage, RateFieldFollowsItsBoxAndRefusesText)
{
    ScopedAppState state;
    XmlDocPtr dom = DocumentOfKind("standart", "currency_use_rate='1' currency_rate='0.7' currency_code='LVL'");
    state.SetActive(dom);
    CScriptedMessages messages;
    SheetRun run(false, dom);
    COptionsPrintCalcDlg *page = run.pages.Calc();
    run.Show(page);
    auto *useRate = Control<QCheckBox>(page, kIdcCalcUseRate);
    auto *rate = Control<QLineEdit>(page, kIdcCalcRate);
    EXPECT_TRUE(rate->isEnabled());
    useRate->click();
    EXPECT_FALSE(rate->isEnabled());
    EXPECT_EQ(rate->text(), QStringLiteral("0.7"));
    // The second click re-enables the field, so the bad text below is actually checked.
    useRate->click();

    Control<QLineEdit>(page, kIdcCalcCurrencyCode)->setText(QStringLiteral("EUR"));
    rate->setText(QStringLiteral("1,2x"));
    EXPECT_FALSE(run.Ok());
    EXPECT_EQ(messages.LastText(), LoadString(kIdsEnterNumber));
    // The currency code, typed validly before the refused OK, is still the old one. So the page
    // writes none of its fields until all of them pass.
    EXPECT_EQ(run.settings.currency_code, QStringLiteral("LVL"));
    EXPECT_DOUBLE_EQ(run.settings.currency_rate, 0.7);
    EXPECT_EQ(run.sheet.GetActivePage(), page);

    rate->setText(QStringLiteral("1,25"));
    ASSERT_TRUE(run.Ok());
    EXPECT_EQ(PrintAttr(dom, "currency_code"), "EUR");
    // The stored text is parsed back rather than compared as a string, so the decimal separator it
    // is written with does not matter.
    EXPECT_DOUBLE_EQ(ParseNumber(PrintAttr(dom, "currency_rate")), 1.25);
}

// The compatibility dialog is modal, so the timer's lambda runs inside its event loop and clicks a
// button for the test. Cancel must leave the flag at 1 and OK must clear it. Cancel comes first,
// so the box is still checked when the dialog opens the second time.
TEST(CalcPrintPage, VersionCompatibilityEditsTheDocumentsFlag)
{
    ScopedAppState state;
    XmlDocPtr dom = DocumentOfKind("standart", "comp_f2_correct_2009_3='1'");
    state.SetActive(dom);
    SheetRun run(false, dom);
    run.Show(run.pages.Calc());
    for (int button : {IDCANCEL, IDOK}) {
        // A zero-delay timer fires only once the button click below has entered the dialog's modal
        // loop.
        QTimer::singleShot(0, [button] {
            auto *dialog = FindControl<QDialog>(kIddVersionCompat);
            // Without the dialog, the lambda closes whatever modal widget is open, so the click
            // below returns instead of waiting forever.
            if (!dialog) {
                ADD_FAILURE() << "no compatibility dialog";
                if (QWidget *modal = QApplication::activeModalWidget())
                    modal->close();
                return;
            }
            SaveScreenshot(dialog, QStringLiteral("VersionCompatDlg"));
            auto *box = FindControl<QCheckBox>(dialog, kIdcCompatF2Correct);
            // A failed assertion here leaves only the lambda. The modal dialog is then still open,
            // and the click below does not return.
            ASSERT_NE(box, nullptr);
            EXPECT_TRUE(box->isChecked());
            box->setChecked(false);
            FindControl<QPushButton>(dialog, button)->click();
        });
        Control<QPushButton>(run.pages.Calc(), kIdcCalcVersionCompat)->click();
        // The flag changes in the record as soon as the dialog closes, before the sheet's OK.
        EXPECT_EQ(run.settings.comp_f2_correct_2009_3, button == IDOK ? 0 : 1);
    }
    ASSERT_TRUE(run.Ok());
    EXPECT_EQ(PrintAttr(dom, "comp_f2_correct_2009_3"), "0");
}

// ---- The per-report pages -------------------------------------------------

namespace {

// One option of a report page. It holds the control's resource id, the attribute name it is stored
// under, and the text the control shows for a fresh document and again after "Restore".
struct StoredOption
{
    int control;
    const char *name;
    const char *initial;
};

// One member of the report-page family. The class name feeds the factory, `dialog` must be the
// page's object name, and `reportId` selects its record. The options list may be empty, and then
// only the title and requisites are checked.
struct MemberCase
{
    const char *className;
    int dialog;
    int reportId;
    const char *caption;
    std::vector<StoredOption> options;
};

// The standard report's options. The local estimate page reuses them under names with `"_lbn"`
// appended.
const std::vector<StoredOption> kStandard = {
    {1009, "opt_prn_ex_first_level", "0"},           {212, "opt_prn_ex_no_money_data", "0"},
    {1570, "opt_prn_ex_category_totals_mode", "0"},  {228, "opt_prn_ex_resource_price_mode", "0"},
    {218, "opt_prn_ex_details_print_mode_sal", "0"}, {219, "opt_prn_ex_details_print_mode_mat", "0"},
    {220, "opt_prn_ex_details_print_mode_amo", "0"}, {221, "opt_prn_ex_details_print_mode_oth", "0"},
    {227, "opt_prn_ex_hide_details_totals", "0"},    {205, "opt_prn_ex_use_frames_on_empty_lines", "0"},
    {1569, "opt_prn_ex_category_no_unit_data", "0"},
};

// Returns the options with `suffix` appended to every name. The new names live in a
// function-static vector of `unique_ptr`, so each string keeps its address when the vector grows.
// The `const char*` in the returned options then stays valid after the call, for as long as the
// program runs.
std::vector<StoredOption> Suffixed(std::vector<StoredOption> options, const char *suffix)
{
    static std::vector<std::unique_ptr<std::string>> names;
    for (StoredOption &option : options) {
        names.push_back(std::make_unique<std::string>(std::string(option.name) + suffix));
        option.name = names.back()->c_str();
    }
    return options;
}

// The resource report's options. The work-progress variant reuses them with `"_f2"` appended.
const std::vector<StoredOption> kResources = {
    {201, "opt_prn_ex_by_subitems_totals_at_end", "0"},
    {202, "opt_prn_ex_by_subitems_expenses_mat", "0"},
    {203, "opt_prn_ex_by_subitems_expenses_mat_first", "0"},
    {205, "opt_prn_ex_by_subitems_expenses_sort_aux", "0"},
};

// The work-progress report's options. The outer variant reuses them with `"_outer"` appended.
const std::vector<StoredOption> kForm2 = {
    {207, "opt_prn_ex_form_2_subitems", "0"},
    {212, "opt_prn_ex_form_2_no_comments", "0"},
    {1588, "opt_prn_ex_form_2_add_percentage_sign", "0"},
    {210, "opt_prn_ex_form_2_print_category_data", "0"},
    {205, "opt_prn_ex_form_2_use_frames_on_empty_lines", "0"},
    {208, "opt_prn_ex_form_2_amount_rounding", "0"},
    {1700, "opt_prn_ex_form_2_print_no_null_data_only", "0"},
    {1587, "opt_prn_ex_form_2_no_period", "0"},
    {1328, "opt_prn_ex_form_2_salary", "100"},
    {1589, "opt_prn_ex_form_2_work_hours", "0"},
};

// Lists the whole family in one place. The first test asserts that its size equals
// `OptionsPrintExMembers()`, so a member added to the family without an entry here fails.
std::vector<MemberCase> MemberCases()
{
    // The local estimate page takes the standard options under `"_lbn"` names plus two of its own.
    // The hour cost starts at 1 where every other option starts at 0.
    std::vector<StoredOption> lbn = Suffixed(kStandard, "_lbn");
    lbn.push_back({222, "opt_prn_ex_lbn_no_hour_cost", "0"});
    lbn.push_back({234, "opt_prn_ex_lbn_hour_cost", "1"});
    // The work-progress resource page adds a salary percentage that starts at 100.
    std::vector<StoredOption> resourcesF2 = Suffixed(kResources, "_f2");
    resourcesF2.push_back({1328, "opt_prn_ex_by_subitems_f2_salary", "100"});
    return {
        {"COptionsPrintExStandardDlg", 164, 0, "Izdrukas::Detalizēti::Pamata izdrukas", kStandard},
        {"COptionsPrintExLBN501Dlg", 1571, 10, "Izdrukas::Detalizēti::LBN 501-06; 5.piel. (Lokālā tāme)", lbn},
        {"COptionsPrintExLBN501_6Dlg", 1597, 12, "Izdrukas::Detalizēti::LBN 501-06; 6.piel. (Kopsavilkums)", {}},
        {"COptionsPrintExLBN501_7Dlg", 1598, 13, "Izdrukas::Detalizēti::LBN 501-06; 7.piel. (Koptāme)", {}},
        {"COptionsPrintExBySubitemsDlg", 201, 1, "Izdrukas::Detalizēti::Tāmē iekļautie resursi", kResources},
        {"COptionsPrintExPriceProfilesDlg",
         204,
         2,
         "Izdrukas::Detalizēti::Cenu profili",
         {{220, "opt_prn_ex_price_profiles_include_active", "0"},
          {224, "opt_prn_ex_price_profiles_include_visible_only", "0"},
          {219, "opt_prn_ex_price_profiles_with_codes_only", "0"},
          {221, "opt_prn_ex_price_profiles_calculate_delta", "0"},
          {223, "opt_prn_ex_price_profiles_delta_1", "0"},
          {225, "opt_prn_ex_price_profiles_delta_2", "0"}}},
        {"COptionsPrintExF2Dlg", 1569, 3, "Izdrukas::Detalizēti::Darbu izpilde", kForm2},
        {"COptionsPrintExF2OuterDlg", 1579, 4, "Izdrukas::Detalizēti::Darbu izpilde (ārējās)",
         Suffixed(kForm2, "_outer")},
        {"COptionsPrintExF3Dlg",
         1570,
         5,
         "Izdrukas::Detalizēti::Forma 3",
         {{202, "opt_prn_ex_f3_opt_categories_levels_to_include", "1"}}},
        {"COptionsPrintExBySubitemsF2Dlg", 1568, 6, "Izdrukas::Detalizēti::Tāmē iekļautie resursi (darbu izpilde)",
         resourcesF2},
        {"COptionsPrintExAmountDlg",
         1566,
         8,
         "Izdrukas::Detalizēti::Apjoma izdrukas",
         {{218, "opt_prn_ex_amount_details_print_mode_sal", "0"},
          {219, "opt_prn_ex_amount_details_print_mode_mat", "0"},
          {220, "opt_prn_ex_amount_details_print_mode_amo", "0"},
          {221, "opt_prn_ex_amount_details_print_mode_oth", "0"}}},
        {"COptionsPrintExAmountConsumptionDlg",
         1567,
         9,
         "Izdrukas::Detalizēti::Resursu patēriņa izdrukas",
         {{218, "opt_prn_ex_amount_consumption_details_print_mode_sal", "0"},
          {219, "opt_prn_ex_amount_consumption_details_print_mode_mat", "0"},
          {220, "opt_prn_ex_amount_consumption_details_print_mode_amo", "0"},
          {221, "opt_prn_ex_amount_consumption_details_print_mode_oth", "0"},
          {1004, "opt_prn_ex_amount_consumption_coef_sal", "100"},
          {1005, "opt_prn_ex_amount_consumption_coef_mat", "100"},
          {1006, "opt_prn_ex_amount_consumption_coef_amo", "100"},
          {1007, "opt_prn_ex_amount_consumption_coef_oth", "100"}}},
        {"COptionsPrintExDocChangesDlg", 1578, 11, "Izdrukas::Detalizēti::Būvdarbu izmaiņu akti", {}},
        {"COptionsPrintExPerformanceDlg",
         1588,
         14,
         "Izdrukas::Detalizēti::Darbu izpildes ievadītie dati",
         {{1588, "opt_prn_ex_performance_add_percentage_sign", "1"}}},
        {"COptionsPrintExScheduleDlg",
         1585,
         15,
         "Izdrukas::Detalizēti::Laika grafiks",
         {{1588, "opt_prn_ex_schedule_add_percentage_sign", "1"},
          {1661, "opt_prn_ex_schedule_period_type", "2"},
          {1659, "opt_prn_ex_schedule_detail_type", "0"}}},
        {"COptionsPrintExScheduleBudgetDlg",
         1591,
         16,
         "Izdrukas::Detalizēti::Objekta izmaksas",
         {{1588, "opt_prn_ex_schedule_budget_add_percentage_sign", "1"},
          {1657, "opt_prn_ex_schedule_budget_summary_type", "1"},
          {1659, "opt_prn_ex_schedule_budget_detail_type", "0"}}},
        {"COptionsPrintExAlternativesDlg",
         1594,
         17,
         "Izdrukas::Detalizēti::Piedāvājumi",
         {{1669, "opt_prn_ex_schedule_add_use_color", "1"}}},
        {"COptionsPrintExMultiple", 1580, 50, "Izdrukas::Detalizēti::Koptāme", {}},
        {"COptionsPrintExMultipleObject", 1581, 51, "Izdrukas::Detalizēti::Objekta tāme", {}},
        {"COptionsPrintExMultipleLBN501_7",
         1596,
         52,
         "Izdrukas::Detalizēti::Koptāme LBN 501-06; 7.piel. (Koptāme)",
         {}},
        {"COptionsPrintExMultipleLBN501",
         1582,
         53,
         "Izdrukas::Detalizēti::Koptāme LBN 501-06; 6.piel. (Kopsavilkums)",
         {}},
        {"COptionsPrintExMultipleObjectLBN501_6",
         1599,
         54,
         "Izdrukas::Detalizēti::Objekta tāme LBN 501-06; 6.piel. (Kopsavilkums)",
         {}},
        {"COptionsPrintExAnalyticsDlg", 1577, 10000, "Izdrukas::Detalizēti::Analītika", {}},
    };
}

// Gives the control a value other than the one it shows, as a user would;
// returns the text the store should then hold.
QString ChangeControl(QWidget *control)
{
    // A checkbox is toggled by a click, and its new state is returned as `"1"` or `"0"`.
    if (auto *box = qobject_cast<QCheckBox *>(control)) {
        box->click();
        return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    }
    // A list moves to its first entry whose item data differs from the current one, and that data
    // is returned as text. With data 0, 1 and 2 and 0 current, the list moves to 1 and returns
    // `"1"`.
    if (auto *combo = qobject_cast<QComboBox *>(control)) {
        const int current = combo->currentData().toInt();
        for (int i = 0; i < combo->count(); ++i) {
            if (combo->itemData(i).toInt() != current) {
                combo->setCurrentIndex(i);
                return QString::number(combo->itemData(i).toInt());
            }
        }
        // With every entry holding the same data, no other value can be chosen.
        ADD_FAILURE() << "a list of one entry";
        return {};
    }
    // `"7"` falls inside every numeric range the pages check: levels 1 to 1000 and percentages 0
    // to 100.
    if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        edit->setText(QStringLiteral("7"));
        return QStringLiteral("7");
    }
    ADD_FAILURE() << "no control";
    return {};
}

// What the control shows, as the store writes it.
QString Shown(QWidget *control)
{
    // Encodes the state of a checkbox, list or field as the text `ChangeControl` returns, so the
    // two can be compared with the stored values.
    if (auto *box = qobject_cast<QCheckBox *>(control))
        return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (auto *combo = qobject_cast<QComboBox *>(control))
        return QString::number(combo->currentData().toInt());
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        return edit->text();
    return {};
}

} // namespace

// Runs every member of the family in both modes. Each run sets a title and the own-requisites box
// and changes each enabled option. After OK, the run reads back under the member's names from the
// document or the profile. Then "Restore" must put back the initial values.
TEST(ReportPrintPages, EveryMemberEditsItsRecordUnderItsNames)
{
    const std::vector<MemberCase> cases = MemberCases();
    // Checks the case table against the family's member list.
    ASSERT_EQ(OptionsPrintExMembers().size(), cases.size());
    for (bool defaults : {false, true}) {
        for (const MemberCase &c : cases) {
            SCOPED_TRACE(std::string(c.className) + (defaults ? " defaults" : " document"));
            // Resets the profile first, so a defaults-mode case starts from initial values and not
            // from an earlier case's edits.
            CPrintSettings().Save();
            ScopedAppState state;
            XmlDocPtr dom = DocumentOfKind("standart");
            state.SetActive(dom);
            CScriptedMessages messages;
            // Estimate pages are left out, so the page made below is the only report page the
            // sheet shows.
            SheetRun run(defaults, defaults ? nullptr : dom, false);
            // The sheet owns the page once it shows it.
            COptionsPrintExDlg *page = CreateOptionsPrintExDlg(QString::fromLatin1(c.className));
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->GetCaption(), QString::fromUtf8(c.caption));
            EXPECT_EQ(page->objectName(), QString::number(c.dialog));
            EXPECT_EQ(page->GetReportId(), c.reportId);
            // This is the builder's own page for the report id, a separate instance from `page`.
            // Only its class is compared.
            EXPECT_EQ(run.pages.ReportPage(c.reportId)->GetClassName(), QString::fromLatin1(c.className));
            // Binding happens before `Show`, because the page reads its record on first show.
            page->SetPrintSettings(&run.settings);
            page->SetDefaultsMode(defaults);
            run.Show(page);
            // The page edits the record kept for its report id inside the run's settings, not a
            // copy.
            EXPECT_EQ(page->GetRecord(), run.settings.GetPrintOptionsEx(c.reportId));
            // The set-as-defaults button shows only when editing a document. In defaults mode the
            // page shows a note instead.
            EXPECT_EQ(Control(page, kIdcPrintSetAsDefaults)->isVisible(), !defaults);
            EXPECT_EQ(Control(page, kIdcPrintDefaultsNote)->isVisible(), defaults);

            // Maps each attribute name to the text it should hold after OK. The common options
            // take the report id as a suffix. Report 10, for example, expects `"Virsraksts 10"`
            // under `opt_prn_ex_cmn_title_10`.
            std::map<QString, QString> expected;
            const QString id = QString::number(c.reportId);
            Control<QLineEdit>(page, kIdcExTitle)->setText(QStringLiteral("Virsraksts ") + id);
            expected[QStringLiteral("opt_prn_ex_cmn_title_") + id] = QStringLiteral("Virsraksts ") + id;
            // The box starts unchecked, so one click gives `"1"`.
            Control<QCheckBox>(page, kIdcExOwnRequisites)->click();
            expected[QStringLiteral("opt_prn_ex_cmn_ccc_settings_") + id] = QStringLiteral("1");
            for (const StoredOption &option : c.options) {
                QWidget *control = Control(page, option.control);
                ASSERT_NE(control, nullptr);
                EXPECT_EQ(Shown(control), QString::fromLatin1(option.initial)) << option.name;
                // What the page never lets the user change keeps its value.
                if (!control->isEnabled())
                    continue;
                expected[QString::fromLatin1(option.name)] = ChangeControl(control);
            }
            // In defaults mode the values are read back from the profile's local-settings section.
            // Otherwise they come from the document's print attributes.
            ASSERT_TRUE(run.Ok());
            for (const auto &[name, value] : expected) {
                const QString stored =
                    defaults ? GetProfileString(QString::fromLatin1(kLocalSettings), name) : PrintAttr(dom, name);
                EXPECT_EQ(stored, value) << name.toStdString();
            }

            // Restore puts the record's initial values back into the controls.
            auto *shown = static_cast<COptionsPrintExDlg *>(run.sheet.GetActivePage());
            // The confirmation must be answered before "Restore" is clicked.
            messages.Answer(IDYES);
            Control<QPushButton>(shown, kIdcPrintRestoreInitial)->click();
            EXPECT_TRUE(Control<QLineEdit>(shown, kIdcExTitle)->text().isEmpty());
            EXPECT_FALSE(Control<QCheckBox>(shown, kIdcExOwnRequisites)->isChecked());
            for (const StoredOption &option : c.options)
                EXPECT_EQ(Shown(Control(shown, option.control)), QString::fromLatin1(option.initial)) << option.name;
        }
    }
    // Clears what the defaults-mode cases stored in the profile.
    CPrintSettings().Save();
}

namespace {

// A page of the family shown alone in the run's sheet.
COptionsPrintExDlg *ShowReportPage(SheetRun &run, int reportId)
{
    // Uses the builder's own page for the report id, bound to the run's record, and shows it in
    // the sheet. An unknown id fails and returns null.
    COptionsPrintExDlg *page = run.pages.ReportPage(reportId);
    EXPECT_NE(page, nullptr) << reportId;
    if (page)
        run.Show(page);
    return page;
}

} // namespace

// A stored value that no entry carries, 7 for category totals, leaves the three-entry list on its
// first entry. OK then writes that entry's value back. A valid stored value, 3 for resource price,
// is shown and written back unchanged.
TEST(ReportPrintPages, UnknownListValueSelectsTheFirstEntryAndIsWritten)
{
    ScopedAppState state;
    XmlDocPtr dom =
        DocumentOfKind("standart", "opt_prn_ex_category_totals_mode='7' opt_prn_ex_resource_price_mode='3'");
    state.SetActive(dom);
    SheetRun run(false, dom);
    COptionsPrintExDlg *page = ShowReportPage(run, 0);
    auto *totals = Control<QComboBox>(page, kIdcExCategoryTotals);
    EXPECT_EQ(totals->count(), 3);
    EXPECT_EQ(totals->currentIndex(), 0);
    EXPECT_EQ(Control<QComboBox>(page, kIdcExResourcePrice)->currentData().toInt(), 3);
    ASSERT_TRUE(run.Ok());
    EXPECT_EQ(PrintAttr(dom, "opt_prn_ex_category_totals_mode"), "0");
    EXPECT_EQ(PrintAttr(dom, "opt_prn_ex_resource_price_mode"), "3");
}

// The edit button shows exactly while the own-requisites box is checked. The third click leaves it
// checked, so the button can be clicked below. "Restore" unchecks the box and hides the button
// again.
TEST(ReportPrintPages, EditButtonShowsWhileTheReportHasItsOwnRequisites)
{
    ScopedAppState state;
    XmlDocPtr dom = DocumentOfKind("standart");
    state.SetActive(dom);
    CScriptedMessages messages;
    SheetRun run(false, dom);
    COptionsPrintExDlg *page = ShowReportPage(run, 10);
    auto *own = Control<QCheckBox>(page, kIdcExOwnRequisites);
    QWidget *edit = Control(page, kIdcExEditRequisites);
    EXPECT_EQ(own->text(), QStringLiteral("Specifiski pasūtītāja un uzņēmuma rekvizīti"));
    EXPECT_FALSE(edit->isVisible());
    own->click();
    EXPECT_TRUE(edit->isVisible());
    own->click();
    EXPECT_FALSE(edit->isVisible());
    own->click();

    // "Edit..." opens the requisites of this report's own signature block.
    int scenario = -1;
    // The requisites sheet is modal, so this lambda reads the signature list's scenario inside it
    // and cancels. For report 10 the scenario is 10.
    QTimer::singleShot(0, [&scenario] {
        // The run's own requisites page has the same id: look in the modal sheet.
        QWidget *modal = QApplication::activeModalWidget();
        auto *requisites = FindControl<COptionsPrintCustomerCompanyDlg>(modal, kIddOptionsPrintCustomerCompany);
        if (!requisites) {
            ADD_FAILURE() << "no requisites sheet";
            if (modal)
                modal->close();
            return;
        }
        scenario = requisites->GetSignatureList()->GetScenario();
        requisites->GetSheet()->GetButton(IDCANCEL)->click();
    });
    // The click blocks until the lambda cancels the modal requisites sheet.
    static_cast<QPushButton *>(edit)->click();
    EXPECT_EQ(scenario, 10);

    messages.Answer(IDYES);
    Control<QPushButton>(page, kIdcPrintRestoreInitial)->click();
    EXPECT_FALSE(edit->isVisible());
    EXPECT_FALSE(own->isChecked());
}

// The hour cost accepts any number, including 0, negatives and either decimal separator. Text that
// does not parse refuses OK and leaves the record at its initial 1. "Restore" then puts `"1"` back
// in the field.
TEST(ReportPrintPages, HourCostTakesAnyNumberAndRestoresToOne)
{
    const struct
    {
        const char *text;
        bool accepted;
        double value;
    } cases[] = {{"0", true, 0}, {"-3,5", true, -3.5}, {"12.25", true, 12.25}, {"abc", false, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        ScopedAppState state;
        XmlDocPtr dom = DocumentOfKind("standart");
        state.SetActive(dom);
        CScriptedMessages messages;
        SheetRun run(false, dom);
        COptionsPrintExDlg *page = ShowReportPage(run, 10);
        auto *hourCost = Control<QLineEdit>(page, kIdcExHourCost);
        EXPECT_EQ(hourCost->text(), QStringLiteral("1"));
        hourCost->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(run.Ok(), c.accepted);
        // Checked in both outcomes. An accepted text reaches the record, and a refused one leaves
        // it at 1.
        EXPECT_DOUBLE_EQ(run.settings.ex_lbn501.lbn_hour_cost, c.value);
        if (c.accepted) {
            EXPECT_DOUBLE_EQ(ParseNumber(PrintAttr(dom, "opt_prn_ex_lbn_hour_cost")), c.value);
            continue;
        }
        EXPECT_EQ(messages.LastText(), LoadString(kIdsEnterNumber));
        messages.Answer(IDYES);
        Control<QPushButton>(page, kIdcPrintRestoreInitial)->click();
        // "Restore" replaces the refused text with the initial value.
        EXPECT_EQ(hourCost->text(), QStringLiteral("1"));
    }
}

// The standard page shows the stored category option but keeps it disabled. The local estimate
// page has its own enabled copy that starts unchecked. After checking that copy and pressing OK,
// both attributes hold 1. The untouched standard one keeps its stored value.
TEST(ReportPrintPages, OnlyTheLocalEstimateChangesTheCategoryRowsOption)
{
    ScopedAppState state;
    XmlDocPtr dom = DocumentOfKind("standart", "opt_prn_ex_category_no_unit_data='1'");
    state.SetActive(dom);
    SheetRun run(false, dom);
    auto *standard = Control<QCheckBox>(ShowReportPage(run, 0), kIdcExCategoryNoUnitData);
    EXPECT_FALSE(standard->isEnabled());
    EXPECT_TRUE(standard->isChecked());
    COptionsPrintExDlg *lbn = ShowReportPage(run, 10);
    SaveScreenshot(&run.sheet, QStringLiteral("OptionsPrintExLBN501Dlg"));
    auto *local = Control<QCheckBox>(lbn, kIdcExCategoryNoUnitData);
    EXPECT_TRUE(local->isEnabled());
    EXPECT_FALSE(local->isChecked());
    local->click();
    ASSERT_TRUE(run.Ok());
    EXPECT_EQ(PrintAttr(dom, "opt_prn_ex_category_no_unit_data"), "1");
    EXPECT_EQ(PrintAttr(dom, "opt_prn_ex_category_no_unit_data_lbn"), "1");
}

// `ShowsEstimateReportPages` decides from where the sheet was opened, the document kind and the
// print kind. The run then adds the four estimate pages exactly when it returns true. Program
// settings pass kind 0, so the document type does not matter there.
TEST(ReportPrintPages, SheetShowsTheEstimatePagesByDocumentAndPrintKind)
{
    struct Case
    {
        SettingsSheetOrigin origin;
        const char *type;
        int printKind;
        bool shown;
    };
    const Case cases[] = {
        {SettingsSheetOrigin::ProgramSettings, "multi", pkAcceptanceAct, true},
        {SettingsSheetOrigin::DocumentSettings, "standart", pkAcceptanceAct, true},
        {SettingsSheetOrigin::DocumentSettings, "simple", pkDocument, false},
        {SettingsSheetOrigin::DocumentSettings, "multi", pkDocument, false},
        {SettingsSheetOrigin::DocumentSettings, "report", pkDocument, false},
        {SettingsSheetOrigin::DocumentSettings, "object", pkDocument, false},
        {SettingsSheetOrigin::PrintDialog, "standart", pkDocument, true},
        {SettingsSheetOrigin::PrintDialog, "standart", pkAcceptanceActLt, true},
        {SettingsSheetOrigin::PrintDialog, "standart", pkAcceptanceAct, false},
        {SettingsSheetOrigin::PrintDialog, "standart", pkChangeActs, false},
        {SettingsSheetOrigin::PrintDialog, "multi", pkDocument, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(int(c.origin)) + " " + std::to_string(c.printKind));
        ScopedAppState state;
        XmlDocPtr dom = DocumentOfKind(c.type);
        state.SetActive(dom);
        const bool defaults = c.origin == SettingsSheetOrigin::ProgramSettings;
        // In defaults mode there is no document to take a kind from, so 0 is passed.
        const bool shown = ShowsEstimateReportPages(
            c.origin, defaults ? 0 : int(GetDocumentKind(dom->document_element())), c.printKind);
        EXPECT_EQ(shown, c.shown);
        SheetRun run(defaults, defaults ? nullptr : dom, shown);
        // Report ids 0, 10, 12 and 13 are the estimate pages that `AddToSheet` adds or leaves out.
        for (int reportId : {0, 10, 12, 13})
            EXPECT_EQ(run.sheet.GetPageIndex(run.pages.ReportPage(reportId)) >= 0, c.shown) << reportId;
        // The others, and the item-name page, are built and bound but never added.
        EXPECT_EQ(run.pages.ReportPages().size(), 23u);
        // Every built page is bound to the run's record, including those never added to the sheet.
        for (COptionsPrintExDlg *page : run.pages.ReportPages()) {
            EXPECT_EQ(page->GetPrintSettings(), &run.settings);
            if (page->GetReportId() != 0 && page->GetReportId() != 10 && page->GetReportId() != 12 &&
                page->GetReportId() != 13)
                EXPECT_LT(run.sheet.GetPageIndex(page), 0) << page->GetReportId();
        }
        EXPECT_LT(run.sheet.GetPageIndex(run.pages.NameLayout()), 0);
        // Report 0's page edits the record's standard-report block.
        EXPECT_EQ(run.pages.ReportPage(0)->GetRecord(), &run.settings.ex_standard);
        if (c.shown) {
            // In the sheet's order, after the detailed section.
            const int detailed = run.sheet.GetPageIndex(run.pages.Calc()) + 1;
            EXPECT_EQ(run.sheet.GetPageIndex(run.pages.ReportPage(0)), detailed + 1);
            EXPECT_EQ(run.sheet.GetPageIndex(run.pages.ReportPage(13)), detailed + 4);
        }
    }
}

// Each consumption percentage is disabled while its list stands on mode 2 or on "Nedrukāt", and
// enabled for "Drukāt vienmēr". "Restore" sets every mode back to 0, which enables all four.
TEST(ReportPrintPages, ConsumptionPercentagesFollowTheirLists)
{
    ScopedAppState state;
    XmlDocPtr dom = DocumentOfKind("standart", "opt_prn_ex_amount_consumption_details_print_mode_sal='2' "
                                               "opt_prn_ex_amount_consumption_coef_sal='40'");
    state.SetActive(dom);
    CScriptedMessages messages;
    SheetRun run(false, dom);
    COptionsPrintExDlg *page = ShowReportPage(run, 9);
    SaveScreenshot(&run.sheet, QStringLiteral("OptionsPrintExAmountConsumptionDlg"));
    EXPECT_FALSE(Control(page, kIdcExCoefSal)->isEnabled());
    EXPECT_TRUE(Control(page, kIdcExCoefMat)->isEnabled());
    auto *materials = Control<QComboBox>(page, kIdcExDetailsMat);
    materials->setCurrentIndex(materials->findText(QStringLiteral("Nedrukāt")));
    EXPECT_FALSE(Control(page, kIdcExCoefMat)->isEnabled());
    materials->setCurrentIndex(materials->findText(QStringLiteral("Drukāt vienmēr")));
    EXPECT_TRUE(Control(page, kIdcExCoefMat)->isEnabled());
    messages.Answer(IDYES);
    Control<QPushButton>(page, kIdcPrintRestoreInitial)->click();
    for (int id : {kIdcExCoefSal, kIdcExCoefMat, kIdcExCoefAmo, kIdcExCoefOth})
        EXPECT_TRUE(Control(page, id)->isEnabled()) << id;
    auto *labour = Control<QComboBox>(page, kIdcExDetailsSal);
    // Mode 2 is picked after typing would be blocked. So the text is typed into a field that mode
    // 2 then disables.
    labour->setCurrentIndex(labour->findData(2));
    Control<QLineEdit>(page, kIdcExCoefSal)->setText(QStringLiteral("40"));
    EXPECT_FALSE(Control(page, kIdcExCoefSal)->isEnabled());

    // A percentage that is not an integer is refused; any integer goes, and
    // a disabled one keeps its value and is still stored.
    Control<QLineEdit>(page, kIdcExCoefAmo)->setText(QStringLiteral("1.5"));
    // A non-integer percentage refuses OK with the enter-integer message. The next OK then
    // succeeds with -250, so negatives pass.
    EXPECT_FALSE(run.Ok());
    EXPECT_EQ(messages.LastText(), LoadString(kIdsEnterInteger));
    Control<QLineEdit>(page, kIdcExCoefAmo)->setText(QStringLiteral("-250"));
    ASSERT_TRUE(run.Ok());
    // The disabled labour percentage of 40 is written along with the rest.
    EXPECT_EQ(PrintAttr(dom, "opt_prn_ex_amount_consumption_details_print_mode_sal"), "2");
    EXPECT_EQ(PrintAttr(dom, "opt_prn_ex_amount_consumption_coef_sal"), "40");
    EXPECT_EQ(PrintAttr(dom, "opt_prn_ex_amount_consumption_coef_amo"), "-250");
}

// The four profile controls are enabled only while the difference box is checked. With `delta_1`
// stored as 3, `kIdcExProfile2` stands on the fourth of its four entries and `kIdcExProfile1`
// shows its first choice. "Restore" clears the box and disables them again.
TEST(ReportPrintPages, PriceProfileChoiceFollowsTheDifferenceBox)
{
    ScopedAppState state;
    XmlDocPtr dom = DocumentOfKind("standart", "opt_prn_ex_price_profiles_delta_1='3'");
    state.SetActive(dom);
    CScriptedMessages messages;
    SheetRun run(false, dom);
    COptionsPrintExDlg *page = ShowReportPage(run, 2);
    const int dependent[] = {kIdcExProfile1Label, kIdcExProfile1, kIdcExProfile2, kIdcExProfile2Label};
    for (int id : dependent)
        EXPECT_FALSE(Control(page, id)->isEnabled()) << id;
    auto *second = Control<QComboBox>(page, kIdcExProfile2);
    ASSERT_EQ(second->count(), 4);
    EXPECT_EQ(second->currentIndex(), 3);
    EXPECT_EQ(second->currentText(), QStringLiteral("Cita cena"));
    EXPECT_EQ(Control<QComboBox>(page, kIdcExProfile1)->currentText(), QStringLiteral("Budžets"));
    Control<QCheckBox>(page, kIdcExCalculateDelta)->click();
    for (int id : dependent)
        EXPECT_TRUE(Control(page, id)->isEnabled()) << id;
    messages.Answer(IDYES);
    Control<QPushButton>(page, kIdcPrintRestoreInitial)->click();
    for (int id : dependent)
        EXPECT_FALSE(Control(page, id)->isEnabled()) << id;
}

// Levels accept 1 to 1000. The salary percentage of reports 3, 4 and 6 accepts 0 to 100. Text
// outside a range, or not a number, refuses OK. That shows one message, keeps the page active and
// leaves the document byte for byte unchanged.
TEST(ReportPrintPages, NumberFieldsKeepToTheirRanges)
{
    struct Case
    {
        int reportId, control;
        const char *text;
        bool accepted;
    };
    const Case cases[] = {
        {5, kIdcExF3Levels, "0", false},        {5, kIdcExF3Levels, "1001", false},
        {5, kIdcExF3Levels, "1", true},         {5, kIdcExF3Levels, "1000", true},
        {3, kIdcExSalaryPercent, "0", true},    {3, kIdcExSalaryPercent, "100", true},
        {3, kIdcExSalaryPercent, "101", false}, {4, kIdcExSalaryPercent, "-1", false},
        {6, kIdcExSalaryPercent, "100", true},  {6, kIdcExSalaryPercent, "101", false},
        {6, kIdcExSalaryPercent, "x", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.reportId) + " " + c.text);
        ScopedAppState state;
        XmlDocPtr dom = DocumentOfKind("standart");
        state.SetActive(dom);
        CScriptedMessages messages;
        SheetRun run(false, dom);
        COptionsPrintExDlg *page = ShowReportPage(run, c.reportId);
        Control<QLineEdit>(page, c.control)->setText(QString::fromLatin1(c.text));
        // The snapshot is taken after the edit and before OK, so any change it detects comes from
        // the refused OK.
        const std::string before = [&] {
            std::ostringstream out;
            dom->save(out);
            return out.str();
        }();
        EXPECT_EQ(run.Ok(), c.accepted);
        // An accepted value shows no message at all.
        EXPECT_EQ(messages.Count(), c.accepted ? 0 : 1);
        if (!c.accepted) {
            EXPECT_EQ(run.sheet.GetActivePage(), page);
            std::ostringstream after;
            dom->save(after);
            EXPECT_EQ(after.str(), before);
        }
    }
}

// Pages that share an option set keep their values under separate names. Editing the outer
// work-progress salary leaves the plain one at 40. Checking the work-progress materials box adds
// an `"_f2"` attribute beside the plain one. The standard and local estimate pages show their own
// detail modes.
TEST(ReportPrintPages, SharedSetsKeepTheirOptionsApart)
{
    ScopedAppState state;
    XmlDocPtr dom = DocumentOfKind("standart", "opt_prn_ex_form_2_salary='40' opt_prn_ex_form_2_salary_outer='60' "
                                               "opt_prn_ex_by_subitems_expenses_mat='1' "
                                               "opt_prn_ex_details_print_mode_sal_lbn='2'");
    state.SetActive(dom);
    SheetRun run(false, dom);
    EXPECT_EQ(Control<QLineEdit>(ShowReportPage(run, 3), kIdcExSalaryPercent)->text(), QStringLiteral("40"));
    COptionsPrintExDlg *outer = ShowReportPage(run, 4);
    EXPECT_EQ(Control<QLineEdit>(outer, kIdcExSalaryPercent)->text(), QStringLiteral("60"));
    // The outer page's salary field sits inside its outer group.
    EXPECT_EQ(Control(outer, kIdcExF2OuterGroup)->isAncestorOf(Control(outer, kIdcExSalaryPercent)), true);
    Control<QLineEdit>(outer, kIdcExSalaryPercent)->setText(QStringLiteral("70"));
    EXPECT_TRUE(Control<QCheckBox>(ShowReportPage(run, 1), kIdcExMaterialsOnly)->isChecked());
    auto *f2MaterialsOnly = Control<QCheckBox>(ShowReportPage(run, 6), kIdcExMaterialsOnly);
    EXPECT_FALSE(f2MaterialsOnly->isChecked());
    f2MaterialsOnly->click();
    EXPECT_EQ(Control<QComboBox>(ShowReportPage(run, 0), kIdcExDetailsSal)->currentData().toInt(), 0);
    EXPECT_EQ(Control<QComboBox>(ShowReportPage(run, 10), kIdcExDetailsSal)->currentData().toInt(), 2);
    ASSERT_TRUE(run.Ok());
    EXPECT_EQ(PrintAttr(dom, "opt_prn_ex_form_2_salary"), "40");
    EXPECT_EQ(PrintAttr(dom, "opt_prn_ex_form_2_salary_outer"), "70");
    EXPECT_EQ(PrintAttr(dom, "opt_prn_ex_by_subitems_expenses_mat"), "1");
    EXPECT_EQ(PrintAttr(dom, "opt_prn_ex_by_subitems_expenses_mat_f2"), "1");
    EXPECT_EQ(PrintAttr(dom, "opt_prn_ex_details_print_mode_sal_lbn"), "2");
}

// ---- The item-name page ---------------------------------------------------

namespace {

// Finds the layout item for a field kind by a linear search. Null entries are skipped, and an
// absent kind gives null.
const CNameLayoutItem *LayoutItem(const CPrintSettings &settings, int kind)
{
    for (const auto &item : settings.name_layout.items)
        if (item && item->index == kind)
            return item.get();
    return nullptr;
}

} // namespace

// A fresh document lists all 14 fields in kind order, each row carrying its kind as item data,
// with only the first two checked. The separator starts as `"; "`, and the toolbar has exactly two
// actions, up and down.
TEST(NameLayoutPrintPage, FreshLayoutListsTheFieldsInKindOrder)
{
    ScopedAppState state;
    XmlDocPtr dom = DocumentOfKind("standart");
    state.SetActive(dom);
    SheetRun run(false, dom);
    COptionsPrintLayoutNameDlg *page = run.pages.NameLayout();
    run.Show(page);
    SaveScreenshot(&run.sheet, QStringLiteral("OptionsPrintLayoutNameDlg"));
    CListCtrlEx *list = page->GetList();
    ASSERT_EQ(list->GetItemCount(), 14);
    EXPECT_EQ(list->GetItemText(0, 0), QStringLiteral("Posteņa pamata nosaukums"));
    EXPECT_EQ(list->GetItemText(1, 0), QStringLiteral("Posteņa otrais nosaukums"));
    EXPECT_EQ(list->GetItemText(13, 0), QStringLiteral("Citu palīgresursu nosaukumi"));
    for (int row = 0; row < 14; ++row) {
        EXPECT_EQ(list->GetItemData(row), row);
        EXPECT_EQ(list->GetCheck(row), row < 2) << row;
    }
    EXPECT_EQ(list->GetColumnWidth(3), 130);
    EXPECT_EQ(Control<QLineEdit>(page, kIdcNameSeparator)->text(), QStringLiteral("; "));
    QToolBar *toolbar = page->GetToolbar();
    QStringList tips;
    for (QAction *action : toolbar->actions())
        tips << action->toolTip();
    EXPECT_EQ(tips, QStringList({QStringLiteral("Pārvietot ierakstu uz augšu (Alt+Up)."),
                                 QStringLiteral("Pārvietot ierakstu uz leju (Alt+Down).")}));
}

// Alt+Down swaps the `order` values of the selected row's item and the next row's item in the
// record at once, and the selection follows the moved row. Up from the top row, or a move with
// nothing selected, changes nothing. The later trace goes as follows. With rows of kinds [1, 0, 2]
// and row 2 selected, Up gives [1, 2, 0] and Down gives [1, 0, 2] again.
TEST(NameLayoutPrintPage, AltDownSwapsTheOrdersAndSavingStoresThem)
{
    ScopedAppState state;
    XmlDocPtr dom = DocumentOfKind("standart");
    state.SetActive(dom);
    SheetRun run(false, dom);
    COptionsPrintLayoutNameDlg *page = run.pages.NameLayout();
    run.Show(page);
    CListCtrlEx *list = page->GetList();
    ListCtrlSelectItem(list, 0, true);
    // The original orders are kept to check the swap in the record and in the saved attributes.
    const int first = LayoutItem(run.settings, 0)->order;
    const int second = LayoutItem(run.settings, 1)->order;
    QTest::keyClick(list, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(list->GetItemData(0), 1);
    EXPECT_EQ(list->GetItemData(1), 0);
    EXPECT_EQ(list->GetFirstSelectedItem(), 1);
    EXPECT_EQ(LayoutItem(run.settings, 0)->order, second);
    EXPECT_EQ(LayoutItem(run.settings, 1)->order, first);
    // Up from the top and several rows selected do nothing.
    ListCtrlSelectItem(list, 0, true);
    QTest::keyClick(list, Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(list->GetItemData(0), 1);
    // -1 clears the selection, so `MoveDown` has no row to move.
    ListCtrlSelectItem(list, -1, true);
    page->MoveDown();
    EXPECT_EQ(list->GetItemData(0), 1);
    // The toolbar's buttons move as the keys do.
    ListCtrlSelectItem(list, 2, true);
    page->GetToolbar()->findChild<QAction *>(QString::number(kCmdNameItemUp))->trigger();
    EXPECT_EQ(list->GetItemData(1), 2);
    page->GetToolbar()->findChild<QAction *>(QString::number(kCmdNameItemDown))->trigger();
    EXPECT_EQ(list->GetItemData(2), 2);
    ASSERT_TRUE(run.Ok());
    EXPECT_EQ(PrintAttr(dom, "lyt_name_item_order_0"), QString::number(second));
    EXPECT_EQ(PrintAttr(dom, "lyt_name_item_order_1"), QString::number(first));
}

// The field-name column opens no editor. The prefix and postfix columns open a line edit, and the
// special column opens a three-entry in-place list. Return writes the cell into the layout item
// and the row text at once. Escape discards the typed text.
TEST(NameLayoutPrintPage, CellEditsGoIntoTheLayoutAtOnce)
{
    ScopedAppState state;
    XmlDocPtr dom = DocumentOfKind("standart");
    state.SetActive(dom);
    SheetRun run(false, dom);
    COptionsPrintLayoutNameDlg *page = run.pages.NameLayout();
    run.Show(page);
    CListCtrlEx *list = page->GetList();
    ListCtrlSelectItem(list, 2, true);

    // The field's name is not edited.
    emit list->BeginLabelEdit(2, 0, QString(), kEditStartF2);
    // No line edit appears in the viewport for column 0.
    EXPECT_EQ(list->viewport()->findChild<QLineEdit *>(), nullptr);

    list->SetEditColumn(1);
    emit list->BeginLabelEdit(2, 1, QString(), kEditStartF2);
    auto *prefix = list->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(prefix, nullptr);
    prefix->setText(QStringLiteral("Piez.: "));
    QTest::keyClick(prefix, Qt::Key_Return);
    EXPECT_EQ(LayoutItem(run.settings, 2)->prefix, QStringLiteral("Piez.: "));
    EXPECT_EQ(list->GetItemText(2, 1), QStringLiteral("Piez.: "));
    // After the commit the edit cursor stays on the edited row.
    EXPECT_EQ(list->GetEditCursor(), 2);

    // Esc leaves the postfix as it was.
    emit list->BeginLabelEdit(2, 2, QString(), kEditStartF2);
    auto *postfix = list->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(postfix, nullptr);
    postfix->setText(QStringLiteral("x"));
    QTest::keyClick(postfix, Qt::Key_Escape);
    EXPECT_TRUE(LayoutItem(run.settings, 2)->postfix.isEmpty());

    emit list->BeginLabelEdit(2, 3, QString(), kEditStartF2);
    auto *special = list->viewport()->findChild<CInPlaceList *>();
    ASSERT_NE(special, nullptr);
    ASSERT_EQ(special->count(), 3);
    special->setCurrentIndex(special->findText(QStringLiteral("Sākt šo jaunā rindā")));
    QTest::keyClick(special, Qt::Key_Return);
    // The chosen entry is stored as 2 in the item's `special`, and the cell shows the entry's
    // text.
    EXPECT_EQ(LayoutItem(run.settings, 2)->special, 2);
    EXPECT_EQ(list->GetItemText(2, 3), QStringLiteral("Sākt šo jaunā rindā"));

    ASSERT_TRUE(run.Ok());
    EXPECT_EQ(PrintAttr(dom, "lyt_name_item_prefix_2"), QStringLiteral("Piez.: "));
    EXPECT_EQ(PrintAttr(dom, "lyt_name_item_special_2"), "2");
}

// The document puts field 5 first, checked and with a prefix, under a custom separator. "Restore"
// resets only the separator to `"; "` and keeps the order, checks and prefixes. OK then stores the
// newly typed separator and the unchecked row, and the prefix stays.
TEST(NameLayoutPrintPage, RestoreResetsOnlyTheSeparatorAndOkStoresTheTypedOne)
{
    ScopedAppState state;
    XmlDocPtr dom = DocumentOfKind("standart", "lyt_name_item_separator=' / ' lyt_name_item_active_5='1' "
                                               "lyt_name_item_prefix_5='N: ' lyt_name_item_order_5='0' "
                                               "lyt_name_item_order_0='5'");
    state.SetActive(dom);
    CScriptedMessages messages;
    SheetRun run(false, dom);
    COptionsPrintLayoutNameDlg *page = run.pages.NameLayout();
    run.Show(page);
    CListCtrlEx *list = page->GetList();
    auto *separator = Control<QLineEdit>(page, kIdcNameSeparator);
    EXPECT_EQ(separator->text(), QStringLiteral(" / "));
    // Field 5 has order 0 and field 0 has order 5, so row 0 carries kind 5.
    EXPECT_EQ(list->GetItemData(0), 5);
    EXPECT_TRUE(list->GetCheck(0));

    messages.Answer(IDYES);
    Control<QPushButton>(page, kIdcPrintRestoreInitial)->click();
    EXPECT_EQ(separator->text(), QStringLiteral("; "));
    EXPECT_EQ(list->GetItemData(0), 5);
    EXPECT_TRUE(list->GetCheck(0));
    EXPECT_EQ(list->GetItemText(0, 1), QStringLiteral("N: "));

    separator->setText(QStringLiteral(" | "));
    list->SetCheck(0, false);
    ASSERT_TRUE(run.Ok());
    EXPECT_EQ(PrintAttr(dom, "lyt_name_item_separator"), QStringLiteral(" | "));
    // Unchecking row 0 clears the active flag of field 5, the kind that row carries.
    EXPECT_EQ(PrintAttr(dom, "lyt_name_item_active_5"), "0");
    EXPECT_EQ(PrintAttr(dom, "lyt_name_item_prefix_5"), QStringLiteral("N: "));
}

// ---- The whole way --------------------------------------------------------

// The sheet edits the sample's local estimate and calculation options; the
// saved file holds them under their suffixed names and prints from the
// command line without the columns the options took away.
TEST(ReportPrintPages, EditedLocalEstimateOptionsReachTheSavedFilesPrintout)
{
    // The edited copy goes into a fresh folder, so the sample file itself is never changed.
    const QString folder = MakeTestDir(QStringLiteral("report_options_printout"));
    const QString edited = folder + QStringLiteral("/edited.vrv");
    const QString sample = QStringLiteral(VELM_SOURCE_DIR "/resources/samples/sample_estimate.vrv");
    {
        CVelmDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(sample));
        ScopedAppState state;
        state.SetActiveDocument(&doc);
        CScriptedMessages messages;
        // The sheet binds the opened document's own DOM, so OK writes straight into what
        // `OnSaveDocument` saves.
        SheetRun run(false, doc.GetDom());
        COptionsPrintExDlg *lbn = run.pages.ReportPage(10);
        run.Show(lbn);
        Control<QCheckBox>(lbn, kIdcExNoHourCost)->click();
        // Typed with a comma. The file is expected to hold 12.5.
        Control<QLineEdit>(lbn, kIdcExHourCost)->setText(QStringLiteral("12,5"));
        SelectValue(Control<QComboBox>(lbn, kIdcExDetailsSal), 2);
        SelectValue(Control<QComboBox>(lbn, kIdcExResourcePrice), 1);
        run.Show(run.pages.Calc());
        SelectValue(Control<QComboBox>(run.pages.Calc(), kIdcCalcRoundAmount), 0);
        // OK must come before saving, because only OK copies the record into the DOM.
        ASSERT_TRUE(run.Ok());
        ASSERT_TRUE(doc.OnSaveDocument(edited));
    }
    CVelmDoc saved;
    ASSERT_TRUE(saved.OnOpenDocument(edited));
    const pugi::xml_node print = GeneralPrintElement(saved.GetDom()->document_element());
    const struct
    {
        const char *name, *value;
    } stored[] = {{"opt_prn_ex_lbn_no_hour_cost", "1"},
                  {"opt_prn_ex_lbn_hour_cost", "12.5"},
                  {"opt_prn_ex_details_print_mode_sal_lbn", "2"},
                  {"opt_prn_ex_resource_price_mode_lbn", "1"},
                  {"round_amount", "0"}};
    // Both sides are parsed as numbers, so `"12.5"` and any other spelling of the same value
    // compare equal.
    for (const auto &s : stored)
        EXPECT_EQ(ParseNumber(XmlAttr(print, s.name)), ParseNumber(QString::fromLatin1(s.value))) << s.name;
    // The standard printout's own options stay as they were.
    EXPECT_TRUE(XmlAttr(print, "opt_prn_ex_details_print_mode_sal").isEmpty() ||
                XmlAttr(print, "opt_prn_ex_details_print_mode_sal") == QStringLiteral("0"));

    // Runs the program without the GUI to print the LBN report to a PDF. It waits up to 60 seconds
    // and shows standard error when the exit code is not 0. It returns page 1's text with
    // whitespace collapsed, so words broken across lines still match.
    const auto firstPage = [&](const QString &file, const QString &pdf) {
        QProcess velm;
        velm.start(QStringLiteral(VELM_PROGRAM_DIR "/Velm"), {"--print", "ReportLBN:1", "--pdf", pdf, file});
        EXPECT_TRUE(velm.waitForFinished(60000));
        EXPECT_EQ(velm.exitCode(), 0) << velm.readAllStandardError().toStdString();
        return PdfPageText(pdf, 1).simplified();
    };
    // The unedited sample gives the baseline, so a missing word can only come from the edits.
    const QString before = firstPage(sample, folder + QStringLiteral("/before.pdf"));
    const QString after = firstPage(edited, folder + QStringLiteral("/after.pdf"));
    SavePdfPageImage(folder + QStringLiteral("/after.pdf"), 1, QStringLiteral("report-options-lbn"));
    // The header words of the hourly rate and of the resource price column.
    for (const char *word : {"likme", "Resursa"}) {
        EXPECT_TRUE(before.contains(QString::fromUtf8(word))) << word << qPrintable(before);
        EXPECT_FALSE(after.contains(QString::fromUtf8(word))) << word << qPrintable(after);
    }
    // The edited printout still carries the estimate's heading, so it is the same estimate and not
    // an empty or failed page.
    EXPECT_TRUE(after.contains(QStringLiteral("Lokālā tāme Nr. 12/2024"))) << qPrintable(after);
}
