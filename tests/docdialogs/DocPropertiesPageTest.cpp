#include "docdialogs/DocPropertiesPage.h"

#include "common/FindControl.h"
#include "common/TestDatabase.h"
#include "core/DatabaseSchema.h"
#include "core/gui/XmlWidgets.h"
#include "docdialogs/DocDialogIds.h"
#include "docdialogs/RecordsBrowserDlg.h"
#include "platform/Profile.h"
#include "platform/StringIds.h"
#include "records/RecordsTestSupport.h"
#include "shell/ShellTestSupport.h"
#include "shell/controls/InPlaceSupport.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/controls/PropertySheetVelm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QByteArray kContacts = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<settings>"
                             "<customers><customer id='501' name='SIA Pasūtītājs' address='Valmiera'/>"
                             "<customer id='502' name='Ābele'/></customers>"
                             "<operators><operator id='601' name='Anna Liepa' phone='29000001'/>"
                             "<operator id='602'/></operators></settings>";

XmlDocPtr Estimate(const char *documentAttrs, const char *children = "")
{
    return ParseXml(QByteArray("<data_file><document ") + documentAttrs + ">" + children + "</document></data_file>");
}

QString DocAttr(const XmlDocPtr &doc, const char *name)
{
    return Attr(*doc, "//document", name);
}

int ProfileInt(const char *key)
{
    return GetProfileInt(QString::fromLatin1(kLocalSettings), QLatin1String(key), -12345);
}

class DocPropertiesPageTest : public ::testing::Test
{
protected:
    void SetUp() override { ClearLocalSettings(); }
    void TearDown() override { CDocPropertiesPage::SetEditorRunner(nullptr); }
};

TEST_F(DocPropertiesPageTest, AnUnknownCustomerIdShowsTheStoredNameAndStoresItAsTyped)
{
    ScopedMainSource source(kContacts);
    ASSERT_TRUE(source.Loaded());
    XmlDocPtr doc = Estimate("customer='Vecais klients' customer_id='777' operator='Anna Liepa' operator_id='601'");
    CDocPropertiesPage page(doc);
    page.show();
    SaveScreenshot(&page, QStringLiteral("document_properties_171"));
    auto *customer = FindControl<QComboBox>(&page, kIdcPropCustomer);
    ASSERT_EQ(customer->count(), 2);
    EXPECT_EQ(customer->currentIndex(), -1);
    EXPECT_EQ(customer->currentText(), QStringLiteral("Vecais klients"));
    // The nameless estimator is listed; the checker list holds the same.
    EXPECT_GE(FindControl<QComboBox>(&page, kIdcPropAuditor)->findText(QStringLiteral("(noname)")), 0);
    EXPECT_EQ(FindControl<QComboBox>(&page, kIdcPropOperator)->currentData().toInt(), 601);

    page.TakeData();
    EXPECT_EQ(DocAttr(doc, "customer"), QStringLiteral("Vecais klients"));
    EXPECT_EQ(DocAttr(doc, "customer_id"), QStringLiteral("-1"));
    EXPECT_TRUE(page.GetHeader().customer_is_text);
    EXPECT_EQ(DocAttr(doc, "operator_id"), QStringLiteral("601"));
    EXPECT_EQ(ProfileInt("OperatorID"), 601);
    EXPECT_EQ(ProfileInt("CustomerID"), -12345);
}

TEST_F(DocPropertiesPageTest, AnUnknownPeriodStoresTodayWithTheFlagAndLinesGetCrLf)
{
    XmlDocPtr doc = Estimate("cycle_time_unknown='1' day_from='1' month_from='4' year_from='2020' "
                             "title='Pirmā&#10;otrā' comment='a&#13;&#10;b'");
    CDocPropertiesPage page(doc);
    page.show();
    EXPECT_FALSE(FindControl<QDateEdit>(&page, kIdcPropPeriodFrom)->isEnabled());
    EXPECT_FALSE(FindControl<QDateEdit>(&page, kIdcPropPeriodTo)->isEnabled());
    EXPECT_EQ(FindControl<QDateEdit>(&page, kIdcPropPeriodFrom)->date(), QDate::currentDate());
    EXPECT_EQ(FindControl<QPlainTextEdit>(&page, kIdcPropTitle)->document()->blockCount(), 2);
    EXPECT_EQ(FindControl<QPlainTextEdit>(&page, kIdcPropComment)->document()->blockCount(), 2);

    page.TakeData();
    const QDate today = QDate::currentDate();
    EXPECT_EQ(DocAttr(doc, "cycle_time_unknown"), QStringLiteral("1"));
    // The header takes today's period; with the flag set it writes none.
    EXPECT_EQ(page.GetHeader().date_from.date(), today);
    EXPECT_EQ(page.GetHeader().date_to.date(), today);
    EXPECT_TRUE(page.GetHeader().cycle_time_unknown);
    EXPECT_EQ(DocAttr(doc, "year_from"), QStringLiteral("<absent>"));
    EXPECT_EQ(DocAttr(doc, "title"), QStringLiteral("Pirmā\r\notrā"));
    EXPECT_EQ(DocAttr(doc, "comment"), QStringLiteral("a\r\nb"));

    // The box enables the pickers again.
    QTest::mouseClick(FindControl<QCheckBox>(&page, kIdcPropPeriodUnknown), Qt::LeftButton);
    EXPECT_TRUE(FindControl<QDateEdit>(&page, kIdcPropPeriodFrom)->isEnabled());
}

TEST_F(DocPropertiesPageTest, TypingInTheEstimatorComboRemovesItsCopiedBlock)
{
    ScopedMainSource source(kContacts);
    XmlDocPtr doc = Estimate("operator='Anna Liepa' operator_id='601' customer_id='501'",
                             "<operator id='601' name='Anna Liepa'/><customer id='501' name='SIA Pasūtītājs'/>");
    CTestDocument document(doc);
    CDocPropertiesPage page(doc);
    page.show();
    EXPECT_FALSE(document.IsModified());
    QComboBox *estimator = FindControl<QComboBox>(&page, kIdcPropOperator);
    estimator->lineEdit()->setFocus();
    QTest::keyClick(estimator->lineEdit(), Qt::Key_X);
    EXPECT_EQ(XmlSelectNodes(*doc, "//document/operator").size(), 0u);
    EXPECT_EQ(XmlSelectNodes(*doc, "//document/customer").size(), 1u);
    EXPECT_TRUE(document.IsModified());
}

TEST_F(DocPropertiesPageTest, PartiesComeFromTheDatabaseWhenContactsLiveThere)
{
    const QString connection = QStringLiteral("driver=sqlite;database=") + MakeTestDir(QStringLiteral("db")) +
                               QStringLiteral("/contacts.sqlite");
    ScopedMainSource source(kContacts, connection);
    ASSERT_TRUE(g_Settings.IsContactsInSql());
    CADODatabase *db = g_Settings.GetMainConnection();
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->Execute(QStringLiteral("INSERT INTO [tblCustomers] ([id], [name]) VALUES (?, ?)"),
                            {901, QStringLiteral("SIA No datubāzes")}));

    XmlDocPtr doc = Estimate("customer_id='901'");
    CDocPropertiesPage page(doc);
    page.show();
    auto *customer = FindControl<QComboBox>(&page, kIdcPropCustomer);
    ASSERT_EQ(customer->count(), 1);
    EXPECT_EQ(customer->currentText(), QStringLiteral("SIA No datubāzes"));
    EXPECT_EQ(FindControl<QComboBox>(&page, kIdcPropOperator)->count(), 0);
}

// A customer added through the editor on the database is picked in the
// sample estimate's page, saved, and named by the document and the profile.
TEST_F(DocPropertiesPageTest, ACustomerAddedInTheEditorIsPickedAndSaved)
{
    const QString connection = QStringLiteral("driver=sqlite;database=") + MakeTestDir(QStringLiteral("db")) +
                               QStringLiteral("/contacts.sqlite");
    ScopedMainSource source(kContacts, connection);
    ASSERT_TRUE(g_Settings.IsContactsInSql());
    XmlDocPtr doc = MakeXmlDoc();
    ASSERT_TRUE(XmlLoadFile(QStringLiteral(VELM_SOURCE_DIR "/resources/samples/sample_estimate.vrv"), doc));

    const QString name = QStringLiteral("O'Brien \"Āre\"");
    qint64 added = 0;
    CDocPropertiesPage::SetEditorRunner([&](QDialog &dialog) {
        auto &editor = static_cast<CRecordsBrowserDlg &>(dialog);
        ASSERT_TRUE(editor.Store() && editor.Store()->IsSql());
        editor.NewRecord();
        const int row = editor.GetList()->GetFirstSelectedItem();
        added = editor.GetList()->GetItemData(row);
        InPlaceEditNotify notify;
        notify.item = row;
        notify.subItem = 0;
        notify.text = name;
        editor.StoreEdit(notify);
        notify.subItem = 2;
        notify.text = QStringLiteral("Rīga, 'Kalna' iela");
        editor.StoreEdit(notify);
    });
    CDocPropertiesPage page(doc);
    page.show();
    page.EditCustomers();
    ASSERT_GT(added, 0);
    EXPECT_FALSE(page.IsPrintRequested());

    auto *customer = FindControl<QComboBox>(&page, kIdcPropCustomer);
    const int index = customer->findText(name);
    ASSERT_GE(index, 0);
    customer->setCurrentIndex(index);
    page.TakeData();
    EXPECT_EQ(Attr(*doc, "//document", "customer_id"), QString::number(added));
    EXPECT_EQ(Attr(*doc, "//document/customer", "name"), name);
    EXPECT_EQ(Attr(*doc, "//document/customer", "address"), QStringLiteral("Rīga, 'Kalna' iela"));
    EXPECT_EQ(ProfileInt("CustomerID"), added);
}

// A print or export asked for in the editor closes the sheet; its builder
// prints with the editor's print kind once the sheet is gone.
TEST_F(DocPropertiesPageTest, APrintRequestFromAnEditorClosesTheSheet)
{
    ScopedMainSource source(kContacts);
    const struct
    {
        bool customers;
        bool print;
        int printKind;
    } cases[] = {{true, true, 100}, {false, false, 101}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.printKind);
        CDocPropertiesPage::SetEditorRunner([&](QDialog &dialog) {
            auto &editor = static_cast<CRecordsBrowserDlg &>(dialog);
            c.print ? editor.Print() : editor.Export();
        });
        XmlDocPtr doc = Estimate("");
        CPropertySheetVelm sheet(kIdsProgramTitle);
        CDocPropertiesPage page(doc);
        sheet.AddPage(&page);
        sheet.show();
        ASSERT_TRUE(sheet.isVisible());
        c.customers ? page.EditCustomers() : page.EditEstimators();
        EXPECT_EQ(page.IsPrintRequested(), c.print);
        EXPECT_EQ(page.IsExportRequested(), !c.print);
        EXPECT_EQ(page.GetRequestedPrintKind(), c.printKind);
        EXPECT_FALSE(sheet.isVisible());
    }
}

} // namespace
