// The print option pages of the settings sheet: the behaviour they share,
// the general page, the logo page and the section pages, in a tree sheet
// bound to one print settings record as the settings sheet binds them.
#include "ShellTestSupport.h"
#include "common/FindControl.h"
#include "common/PdfText.h"
#include "common/TestSupport.h"
#include "core/DocumentKind.h"
#include "core/XmlHelpers.h"
#include "document/VelmDoc.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "print/ReportInParam.h"
#include "records/PrintSettings.h"
#include "shell/controls/ResourceIds.h"
#include "shell/controls/TreePropSheet.h"
#include "shell/printoptions/OptionsPrintCustomerCompanyDlg.h"
#include "shell/printoptions/OptionsPrintDlg.h"
#include "shell/printoptions/OptionsPrintExSummaryDlg.h"
#include "shell/printoptions/OptionsPrintLayoutLogoDlg.h"
#include "shell/printoptions/OptionsPrintSummaryDlg.h"
#include "shell/printoptions/PrintOptionIds.h"
#include "shell/printoptions/SignatureListCtrl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <sstream>

namespace {

XmlDocPtr ParseXml(const QByteArray &xml)
{
    XmlDocPtr doc = MakeXmlDoc();
    // A parse failure is recorded without stopping the test, and the document is returned anyway.
    EXPECT_TRUE(XmlLoadXml(doc.get(), xml));
    return doc;
}

XmlDocPtr DocumentOfKind(const char *type, const char *print = "")
{
    // The print argument is spliced raw into the <print> tag, so it must be attribute text such as
    // "header='0'".
    return ParseXml(QByteArray("<data_file type='") + type + "'><general><print " + print + "/></general></data_file>");
}

// A settings sheet of one run for a print kind: the print pages bound to
// one record, which OK saves to the document, or to the profile in defaults
// mode.
struct PrintSheet
{
    // Loads one record from the document's root, or from a null node when there is no document.
    // The general, requisites and logo pages are bound to it, framed by the two summary pages.
    // Added in that order, the summary and the ex-summary are pages 0 and 4, the indices the
    // section test activates.
    explicit PrintSheet(bool defaultsMode, XmlDocPtr document = nullptr, int printKind = pkDocument)
        : dom(std::move(document))
    {
        settings.Load(dom ? dom->document_element() : pugi::xml_node());
        sheet.AddPage(new COptionsPrintSummaryDlg);
        general = new COptionsPrintDlg;
        general->SetPrintKind(printKind);
        requisites = new COptionsPrintCustomerCompanyDlg;
        // The requisites page edits the record's own signature block, so its changes reach Save in
        // Ok.
        requisites->SetSignatureBlock(&settings.signatures);
        logo = new COptionsPrintLayoutLogoDlg;
        // Each pointer is cast to the common base so the braced list has one element type.
        for (COptionsPrintPage *page :
             {static_cast<COptionsPrintPage *>(general), static_cast<COptionsPrintPage *>(requisites),
              static_cast<COptionsPrintPage *>(logo)}) {
            // Mode and record are set before the page joins the sheet.
            page->SetDefaultsMode(defaultsMode);
            page->SetPrintSettings(&settings);
            sheet.AddPage(page);
        }
        sheet.AddPage(new COptionsPrintExSummaryDlg);
    }

    // Brings the page to the front, as a click on its tree node does.
    void Show(CPropertyPageVelm *page)
    {
        // Shows the sheet on first use only, then switches pages by index.
        if (!sheet.isVisible())
            sheet.show();
        sheet.SetActivePage(sheet.GetPageIndex(page));
    }

    bool Ok()
    {
        // Clicking OK lets each page validate. A page that refuses leaves the result other than
        // IDOK and the sheet open.
        sheet.GetButton(IDOK)->click();
        if (sheet.result() != IDOK)
            return false;
        // The sheet only updates the record; writing it into the document happens here, and only
        // after an accepted OK.
        settings.Save(dom ? dom->document_element() : pugi::xml_node());
        return true;
    }

    XmlDocPtr dom;
    CPrintSettings settings;
    CTreePropSheet sheet{kIdsDocumentSettingsCaption};
    COptionsPrintDlg *general = nullptr;
    COptionsPrintCustomerCompanyDlg *requisites = nullptr;
    COptionsPrintLayoutLogoDlg *logo = nullptr;
};

template <class T = QWidget> T *Control(QWidget *page, int id)
{
    // Records a failure naming the id when the control is missing and returns the pointer as
    // found.
    T *control = FindControl<T>(page, id);
    EXPECT_NE(control, nullptr) << id;
    return control;
}

QString PrintAttr(const XmlDocPtr &dom, const char *name)
{
    // Missing elements or attributes give pugi's empty value, so the result is an empty string
    // rather than an error.
    return QString::fromUtf8(dom->document_element().child("general").child("print").attribute(name).value());
}

} // namespace

TEST(PrintOptionPages, DefaultsModeShowsTheNoteAndDisablesNothing)
{
    ScopedAppState state;
    // The active document is of type multi, while the sheet itself has no document and runs in
    // defaults mode.
    state.SetActive(DocumentOfKind("multi"));
    PrintSheet run(true, nullptr, pkAcceptanceAct);
    run.Show(run.general);
    SaveScreenshot(&run.sheet, QStringLiteral("OptionsPrintDlg"));

    // In defaults mode the page reports document kind 0 whatever the active document is.
    EXPECT_EQ(run.general->GetDocumentKind(), 0);
    EXPECT_TRUE(Control(run.general, kIdcPrintDefaultsNote)->isVisible());
    EXPECT_FALSE(Control(run.general, kIdcPrintSetAsDefaults)->isVisible());
    EXPECT_EQ(Control<QLabel>(run.general, kIdcPrintDefaultsNote)->text(),
              QStringLiteral("Šie uzstādījumi tiks attiecināti uz jaunveidojamām tāmēm."));
    // Every child widget of the page must be enabled in defaults mode.
    for (QWidget *control : run.general->findChildren<QWidget *>())
        EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();

    // "Additional information" opens the custom strings' editor, for the defaults here.
    std::vector<bool> opened;
    // Swaps the static browser callback for one that records the mode flag, then restores the
    // empty callback so later tests get the normal behaviour.
    COptionsPrintDlg::SetRecordsBrowser([&](QWidget *, bool defaultsMode) { opened.push_back(defaultsMode); });
    Control<QPushButton>(run.general, kIdcPrintCustomInfo)->click();
    COptionsPrintDlg::SetRecordsBrowser({});
    // Exactly one call, made with defaults mode true.
    EXPECT_EQ(opened, std::vector<bool>({true}));
    EXPECT_EQ(Control<QPushButton>(run.general, kIdcPrintCustomInfo)->text(),
              QStringLiteral("Papildus in&formācija..."));
}

TEST(PrintOptionPages, GeneralPageEnablesByDocumentAndPrintKind)
{
    // Each case gives the inputs (document type, print kind, stored print attributes), then the
    // expected states: title enabled and checked, numbering enabled, approvals enabled, bottom
    // approval checked.
    struct Case
    {
        const char *type;
        int printKind;
        const char *print;
        bool titleEnabled, title, numberingEnabled, approvalEnabled, approvedBottom;
    };
    // In the table, pkCustomers disables the title but keeps its stored value. Multi and object
    // documents force the title on and disable numbering. The acceptance act clears the title and
    // both approvals and disables them.
    const Case cases[] = {
        {"standart", pkDocument, "title_page='1'", true, true, true, true, true},
        {"standart", pkCustomers, "title_page='1'", false, true, true, true, true},
        {"standart", pkCustomers, "title_page='0'", false, false, true, true, true},
        {"simple", pkDocument, "title_page='0'", false, false, true, true, true},
        {"multi", pkDocument, "title_page='0'", false, true, false, true, true},
        {"object", pkDocument, "title_page='0'", false, true, false, true, true},
        {"multi", pkAcceptanceAct, "title_page='1' approved_top='1'", false, false, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.printKind) + " " + c.print);
        // A fresh app state per case, so each sheet sees only its own document.
        ScopedAppState state;
        XmlDocPtr dom = DocumentOfKind(c.type, c.print);
        state.SetActive(dom);
        PrintSheet run(false, dom, c.printKind);
        run.Show(run.general);

        EXPECT_FALSE(Control(run.general, kIdcPrintDefaultsNote)->isVisible());
        EXPECT_TRUE(Control(run.general, kIdcPrintSetAsDefaults)->isVisible());
        auto *title = Control<QCheckBox>(run.general, kIdcPrintTitlePage);
        EXPECT_EQ(title->isEnabled(), c.titleEnabled);
        EXPECT_EQ(title->isChecked(), c.title);
        EXPECT_EQ(Control(run.general, kIdcPrintNumbering)->isEnabled(), c.numberingEnabled);
        EXPECT_EQ(Control(run.general, kIdcPrintApprovedTop)->isEnabled(), c.approvalEnabled);
        EXPECT_EQ(Control<QCheckBox>(run.general, kIdcPrintApprovedBottom)->isChecked(), c.approvedBottom);
        if (c.printKind == pkAcceptanceAct)
            EXPECT_FALSE(Control<QCheckBox>(run.general, kIdcPrintApprovedTop)->isChecked());

        // What the rules set reaches the document with OK.
        ASSERT_TRUE(run.Ok());
        // The forced values are written with OK too. For example, a multi document stored with
        // title_page='0' ends with "1".
        EXPECT_EQ(PrintAttr(dom, "title_page"), c.title ? "1" : "0");
    }
}

TEST(PrintOptionPages, RestoreInitialKeepsTheListsAndCancelKeepsTheDocument)
{
    ScopedAppState state;
    // Each attribute moves a control away from its initial value, so the restore has something to
    // undo.
    XmlDocPtr dom = DocumentOfKind("standart", "header='0' numbering='0' opt_currency_zero_mode='3' opt_prn_date='4' "
                                               "prn_color='1' approved_bottom='0'");
    state.SetActive(dom);
    CScriptedMessages messages;
    PrintSheet run(false, dom);
    run.Show(run.general);
    auto *dates = Control<QComboBox>(run.general, kIdcPrintDateFormat);
    auto *numbering = Control<QComboBox>(run.general, kIdcPrintNumbering);
    auto *zero = Control<QComboBox>(run.general, kIdcPrintZeroMode);
    // opt_prn_date='4' selects index 4. Numbering and zero mode are matched by item data, not by
    // position.
    EXPECT_EQ(dates->currentIndex(), 4);
    EXPECT_EQ(numbering->currentData().toInt(), 0);
    EXPECT_EQ(zero->currentData().toInt(), 3);
    EXPECT_EQ(numbering->itemText(2), QStringLiteral("Drukāt atsevišķā kolonnā"));
    // Each date entry shows its pattern followed by an example, with the placeholder already
    // filled in.
    EXPECT_TRUE(dates->itemText(0).startsWith(QStringLiteral("dd.mm.gggg (")));
    EXPECT_FALSE(dates->itemText(0).contains(QStringLiteral("%s")));

    // No keeps everything; Yes twice restores and keeps the entries.
    messages.Answer(IDNO);
    // The first answer is No, so the header box keeps the document's unchecked state.
    Control<QPushButton>(run.general, kIdcPrintRestoreInitial)->click();
    EXPECT_FALSE(Control<QCheckBox>(run.general, kIdcPrintHeader)->isChecked());
    for (int i = 0; i < 2; ++i) {
        messages.Answer(IDYES);
        Control<QPushButton>(run.general, kIdcPrintRestoreInitial)->click();
    }
    // One question per click, three in all; the last is the restore question.
    ASSERT_EQ(messages.Count(), 3);
    EXPECT_EQ(messages.LastText(), LoadString(kIdsRestoreInitialQuestion));
    // The list sizes stay at 5, 3 and 5 after two restores, so restoring does not refill the
    // combos with duplicates.
    EXPECT_EQ(dates->count(), 5);
    EXPECT_EQ(numbering->count(), 3);
    EXPECT_EQ(zero->count(), 5);
    EXPECT_EQ(dates->currentIndex(), 0);
    EXPECT_EQ(numbering->currentData().toInt(), 2);
    EXPECT_EQ(zero->currentData().toInt(), 0);
    EXPECT_TRUE(Control<QCheckBox>(run.general, kIdcPrintHeader)->isChecked());
    EXPECT_FALSE(Control<QCheckBox>(run.general, kIdcPrintColor)->isChecked());
    EXPECT_TRUE(Control<QCheckBox>(run.general, kIdcPrintApprovedBottom)->isChecked());

    // Serialises the DOM now, so it can be compared byte for byte after Cancel.
    const std::string before = [&] {
        std::ostringstream out;
        dom->save(out);
        return out.str();
    }();
    run.sheet.GetButton(IDCANCEL)->click();
    EXPECT_EQ(run.sheet.result(), IDCANCEL);
    std::ostringstream after;
    dom->save(after);
    EXPECT_EQ(after.str(), before);
    EXPECT_EQ(PrintAttr(dom, "header"), "0");
    // Cancel leaves the document unmarked as well as unchanged.
    EXPECT_EQ(state.MarkCount(), 0);
}

TEST(PrintOptionPages, SetAsDefaultsStoresTheWholeSettingsWithoutTouchingTheDocument)
{
    ScopedAppState state;
    XmlDocPtr dom = DocumentOfKind("standart", "header='1'");
    state.SetActive(dom);
    CScriptedMessages messages;
    PrintSheet run(false, dom);
    // Set on the record directly. No control on the general page shows it, so finding it in the
    // profile proves the whole record is stored.
    run.settings.ex_standard.first_level = 7;
    run.Show(run.general);
    Control<QCheckBox>(run.general, kIdcPrintHeader)->setChecked(false);
    Control<QComboBox>(run.general, kIdcPrintZeroMode)->setCurrentIndex(2);

    messages.Answer(IDNO);
    Control<QPushButton>(run.general, kIdcPrintSetAsDefaults)->click();
    {
        CPrintSettings profile;
        profile.Load();
        // After No, the profile still holds header 1.
        EXPECT_EQ(profile.header, 1);
    }
    messages.Answer(IDYES);
    Control<QPushButton>(run.general, kIdcPrintSetAsDefaults)->click();
    // Three messages: the first question answered No, the second answered Yes, then the
    // confirmation.
    ASSERT_EQ(messages.Count(), 3);
    EXPECT_EQ(messages.Messages()[1].text, LoadString(kIdsSaveAsDefaultsQuestion));
    EXPECT_EQ(messages.LastText(), LoadString(kIdsSavedAsDefaults));

    CPrintSettings profile;
    profile.Load();
    EXPECT_EQ(profile.header, 0);
    EXPECT_EQ(profile.opt_currency_zero_mode, 2);
    EXPECT_EQ(profile.ex_standard.first_level, 7);
    // Storing defaults wrote neither the document's attributes nor a modification mark.
    EXPECT_EQ(PrintAttr(dom, "header"), "1");
    EXPECT_EQ(state.MarkCount(), 0);

    // Back to the built-in defaults for the tests that follow.
    CPrintSettings().Save();
}

TEST(PrintOptionPages, UnknownDateFormatIsLeftUnselectedAndKept)
{
    ScopedAppState state;
    XmlDocPtr dom = DocumentOfKind("standart", "opt_prn_date='9' header='1'");
    state.SetActive(dom);
    PrintSheet run(false, dom);
    run.Show(run.general);
    // Stored value 9 matches no entry, so no entry is selected.
    EXPECT_EQ(Control<QComboBox>(run.general, kIdcPrintDateFormat)->currentIndex(), -1);
    Control<QCheckBox>(run.general, kIdcPrintHeader)->setChecked(false);
    ASSERT_TRUE(run.Ok());
    // The unselected date format is written back as it was, while the header change is saved.
    EXPECT_EQ(PrintAttr(dom, "opt_prn_date"), "9");
    EXPECT_EQ(PrintAttr(dom, "header"), "0");
}

TEST(PrintOptionPages, LogoPageEnablesValidatesAndRestores)
{
    ScopedAppState state;
    XmlDocPtr dom =
        DocumentOfKind("standart", "opt_logo='0' opt_logo_placement='1' opt_logo_width='30' opt_logo_file='a.bmp'");
    state.SetActive(dom);
    CScriptedMessages messages;
    PrintSheet run(false, dom);
    run.Show(run.logo);
    SaveScreenshot(&run.sheet, QStringLiteral("OptionsPrintLayoutLogoDlg"));

    auto *logo = Control<QCheckBox>(run.logo, kIdcLogoPrint);
    // The controls that follow the print-logo box.
    const int dependent[] = {kIdcLogoFile, kIdcLogoBrowse, kIdcLogoWidth, kIdcLogoHeight,
                             kIdcLogoLeft, kIdcLogoCentre, kIdcLogoRight};
    EXPECT_EQ(logo->text(), QStringLiteral("Drukāt l&ogo attēlu"));
    // opt_logo='0' disables them all. Width 30 and placement 1, shown as centre, still load into
    // them.
    for (int id : dependent)
        EXPECT_FALSE(Control(run.logo, id)->isEnabled()) << id;
    EXPECT_EQ(Control<QLineEdit>(run.logo, kIdcLogoWidth)->text(), QStringLiteral("30"));
    EXPECT_TRUE(Control<QRadioButton>(run.logo, kIdcLogoCentre)->isChecked());
    logo->click();
    for (int id : dependent)
        EXPECT_TRUE(Control(run.logo, id)->isEnabled()) << id;

    // The chooser's file, and a typed name that does not exist, are taken as they are.
    COptionsPrintLayoutLogoDlg::SetFileChooser([](QWidget *, const QString &filter) {
        // The chooser gets the image filter, and its returned path goes into the file field as it
        // is.
        EXPECT_EQ(filter, QStringLiteral("Attēli (*.bmp)"));
        return QStringLiteral("/chosen/logo.bmp");
    });
    Control<QPushButton>(run.logo, kIdcLogoBrowse)->click();
    COptionsPrintLayoutLogoDlg::SetFileChooser({});
    EXPECT_EQ(Control<QLineEdit>(run.logo, kIdcLogoFile)->text(), QStringLiteral("/chosen/logo.bmp"));
    Control<QLineEdit>(run.logo, kIdcLogoFile)->setText(QStringLiteral("/nowhere/missing.bmp"));

    // 10001 is refused (OK keeps the sheet open), 10000 taken.
    Control<QLineEdit>(run.logo, kIdcLogoWidth)->setText(QStringLiteral("10001"));
    // OK with width 10001 is refused and the range message names 0 and 10000.
    EXPECT_FALSE(run.Ok());
    EXPECT_EQ(messages.LastText(), LoadString(kIdsEnterIntegerInRange).arg(0).arg(10000));
    Control<QLineEdit>(run.logo, kIdcLogoWidth)->setText(QStringLiteral("10000"));
    Control<QRadioButton>(run.logo, kIdcLogoRight)->setChecked(true);
    ASSERT_TRUE(run.Ok());
    EXPECT_EQ(PrintAttr(dom, "opt_logo"), "1");
    EXPECT_EQ(PrintAttr(dom, "opt_logo_width"), "10000");
    EXPECT_EQ(PrintAttr(dom, "opt_logo_file"), "/nowhere/missing.bmp");
    // Right is stored as placement 2, next to centre's 1.
    EXPECT_EQ(PrintAttr(dom, "opt_logo_placement"), "2");

    messages.Answer(IDYES);
    // Restoring brings back the centre placement and the unchecked logo. The dependents are
    // disabled again by the same rule as on load.
    Control<QPushButton>(run.logo, kIdcPrintRestoreInitial)->click();
    EXPECT_TRUE(Control<QRadioButton>(run.logo, kIdcLogoCentre)->isChecked());
    EXPECT_FALSE(logo->isChecked());
    EXPECT_FALSE(Control(run.logo, kIdcLogoWidth)->isEnabled());
}

TEST(PrintOptionPages, SectionPagesShowTheirTextsForEveryDocumentKind)
{
    // Each document type gets the same tree node and the same section texts.
    for (const char *type : {"standart", "simple", "multi", "report", "object"}) {
        SCOPED_TRACE(type);
        ScopedAppState state;
        XmlDocPtr dom = DocumentOfKind(type);
        state.SetActive(dom);
        PrintSheet run(false, dom);
        run.sheet.show();
        QTreeWidget *tree = run.sheet.GetPageTree();
        ASSERT_NE(tree, nullptr);
        // Exactly one top-level node with this text, holding at least the two named children.
        const QList<QTreeWidgetItem *> top = tree->findItems(QStringLiteral("Izdrukas"), Qt::MatchExactly);
        ASSERT_EQ(top.size(), 1);
        QStringList children;
        for (int i = 0; i < top[0]->childCount(); ++i)
            children << top[0]->child(i)->text(0);
        EXPECT_TRUE(children.contains(QStringLiteral("Detalizēti")));
        EXPECT_TRUE(children.contains(QStringLiteral("Noformējums")));

        const struct
        {
            int page;
            const char *text;
        } sections[] = {{0, "Šajā sadaļā norādāmi izdruku uzstādījumi."},
                        {4, "Šajā sadaļā norādāmi uzdruku detalizēti uzstādījumi."}};
        for (const auto &section : sections) {
            // The page must be activated before its label is visible.
            ASSERT_TRUE(run.sheet.SetActivePage(section.page));
            auto *text = Control<QLabel>(run.sheet.GetPage(section.page), kIdcPrintSectionText);
            EXPECT_EQ(text->text(), QString::fromUtf8(section.text));
            EXPECT_TRUE(text->isVisible());
        }
        const std::string before = [&] {
            std::ostringstream out;
            dom->save(out);
            return out.str();
        }();
        // Cancel must leave the serialised document identical.
        run.sheet.GetButton(IDCANCEL)->click();
        std::ostringstream after;
        dom->save(after);
        EXPECT_EQ(after.str(), before);
    }
}

namespace {

// The role checkboxes that the signature kind turns on and off.
const int kSignatureChecks[] = {kIdcSignCustomerResponsible, kIdcSignCustomerHead, kIdcSignPrepared,  kIdcSignAuditor,
                                kIdcSignCompanyResponsible,  kIdcSignCompanyHead,  kIdcSignTwoColumns};

// Two user-defined lines, of types 1 and 0, ordered 0 and 1.
const char *kUserSignatures = "<signature id='501' type='1' scenario='999999' order='0' title='Direktors'/>"
                              "<signature id='502' type='0' scenario='999999' order='1' title='Pasūtītājs'/>";

int SignatureCount(const XmlDocPtr &dom)
{
    int count = 0;
    // Counts the <signature> children of the print element.
    for (pugi::xml_node child : dom->document_element().child("general").child("print").children("signature"))
        count += child ? 1 : 0;
    return count;
}

} // namespace

TEST(PrintOptionPages, RequisitesPageEnablesBySignatureKind)
{
    ScopedAppState state;
    XmlDocPtr dom = ParseXml(QByteArray("<data_file type='standart'><general><print opt_prn_sign_mode='2'>") +
                             kUserSignatures + "</print></general></data_file>");
    state.SetActive(dom);
    PrintSheet run(false, dom);
    run.Show(run.requisites);
    SaveScreenshot(&run.sheet, QStringLiteral("OptionsPrintCustomerCompanyDlg"));

    auto *kind = Control<QComboBox>(run.requisites, kIdcSignKind);
    // Three kinds. Stored mode 2 selects index 2, which disables every role check and shows the
    // list's frame but not the list itself.
    ASSERT_EQ(kind->count(), 3);
    EXPECT_EQ(kind->currentIndex(), 2);
    for (int id : kSignatureChecks)
        EXPECT_FALSE(Control(run.requisites, id)->isEnabled()) << id;
    EXPECT_FALSE(Control(run.requisites, kIdcSignatureList)->isVisible());
    EXPECT_TRUE(Control(run.requisites, kIdcSignatureListFrame)->isVisible());
    QToolBar *toolbar = run.requisites->GetToolbar();
    int buttons = 0;
    // Separators are skipped. The five real actions are disabled in this mode and each has a
    // tooltip.
    for (QAction *action : toolbar->actions()) {
        if (action->isSeparator())
            continue;
        ++buttons;
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
        EXPECT_FALSE(action->toolTip().isEmpty());
    }
    EXPECT_EQ(buttons, 5);

    // User-defined: the list shows the lines; new-signature buttons enabled.
    kind->setCurrentIndex(1);
    // With index 1, the user-defined kind, the list shows both stored lines. Only some role checks
    // are enabled.
    CSignatureListCtrl *list = run.requisites->GetSignatureList();
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->GetItemCount(), 2);
    EXPECT_TRUE(Control(run.requisites, kIdcSignPrepared)->isEnabled());
    EXPECT_FALSE(Control(run.requisites, kIdcSignCompanyHead)->isEnabled());
    // The ternary counts a missing action named 33035 as a failure instead of dereferencing null.
    EXPECT_TRUE(toolbar->findChild<QAction *>(QStringLiteral("33035"))
                    ? toolbar->findChild<QAction *>(QStringLiteral("33035"))->isEnabled()
                    : false);

    // Back to the roles: the list hides, its lines stay in the document.
    kind->setCurrentIndex(0);
    // Index 0 hides the list again and enables the role checks.
    EXPECT_FALSE(list->isVisible());
    EXPECT_TRUE(Control(run.requisites, kIdcSignCompanyHead)->isEnabled());
    ASSERT_TRUE(run.Ok());
    // The document keeps both lines even under index 0, and the mode is saved as "0".
    EXPECT_EQ(SignatureCount(dom), 2);
    EXPECT_EQ(PrintAttr(dom, "opt_prn_sign_mode"), "0");
}

TEST(PrintOptionPages, RequisitesSetAsDefaultsAndRestore)
{
    ScopedAppState state;
    XmlDocPtr dom = ParseXml(QByteArray("<data_file type='standart'><general><print opt_prn_sign_mode='1' "
                                        "header='0' opt_prn_title_comp='Mēs' prepared='0'>") +
                             kUserSignatures + "</print></general></data_file>");
    state.SetActive(dom);
    CScriptedMessages messages;
    // Starts from the built-in profile, so header 1 below is known.
    CPrintSettings().Save();
    PrintSheet run(false, dom);
    run.Show(run.requisites);
    Control<QCheckBox>(run.requisites, kIdcSignTwoColumns)->setChecked(true);

    messages.Answer(IDYES);
    Control<QPushButton>(run.requisites, kIdcPrintSetAsDefaults)->click();
    EXPECT_EQ(messages.LastText(), LoadString(kIdsSavedAsDefaults));
    CPrintSettings profile;
    profile.Load();
    EXPECT_EQ(profile.signatures.sign_mode, 1);
    // The two-columns box is stored as sign_par 1, next to the document's mode and company title.
    EXPECT_EQ(profile.signatures.sign_par, 1);
    EXPECT_EQ(profile.signatures.title_comp, QStringLiteral("Mēs"));
    // Only the signature block went to the profile; the document's header 0 did not.
    EXPECT_EQ(profile.header, 1); // the other print defaults stay
    EXPECT_EQ(state.MarkCount(), 0);

    messages.Answer(IDYES);
    Control<QPushButton>(run.requisites, kIdcPrintRestoreInitial)->click();
    // Restore resets the page to kind 0, an empty company title and the checks below. The
    // document's two lines stay untouched.
    EXPECT_EQ(Control<QComboBox>(run.requisites, kIdcSignKind)->currentIndex(), 0);
    EXPECT_TRUE(Control<QLineEdit>(run.requisites, kIdcReqTitleCompany)->text().isEmpty());
    const struct
    {
        int id;
        bool checked;
    } expected[] = {{kIdcSignCustomerResponsible, false},
                    {kIdcSignCustomerHead, true},
                    {kIdcSignPrepared, true},
                    {kIdcSignAuditor, true},
                    {kIdcSignCompanyResponsible, false},
                    {kIdcSignCompanyHead, true},
                    {kIdcSignTwoColumns, false},
                    {kIdcReqTwoColumns, false}};
    for (const auto &e : expected)
        EXPECT_EQ(Control<QCheckBox>(run.requisites, e.id)->isChecked(), e.checked) << e.id;
    EXPECT_EQ(SignatureCount(dom), 2);
    // Leaves the profile at its built-in values for the tests that follow.
    CPrintSettings().Save();
}

TEST(PrintOptionPages, EditPrintRequisitesWithoutADocumentEditsTheProgramSettings)
{
    ScopedAppState state;
    XmlDocPtr settingsDom = ParseXml("<settings><general><print/></general></settings>");
    // With no active document, the requisites edit goes to these program settings.
    state.SetSettingsXml(settingsDom);
    state.SetActive(nullptr);
    CScriptedMessages messages;
    // Block scenario 11 with the user-defined sign mode 1.
    CSignatureBlock block(11);
    block.sign_mode = 1;
    // Queued before the call, because EditPrintRequisites only returns once the sheet is closed.
    // The lambda runs inside that sheet's loop, finds the page by its numeric object name, adds
    // one type-0 line and clicks OK.
    QTimer::singleShot(0, [] {
        auto *page = FindControl<COptionsPrintCustomerCompanyDlg>(QString::number(kIddOptionsPrintCustomerCompany));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->GetCaption(), QStringLiteral("Rekvizīti un paraksti"));
        // In this mode the Apply button is hidden.
        EXPECT_FALSE(page->GetSheet()->GetButton(kIdApplyNow)->isVisible());
        CSignatureListCtrl *list = page->GetSignatureList();
        EXPECT_EQ(list->GetScenario(), 11);
        list->AddSignature(0);
        list->setFocus();
        page->GetSheet()->GetButton(IDOK)->click();
    });
    // Returns the button that closed the sheet.
    EXPECT_EQ(EditPrintRequisites(&block), IDOK);
    pugi::xml_node added = settingsDom->document_element().child("general").child("print").child("signature");
    ASSERT_TRUE(added);
    EXPECT_EQ(added.attribute("scenario").as_int(), 11);
    // as_int(-1) makes a missing type attribute read as -1 and fail.
    EXPECT_EQ(added.attribute("type").as_int(-1), 0);
    // The same line also reaches the caller's block.
    ASSERT_EQ(block.list.lines.size(), 1u);
    EXPECT_EQ(block.list.lines[0].type, 0);
}

// The whole way: the sheet edits the sample, the saved file prints from the
// command line with the new signature line and without the page header.
TEST(PrintOptionPages, EditedOptionsReachTheSavedFilesPrintout)
{
    const QString folder = MakeTestDir(QStringLiteral("print_options_printout"));
    const QString edited = folder + QStringLiteral("/edited.vrv");
    const QString sample = QStringLiteral(VELM_SOURCE_DIR "/resources/samples/sample_estimate.vrv");
    {
        // The scope ends the document, the app state and the sheet before the command-line runs.
        CVelmDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(sample));
        ScopedAppState state;
        state.SetActiveDocument(&doc);
        CScriptedMessages messages;
        PrintSheet run(false, doc.GetDom());
        run.Show(run.general);
        Control<QCheckBox>(run.general, kIdcPrintHeader)->setChecked(false);
        run.Show(run.requisites);
        // Index 1 switches to user-defined signatures so the list accepts a new line.
        Control<QComboBox>(run.requisites, kIdcSignKind)->setCurrentIndex(1);
        CSignatureListCtrl *list = run.requisites->GetSignatureList();
        list->AddSignature(1);
        // The new line opens an editing combo box inside the list's viewport.
        auto *editor = list->viewport()->findChild<QComboBox *>();
        ASSERT_NE(editor, nullptr);
        editor->setEditText(QStringLiteral("Tāmi pārbaudīja Zemgaļa inženieris"));
        // Return commits the typed text into the line.
        QTest::keyClick(editor, Qt::Key_Return);
        ASSERT_TRUE(run.Ok());
        // OK writes into the loaded document and marks it modified.
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(XmlAttr(GeneralPrintElement(doc.GetDom()->document_element()), "header"), QStringLiteral("0"));
        ASSERT_TRUE(doc.OnSaveDocument(edited));
    }

    // Runs the program in print mode to a PDF, waiting up to 60 seconds. It then joins the text of
    // pages 1 through the last page; simplified() collapses line breaks and repeated spaces so
    // phrases match across layout breaks.
    const auto print = [&](const QString &file, const QString &pdf) {
        QProcess velm;
        velm.start(QStringLiteral(VELM_PROGRAM_DIR "/Velm"), {"--print", "Report:1", "--pdf", pdf, file});
        EXPECT_TRUE(velm.waitForFinished(60000));
        EXPECT_EQ(velm.exitCode(), 0) << velm.readAllStandardError().toStdString();
        QString text;
        for (int page = 1; page <= PdfPageCount(pdf); ++page)
            text += PdfPageText(pdf, page);
        return text.simplified();
    };
    const QString before = print(sample, folder + QStringLiteral("/before.pdf"));
    const QString after = print(edited, folder + QStringLiteral("/after.pdf"));
    // Saves an image of the last page of the edited printout.
    SavePdfPageImage(folder + QStringLiteral("/after.pdf"), PdfPageCount(folder + QStringLiteral("/after.pdf")),
                     QStringLiteral("print-options-signature"));
    EXPECT_TRUE(after.contains(QStringLiteral("Tāmi pārbaudīja Zemgaļa inženieris"))) << qPrintable(after);
    EXPECT_FALSE(before.contains(QStringLiteral("Zemgaļa")));
    // The page header: the estimate's title with the customer on the pages after the first.
    const QString header = QStringLiteral("Tāme Nr. 12/2024 SIA Pasūtītājs");
    // The header shows in the sample's printout and is gone once header is 0.
    EXPECT_TRUE(before.contains(header)) << qPrintable(before);
    EXPECT_FALSE(after.contains(header)) << qPrintable(after);
}
