#include "records/CompanyInfo.h"
#include "RecordsTestSupport.h"
#include "core/DatabaseSchema.h"

namespace {

class CompanyInfoTest : public ::testing::Test
{
protected:
    void SetUp() override { ClearLocalSettings(); }
    ScopedAppState m_state;
};

} // namespace

TEST_F(CompanyInfoTest, LoadsCompanyAndSavesItIntoAnotherDocument)
{
    XmlDocPtr doc = LoadRecordsFixture();
    CCompanyInfo company;
    ASSERT_TRUE(company.LoadFromDom(*doc));
    EXPECT_EQ(company.id, -1);
    EXPECT_EQ(company.name, QStringLiteral("SIA Būvnieks"));
    EXPECT_EQ(company.responsibletitle, QStringLiteral("Tāmētāja"));
    EXPECT_EQ(company.bank, QStringLiteral("Banka B"));
    EXPECT_FALSE(company.bankIdUnset);
    EXPECT_EQ(company.bank_id, 2);
    ASSERT_EQ(company.bankAccounts.size(), 2u);
    EXPECT_EQ(company.bankAccounts[0]->account, QStringLiteral("LV11BANK0000000000001"));
    EXPECT_EQ(company.bankAccounts[0]->comment, QStringLiteral("norēķini"));
    EXPECT_EQ(company.bankAccounts[1]->id, 2);

    // A document with `general` but no company gets one on the first save.
    XmlDocPtr target = ParseXml("<data_file><general><print/></general></data_file>");
    company.SaveToDom(*target, true);
    const pugi::xml_node saved = XmlSelectNode(*target, "//general/company");
    ASSERT_TRUE(saved);
    EXPECT_EQ(XmlAttr(saved, "bank_id"), QStringLiteral("2"));
    const pugi::xpath_node_set banks = XmlSelectNodes(saved, "bank");
    ASSERT_EQ(banks.size(), 2u);
    EXPECT_EQ(XmlAttr(banks[1].node(), "code"), QStringLiteral("BANKLV33"));
    // Plain elements: no drawn id or name of their own.
    EXPECT_EQ(XmlAttr(banks[0].node(), "id"), QStringLiteral("1"));

    CCompanyInfo again;
    ASSERT_TRUE(again.LoadFromDom(*target));
    EXPECT_EQ(again.name, company.name);
    EXPECT_EQ(again.address, company.address);
    EXPECT_EQ(again.bank_id, 2);
    ASSERT_EQ(again.bankAccounts.size(), 2u);
    EXPECT_EQ(again.bankAccounts[1]->account, company.bankAccounts[1]->account);

    // Without `general` nothing is written.
    XmlDocPtr bare = ParseXml("<data_file/>");
    company.SaveToDom(*bare, true);
    company.SaveBanksToDom(*bare, true);
    EXPECT_FALSE(XmlSelectNode(*bare, "//company"));
    EXPECT_FALSE(CCompanyInfo().LoadFromDom(*bare));
}

TEST_F(CompanyInfoTest, ChosenBankAndAccountListAreWrittenExactlyAsHeld)
{
    XmlDocPtr doc = ParseXml("<company name='A' bank='Old' bank_id='4'><bank id='1'/><bank id='2'/></company>");
    pugi::xml_node element = doc->first_child();

    CCompanyInfo company;
    company.Load(ParseXml("<company name='B'/>")->first_child());
    EXPECT_TRUE(company.bankIdUnset);
    EXPECT_EQ(company.bank_id, 0);

    // Unset bank id and empty bank text remove the attributes; an empty
    // account list removes every `bank` child.
    company.Save(element, false);
    EXPECT_FALSE(element.attribute("bank_id"));
    EXPECT_FALSE(element.attribute("bank"));
    EXPECT_FALSE(element.child("bank"));
    EXPECT_EQ(XmlAttr(element, "name"), QStringLiteral("B"));

    // Reset clears the texts and the choice but keeps the accounts.
    CCompanyInfo withBanks;
    withBanks.Load(LoadRecordsFixture()->select_node("//general/company").node());
    withBanks.Reset();
    EXPECT_TRUE(withBanks.name.isEmpty());
    EXPECT_EQ(withBanks.id, -1);
    EXPECT_TRUE(withBanks.bankIdUnset);
    EXPECT_EQ(withBanks.bankAccounts.size(), 2u);
}

TEST_F(CompanyInfoTest, LoadKeepsMembersWhoseAttributesAreAbsent)
{
    CCompanyInfo company;
    company.name = QStringLiteral("Kept");
    company.phone = QStringLiteral("123");
    company.Load(ParseXml("<company id='12' phone='' />")->first_child());
    EXPECT_EQ(company.id, 12);
    EXPECT_EQ(company.name, QStringLiteral("Kept"));
    EXPECT_TRUE(company.phone.isEmpty());

    CPerson person;
    person.name = QStringLiteral("Kept");
    EXPECT_TRUE(person.Load(ParseXml("<operator id='x7' sertif='S'/>")->first_child()));
    EXPECT_EQ(person.id, 0); // not a number
    EXPECT_EQ(person.name, QStringLiteral("Kept"));
    EXPECT_EQ(person.sertif, QStringLiteral("S"));
    EXPECT_FALSE(person.Load(pugi::xml_node()));
}

TEST_F(CompanyInfoTest, UnchangedSaveMarksNothingAndAChangedAccountIsRewritten)
{
    XmlDocPtr doc = LoadRecordsFixture();
    m_state.SetActive(doc);
    const QByteArray before = Bytes(doc);

    CCompanyInfo company;
    ASSERT_TRUE(company.LoadFromDom(*doc));
    company.SaveToDom(*doc, true);
    EXPECT_EQ(m_state.MarkCount(), 0);
    EXPECT_EQ(Bytes(doc), before);

    company.bankAccounts[0]->account = QStringLiteral("LV99");
    company.SaveBanksToDom(*doc, true);
    EXPECT_GT(m_state.MarkCount(), 0);
    EXPECT_EQ(Attr(*doc, "//general/company/bank[1]", "account"), QStringLiteral("LV99"));
    EXPECT_EQ(XmlSelectNodes(*doc, "//general/company/bank").size(), 2u);
}

// A second save of an unchanged company changes and marks nothing, whether
// its accounts' texts were never set (written as empty attributes) or the
// document's accounts lack some attributes (read back as unset).
TEST_F(CompanyInfoTest, ResavingAnUnchangedCompanyMarksNothing)
{
    for (const bool madeInCode : {true, false}) {
        SCOPED_TRACE(madeInCode ? "account made in code" : "attributes absent in the document");
        XmlDocPtr doc = LoadRecordsFixture();
        for (const pugi::xpath_node &bank : XmlSelectNodes(*doc, "//general/company/bank")) {
            bank.node().remove_attribute("code");
            bank.node().remove_attribute("comment");
        }
        m_state.SetActive(doc);
        const QByteArray original = Bytes(doc);
        CCompanyInfo company;
        ASSERT_TRUE(company.LoadFromDom(*doc));
        if (madeInCode) {
            auto account = std::make_unique<CBankAccount>();
            account->name = QStringLiteral("Banka");
            company.bankAccounts.push_back(std::move(account));
        }
        company.SaveToDom(*doc, true);
        const QByteArray saved = Bytes(doc);
        if (!madeInCode) {
            EXPECT_EQ(m_state.MarkCount(), 0);
            EXPECT_EQ(saved, original);
        }

        m_state.ResetMarks();
        company.SaveToDom(*doc, true);
        CCompanyInfo reloaded;
        ASSERT_TRUE(reloaded.LoadFromDom(*doc));
        reloaded.SaveToDom(*doc, true);
        EXPECT_EQ(m_state.MarkCount(), 0);
        EXPECT_EQ(Bytes(doc), saved);
    }
}

TEST_F(CompanyInfoTest, DefaultsComeFromTheMainSourceBeforeTheProgramSettings)
{
    m_state.SetSettingsXml(ParseXml("<settings><general><company name='Programma'/></general></settings>"));
    CCompanyInfo fromProgram;
    ASSERT_TRUE(fromProgram.LoadFromDomOrSettings());
    EXPECT_EQ(fromProgram.name, QStringLiteral("Programma"));

    ScopedMainSource source("<settings><general><company name='Lietotājs'><bank id='3'/></company></general>"
                            "</settings>");
    ASSERT_TRUE(source.Loaded());
    CCompanyInfo fromUser;
    ASSERT_TRUE(fromUser.LoadFromDomOrSettings());
    EXPECT_EQ(fromUser.name, QStringLiteral("Lietotājs"));
    EXPECT_EQ(fromUser.bankAccounts.size(), 1u);
}

TEST_F(CompanyInfoTest, NoCompanyAnywhereGivesFalse)
{
    m_state.SetSettingsXml(ParseXml("<settings><general/></settings>"));
    CCompanyInfo company;
    company.name = QStringLiteral("Kept");
    EXPECT_FALSE(company.LoadFromDomOrSettings());
    EXPECT_EQ(company.name, QStringLiteral("Kept"));
}

TEST_F(CompanyInfoTest, DatabaseRowsFillOnlyTheirNonNullColumns)
{
    CADODatabase db;
    ASSERT_TRUE(db.Open(QStringLiteral("driver=sqlite;database=") + MakeTestDir(QStringLiteral("db")) +
                        QStringLiteral("/c.sqlite")));
    ASSERT_TRUE(EnsureSchema(db));
    ASSERT_TRUE(db.Execute(QStringLiteral("INSERT INTO [tblCustomers] ([id], [name], [address], [bank]) "
                                          "VALUES (?, NULL, ?, ?)"),
                           {77, QStringLiteral("Liepāja"), QStringLiteral("Banka C")}));
    ASSERT_TRUE(db.Execute(QStringLiteral("INSERT INTO [tblEmployees] ([id], [name], [phone]) VALUES (?, ?, NULL)"),
                           {88, QStringLiteral("Rita")}));

    CCompanyInfo company;
    company.name = QStringLiteral("Iepriekšējais");
    company.phone = QStringLiteral("111");
    company.bankAccounts.push_back(std::make_unique<CBankAccount>());
    CADORecordset rs(&db);
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT * FROM [tblCustomers] WHERE [id]=?"), CADORecordset::openQuery, {77}));
    ASSERT_TRUE(company.LoadFromRecordset(&rs));
    EXPECT_EQ(company.id, 77);
    EXPECT_EQ(company.name, QStringLiteral("Iepriekšējais"));
    EXPECT_EQ(company.address, QStringLiteral("Liepāja"));
    EXPECT_EQ(company.bank, QStringLiteral("Banka C"));
    EXPECT_EQ(company.phone, QStringLiteral("111"));
    EXPECT_EQ(company.bankAccounts.size(), 1u);
    EXPECT_FALSE(company.LoadFromRecordset(nullptr));

    CPerson person;
    person.phone = QStringLiteral("222");
    CADORecordset people(&db);
    ASSERT_TRUE(people.Open(QStringLiteral("SELECT * FROM [tblEmployees]"), CADORecordset::openQuery));
    ASSERT_TRUE(person.LoadFromRecordset(&people));
    EXPECT_EQ(person.id, 88);
    EXPECT_EQ(person.name, QStringLiteral("Rita"));
    EXPECT_EQ(person.phone, QStringLiteral("222"));
}
