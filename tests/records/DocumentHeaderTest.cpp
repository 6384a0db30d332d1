#include "records/DocumentHeader.h"
#include "RecordsTestSupport.h"
#include "core/Numbers.h"

namespace {

const char *const kContacts =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
    "<settings><general><print/></general>"
    "<customers><customer id='500' name='Cits'/>"
    "<customer id='501' name='SIA Pasūtītājs' address='Valmiera, Rīgas iela 1' number='40003111111' "
    "phone='64200000' boss='Ilze Kalna' bosstitle='Valdes priekšsēdētāja'>"
    "<bank id='21' name='Banka D' code='BANKLV44' account='LV33' comment=''/></customer></customers>"
    "<operators><operator id='601' name='Anna Liepa' phone='29000009' sertif='Nr. 1-01'/>"
    "<operator id='602' name='Pēteris Ozols' phone='29000002' sertif='Nr. 1-02'/></operators></settings>";

class DocumentHeaderTest : public ::testing::Test
{
protected:
    void SetUp() override { ClearLocalSettings(); }
    void TearDown() override { SetNumberLocale(NumberLocale()); }
    ScopedAppState m_state;
};

QDateTime Midnight(int y, int m, int d)
{
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}

} // namespace

TEST_F(DocumentHeaderTest, LoadsEveryFieldOfTheDocumentElement)
{
    XmlDocPtr doc = LoadRecordsFixture();
    CDocumentHeader h;
    h.Load(*doc);
    EXPECT_EQ(h.number, QStringLiteral("7/2024"));
    EXPECT_EQ(h.title, QStringLiteral("Jumta remonts"));
    EXPECT_EQ(h.location, QStringLiteral("Cēsis, Dārza iela 3"));
    EXPECT_EQ(h.comment, QStringLiteral("Pirmā rinda\r\notrā rinda"));
    EXPECT_EQ(h.date, Midnight(2024, 3, 5));
    EXPECT_EQ(h.date_from, Midnight(2024, 4, 1));
    EXPECT_EQ(h.date_to, Midnight(2024, 6, 30));
    EXPECT_FALSE(h.cycle_time_unknown);
    EXPECT_EQ(h.p_period, 2);
    EXPECT_TRUE(h.p_subitems);
    EXPECT_FALSE(h.p_enter_percentage);
    EXPECT_TRUE(h.p_apply_on_mat_meh);
    EXPECT_EQ(h.use_price_profiles, 1);
    EXPECT_EQ(h.current_price_profiles_title, QStringLiteral("Pavasaris"));
    EXPECT_EQ(h.order, QStringLiteral("P-15"));
    EXPECT_EQ(h.lcid, 1062);

    EXPECT_FALSE(h.customer_is_text);
    EXPECT_EQ(h.customer_id, 501);
    EXPECT_EQ(h.customer_record.boss, QStringLiteral("Ilze Kalna"));
    EXPECT_EQ(h.customer_record.bankAccounts.size(), 1u);
    EXPECT_FALSE(h.operator_is_text);
    EXPECT_EQ(h.operator_record.sertif, QStringLiteral("Nr. 1-01"));
    EXPECT_FALSE(h.auditor_is_text);
    EXPECT_EQ(h.auditor_id, 602);

    ASSERT_EQ(h.variables.size(), 2u);
    EXPECT_DOUBLE_EQ(h.variables.at(0).value, 1.1);
    EXPECT_EQ(h.variables.at(0).comment, QStringLiteral("Ziemas sadārdzinājums"));
    EXPECT_DOUBLE_EQ(h.variables.at(4).value, 0.95);
}

TEST_F(DocumentHeaderTest, SavedValuesReadBackAndTextPartiesTakeTheirShownName)
{
    XmlDocPtr doc = LoadTemplate();
    m_state.SetActive(doc);
    CDocumentHeader h;
    h.Load(); // the active document
    // The template's empty date attributes leave the dates at "now".
    EXPECT_EQ(h.date.date(), QDate::currentDate());
    EXPECT_TRUE(h.customer_is_text);

    h.number = QStringLiteral("1/2025");
    h.object = QStringLiteral("Tilts");
    h.date = Midnight(2025, 1, 9);
    h.cycle_time_unknown = false;
    h.date_from = Midnight(2025, 2, 1);
    h.date_to = Midnight(2025, 3, 31);
    h.p_subitems_by_amount = true;
    h.customer_text = QStringLiteral("Pašvaldība");
    h.operator_text = QStringLiteral("Rūta");
    h.variables[3] = {3, 2.25, QStringLiteral("GV4")};
    h.Save();
    EXPECT_GT(m_state.MarkCount(), 0);
    EXPECT_EQ(Attr(*doc, "//document", "day_to"), QStringLiteral("31"));
    EXPECT_EQ(Attr(*doc, "//document/global_variable", "value"), QStringLiteral("2.25"));

    CDocumentHeader r;
    r.Load(*doc);
    EXPECT_EQ(r.number, h.number);
    EXPECT_EQ(r.object, h.object);
    EXPECT_EQ(r.date, h.date);
    EXPECT_EQ(r.date_from, h.date_from);
    EXPECT_EQ(r.date_to, h.date_to);
    EXPECT_TRUE(r.p_subitems_by_amount);
    EXPECT_TRUE(r.customer_is_text);
    EXPECT_EQ(r.customer_record.name, QStringLiteral("Pašvaldība"));
    EXPECT_EQ(r.operator_record.name, QStringLiteral("Rūta"));
    ASSERT_EQ(r.variables.size(), 1u);
    EXPECT_EQ(r.variables.at(3).comment, QStringLiteral("GV4"));

    // Saving the same values again changes nothing.
    m_state.ResetMarks();
    const QByteArray saved = Bytes(doc);
    r.Save();
    EXPECT_EQ(m_state.MarkCount(), 0);
    EXPECT_EQ(Bytes(doc), saved);
}

TEST_F(DocumentHeaderTest, UnknownDatesAreRemovedAndPartialDatesIgnored)
{
    XmlDocPtr doc = LoadRecordsFixture();
    CDocumentHeader h;
    h.Load(*doc);
    h.date_unknown = true;
    h.cycle_time_unknown = true;
    h.Save(*doc);
    const pugi::xml_node e = XmlSelectNode(*doc, "//document");
    for (const char *name : {"day", "month", "year", "day_from", "month_from", "year_from", "day_to", "year_to"})
        EXPECT_FALSE(e.attribute(name)) << name;

    CDocumentHeader fresh;
    const QDateTime before = fresh.date;
    fresh.Load(*doc);
    EXPECT_EQ(fresh.date, before);

    // An empty day_from leaves date_from alone; date_to still loads.
    XmlDocPtr partial = ParseXml("<data_file><general><document cycle_time_unknown='0' day_from='' month_from='4' "
                                 "year_from='2024' day_to='3' month_to='5' year_to='2024'/></general></data_file>");
    CDocumentHeader p;
    p.date_from = Midnight(2000, 1, 1);
    p.Load(*partial);
    EXPECT_EQ(p.date_from, Midnight(2000, 1, 1));
    EXPECT_EQ(p.date_to, Midnight(2024, 5, 3));
}

TEST_F(DocumentHeaderTest, OnlyTheTextOneSetsAFlag)
{
    const struct
    {
        const char *text;
        bool expected;
    } cases[] = {{"1", true}, {"0", false}, {"2", false}, {"jā", false}, {" 1", false}, {"01", false}, {"", false}};
    for (const auto &c : cases) {
        XmlDocPtr doc = MakeXmlDoc();
        pugi::xml_node e = doc->append_child("data_file").append_child("general").append_child("document");
        e.append_attribute("p_subitems").set_value(c.text);
        e.append_attribute("date_unknown").set_value(c.text);
        CDocumentHeader h;
        h.p_subitems = !c.expected;
        h.Load(*doc);
        EXPECT_EQ(h.p_subitems, c.expected) << c.text;
        EXPECT_EQ(h.date_unknown, c.expected) << c.text;
    }
}

TEST_F(DocumentHeaderTest, VariablesKeepOnePerIdAndReadEitherDecimalPoint)
{
    XmlDocPtr doc = ParseXml("<data_file><general><document>"
                             "<global_variable id='2' value='3' comment='first'/>"
                             "<global_variable value='9'/>"
                             "<global_variable id='2' value='4,5' comment='second'/>"
                             "<global_variable id='7'/>"
                             "</document></general></data_file>");
    CDocumentHeader h;
    h.variables[99] = {99, 1.0, QString()};
    h.LoadVariables(*doc);
    ASSERT_EQ(h.variables.size(), 2u);
    EXPECT_DOUBLE_EQ(h.variables.at(2).value, 4.5);
    EXPECT_EQ(h.variables.at(2).comment, QStringLiteral("second"));
    EXPECT_DOUBLE_EQ(h.variables.at(7).value, 1.0);
    EXPECT_TRUE(h.variables.at(7).comment.isEmpty());

    // Written with the user's decimal point, read back whichever it is; the
    // variables alone never mark the document.
    m_state.SetActive(doc);
    SetNumberLocale(NumberLocale{QLatin1Char(','), QLatin1Char(',')});
    h.variables[2].value = 1.5;
    h.SaveVariables(*doc);
    EXPECT_EQ(m_state.MarkCount(), 0);
    EXPECT_EQ(XmlSelectNodes(*doc, "//global_variable").size(), 2u);
    EXPECT_EQ(Attr(*doc, "//global_variable[@id='2']", "value"), QStringLiteral("1,5"));
    SetNumberLocale(NumberLocale());
    CDocumentHeader r;
    r.LoadVariables(*doc);
    EXPECT_DOUBLE_EQ(r.variables.at(2).value, 1.5);
}

TEST_F(DocumentHeaderTest, TextPartyLeavesAnExistingBlockUntouched)
{
    XmlDocPtr doc = LoadRecordsFixture();
    CDocumentHeader h;
    h.Load(*doc);
    h.customer_is_text = true;
    h.customer_text = QStringLiteral("Ierakstīts ar roku");
    h.Save(*doc);
    EXPECT_EQ(Attr(*doc, "//document", "customer"), QStringLiteral("Ierakstīts ar roku"));
    EXPECT_EQ(Attr(*doc, "//document/customer", "name"), QStringLiteral("SIA Pasūtītājs"));
}

TEST_F(DocumentHeaderTest, ChosenPartiesAreRefreshedFromTheUserSettings)
{
    ScopedMainSource source(kContacts);
    ASSERT_TRUE(source.Loaded());
    XmlDocPtr doc = LoadRecordsFixture();
    m_state.SetActive(doc);
    CDocumentHeader h;
    h.Load(*doc);
    h.Save(*doc);

    // The customer block is the settings entry as it is now, bank accounts included.
    EXPECT_EQ(XmlSelectNodes(*doc, "//document/customer").size(), 1u);
    EXPECT_EQ(Attr(*doc, "//document/customer", "address"), QStringLiteral("Valmiera, Rīgas iela 1"));
    EXPECT_EQ(Attr(*doc, "//document/customer/bank", "name"), QStringLiteral("Banka D"));
    EXPECT_EQ(XmlSelectNodes(*doc, "//document/customer/bank").size(), 1u);
    EXPECT_EQ(Attr(*doc, "//document/customer", "bank"), QStringLiteral("<absent>"));
    EXPECT_EQ(h.customer_record.address, QStringLiteral("Valmiera, Rīgas iela 1"));
    EXPECT_EQ(Attr(*doc, "//document/operator", "phone"), QStringLiteral("29000009"));
    EXPECT_EQ(h.operator_record.phone, QStringLiteral("29000009"));
    EXPECT_GT(m_state.MarkCount(), 0);

    // Refreshing again from the same entries changes and marks nothing.
    m_state.ResetMarks();
    const QByteArray refreshed = Bytes(doc);
    CDocumentHeader again;
    again.Load(*doc);
    again.Save(*doc);
    EXPECT_EQ(m_state.MarkCount(), 0);
    EXPECT_EQ(Bytes(doc), refreshed);
}

// A bank account without code or comment is written with empty ones; the
// next save must see the same account, not remove and re-create it.
TEST_F(DocumentHeaderTest, ResavingAHeaderWhoseCustomerBankLacksTextsMarksNothing)
{
    ScopedMainSource source("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                            "<settings><general><print/></general><customers>"
                            "<customer id='501' name='SIA Pasūtītājs'><bank id='21' name='Banka D' account='LV33'/>"
                            "</customer></customers><operators/></settings>");
    ASSERT_TRUE(source.Loaded());
    XmlDocPtr doc = LoadRecordsFixture();
    m_state.SetActive(doc);
    CDocumentHeader h;
    h.Load(*doc);
    h.Save(*doc);
    EXPECT_EQ(Attr(*doc, "//document/customer/bank", "account"), QStringLiteral("LV33"));
    EXPECT_EQ(Attr(*doc, "//document/customer/bank", "code"), QString());

    const QByteArray saved = Bytes(doc);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        m_state.ResetMarks();
        CDocumentHeader again;
        again.Load(*doc);
        (round == 0 ? h : again).Save(*doc);
        EXPECT_EQ(m_state.MarkCount(), 0);
        EXPECT_EQ(Bytes(doc), saved);
    }
}

TEST_F(DocumentHeaderTest, AContactThatIsNotFoundKeepsTheBlock)
{
    ScopedMainSource source(kContacts);
    ASSERT_TRUE(source.Loaded());
    XmlDocPtr doc = LoadRecordsFixture();
    CDocumentHeader h;
    h.Load(*doc);
    h.auditor_id = 999;
    h.auditor_text = QStringLiteral("Nezināms");
    h.Save(*doc);
    EXPECT_EQ(Attr(*doc, "//document", "auditor_id"), QStringLiteral("999"));
    EXPECT_EQ(Attr(*doc, "//document", "auditor"), QStringLiteral("Nezināms"));
    EXPECT_EQ(Attr(*doc, "//document/auditor", "name"), QStringLiteral("Pēteris Ozols"));
    EXPECT_EQ(Attr(*doc, "//document/auditor", "id"), QStringLiteral("602"));
    EXPECT_EQ(h.auditor_record.name, QStringLiteral("Pēteris Ozols"));
}

TEST_F(DocumentHeaderTest, ChosenPartiesAreRefreshedFromTheDatabase)
{
    const QString connection = QStringLiteral("driver=sqlite;database=") + MakeTestDir(QStringLiteral("db")) +
                               QStringLiteral("/contacts.sqlite");
    ScopedMainSource source(kContacts, connection);
    CADODatabase *db = g_Settings.GetMainConnection();
    ASSERT_TRUE(db);
    ASSERT_TRUE(g_Settings.IsContactsInSql());
    ASSERT_TRUE(db->Execute(QStringLiteral("INSERT INTO [tblCustomers] ([id], [name], [address], [bank]) "
                                           "VALUES (?, ?, ?, NULL)"),
                            {501, QStringLiteral("SIA Pasūtītājs"), QStringLiteral("Valmiera, no datubāzes")}));
    ASSERT_TRUE(db->Execute(QStringLiteral("INSERT INTO [tblEmployees] ([id], [name], [phone], [sertif]) "
                                           "VALUES (?, ?, ?, ?)"),
                            {601, QStringLiteral("Anna Liepa"), QStringLiteral("20000000"), QStringLiteral("S-9")}));

    XmlDocPtr doc = LoadRecordsFixture();
    CDocumentHeader h;
    h.Load(*doc);
    h.Save(*doc);
    // The row replaces the block's fields; the table has no bank accounts,
    // so the record's own stay, and a null column stays empty after Reset.
    EXPECT_EQ(Attr(*doc, "//document/customer", "address"), QStringLiteral("Valmiera, no datubāzes"));
    EXPECT_EQ(Attr(*doc, "//document/customer", "boss"), QString());
    EXPECT_EQ(Attr(*doc, "//document/customer", "bank"), QStringLiteral("<absent>"));
    EXPECT_EQ(Attr(*doc, "//document/customer/bank", "account"), QStringLiteral("LV00BANK0000000000001"));
    EXPECT_EQ(Attr(*doc, "//document/operator", "sertif"), QStringLiteral("S-9"));
    // No row for the auditor: its block stays.
    EXPECT_EQ(Attr(*doc, "//document/auditor", "phone"), QStringLiteral("29000002"));

    // With the database gone every block stays as it was.
    const QByteArray before = Bytes(doc);
    db->Close();
    CDocumentHeader down;
    down.Load(*doc);
    down.Save(*doc);
    EXPECT_EQ(Bytes(doc), before);
}
