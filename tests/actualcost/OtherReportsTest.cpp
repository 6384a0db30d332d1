// The reports by accounts, by document name, object and partner and of the
// employees' time over the shared seed, on both engines: their rows, texts,
// columns, filters, month split and stored highlights.
#include "ActualCostTestSupport.h"
#include "ReportSeed.h"
#include "actualcost/DeFactoReport.h"
#include "actualcost/DeFactoReportIds.h"
#include "actualcost/ReportLevels.h"
#include "core/ResourceMatching.h"
#include "platform/StringTable.h"

#include <QtGlobal>
#include <memory>

namespace {

// The report tests share the seed written in SetUp. Each Run replaces the report and its data, so
// rows obtained before a Run must not be used after it.
class OtherReportsTest : public ActualCostDbTest
{
protected:
    void SetUp() override
    {
        ActualCostDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // s keeps the seeded row ids that the filters and highlights refer to.
        s = SeedReports(m_db);
    }

    // A run as the page starts it: Prepare, then the root.
    void Run(int type, const CDeFactoReportParams &params)
    {
        // Creating a new report and new data on each call drops every row pointer from the
        // previous run.
        report = CreateDeFactoReport(type, &m_db);
        ASSERT_TRUE(report);
        data = std::make_unique<CDeFactoReportData>();
        // Prepare sets up the columns from the parameters. Expanding the root then fills the first
        // level; deeper levels stay empty until they are expanded.
        ASSERT_TRUE(report->Prepare(data.get(), &params));
        report->Expand(&data->root);
    }
    CDeFactoReportParams Params(int from = 0, int to = 65535)
    {
        // The default range runs from day 0 to day 65535, and the other parameters keep their
        // default values.
        CDeFactoReportParams p;
        p.dateFrom = from;
        p.dateTo = to;
        return p;
    }
    QStringList Captions() const
    {
        // Captions are collected in column order, so indexOf gives the index used for cells and
        // styles.
        QStringList captions;
        for (const CDeFactoReportColumn &c : data->columns)
            captions << c.caption;
        return captions;
    }
    // The cell under the column of that caption; "?" for no such column.
    QString Cell(const CDeFactoReportRow *row, const QString &caption) const
    {
        const qsizetype column = Captions().indexOf(caption);
        // A null row also yields "?", so a row that Child failed to find makes the check fail
        // instead of crashing.
        return row && column >= 0 ? row->Text(int(column)) : QStringLiteral("?");
    }
    // The first child whose tree text is the text; expanded once when asked.
    CDeFactoReportRow *Child(CDeFactoReportRow *row, const QString &text, bool expand = false)
    {
        if (!row)
            return nullptr;
        for (const auto &child : row->children)
            if (child->Text(0) == text) {
                if (expand)
                    report->Expand(child.get());
                return child.get();
            }
        // Records a non-fatal failure and returns null, which Cell and Texts accept.
        ADD_FAILURE() << "no row " << qPrintable(text);
        return nullptr;
    }
    QStringList Texts(const CDeFactoReportRow *row, int column = 0) const
    {
        // A null row gives an empty list.
        QStringList texts;
        if (row)
            for (const auto &child : row->children)
                texts << child->Text(column);
        return texts;
    }
    // The date as the report prints it, for building document texts such as "R-1 (date)".
    static QString Day(int month, int day) { return DfDayText(ReportSeed::Day(month, day)); }
    static QString Kind(int kind)
    {
        // The caption for a cost kind, in braces, which is what rows without a name show.
        return QStringLiteral("{%1}").arg(LoadString(GetCostKindCaptionId(kind, false, false)));
    }
    // The bracketed text followed by string 524, the form the tests expect for deleted objects and
    // rows.
    QString Deleted(const QString &text) const { return QStringLiteral("[%1] - %2").arg(text, LoadString(524)); }

    ReportSeed s;
    std::unique_ptr<CDeFactoReport> report;
    std::unique_ptr<CDeFactoReportData> data;
};

TEST_P(OtherReportsTest, ByAccountsLevels)
{
    CDeFactoReportParams p = Params();
    // With work performance on, the "Kopā pēc d.i." and "Atl." columns appear.
    p.workPerformance = 1;
    Run(drtByAccounts, p);
    // The caption of the group without an account: string 10040 in braces.
    const QString unnamed = QStringLiteral("{%1}").arg(LoadString(10040));
    // The group without account first, then the chart's top level in order.
    EXPECT_EQ(Texts(&data->root), (QStringList{unnamed, "Būvdarbi", "Administrācija", "Rezerve"}));
    CDeFactoReportRow *none = Child(&data->root, unnamed);
    // The first pass shows the name and the booked sum only.
    EXPECT_EQ(Cell(none, "Uzskaitīts"), "66.00");
    EXPECT_EQ(Cell(none, "Kopā tāmē"), "");
    EXPECT_EQ(Cell(none, "Kopā pēc d.i."), "");
    CDeFactoReportRow *build = Child(&data->root, "Būvdarbi");
    // The remainders come from the booked sum: 1160.00 − 159.00 = 1001.00 against the estimate,
    // and 550.00 − 159.00 = 391.00 against the work done.
    EXPECT_EQ(Cell(build, "Kopā tāmē"), "1160.00");
    EXPECT_EQ(Cell(build, "Uzskaitīts"), "159.00");
    EXPECT_EQ(Cell(build, "Atl. pēc tāmes"), "1001.00");
    EXPECT_EQ(Cell(build, "Kopā pēc d.i."), "550.00");
    EXPECT_EQ(Cell(build, "Atl."), "391.00");
    // The row style and the style of column 7 are compared as raw values.
    EXPECT_EQ(build->style, 1042);
    EXPECT_EQ(build->styles.at(7), 1043);
    // Zero and negative booked sums leave both remainders empty.
    for (const char *name : {"Administrācija", "Rezerve"}) {
        CDeFactoReportRow *row = Child(&data->root, name);
        EXPECT_EQ(Cell(row, "Atl. pēc tāmes"), "") << name;
        EXPECT_EQ(Cell(row, "Atl."), "") << name;
    }
    // A negative booked sum is still printed; only the remainders are left blank.
    EXPECT_EQ(Cell(Child(&data->root, "Administrācija"), "Uzskaitīts"), "-5.00");
    EXPECT_EQ(Cell(Child(&data->root, "Rezerve"), "Uzskaitīts"), "0.00");

    // No lines of its own: only the sub-accounts; with lines: the two
    // grouping rows; the group without account never has sub-accounts.
    report->Expand(build);
    EXPECT_EQ(Texts(build), (QStringList{"Materiāli konts", "Darba konts"}));
    // The two grouping rows that appear under an account or group that has lines.
    const QStringList groups{LoadString(kIdsLinkedResources), LoadString(kIdsLinkedDocuments)};
    CDeFactoReportRow *materials = Child(build, "Materiāli konts", true);
    EXPECT_EQ(Texts(materials), groups);
    report->Expand(none);
    EXPECT_EQ(Texts(none), groups);
    // An account with neither lines nor sub-accounts expands to nothing.
    CDeFactoReportRow *reserve = Child(&data->root, "Rezerve", true);
    EXPECT_TRUE(reserve->children.empty());

    // Resources without account: a nameless materials one shows the kind
    // and its booked amount only.
    CDeFactoReportRow *resources = Child(none, groups[0], true);
    // Rows without a name, shown by their kind, come before the named resources.
    EXPECT_EQ(Texts(resources), (QStringList{Kind(64), Kind(512), "Palīgstrādnieks", "Smiltis"}));
    CDeFactoReportRow *nameless = Child(resources, Kind(64));
    EXPECT_EQ(Cell(nameless, "Uzskaitīts"), "7.00");
    for (const char *empty : {"Kopā tāmē", "Kopā pēc d.i.", "Atl. pēc tāmes", "Atl."})
        EXPECT_EQ(Cell(nameless, empty), "") << empty;
    EXPECT_EQ(Cell(Child(resources, "Smiltis"), "Atl. pēc tāmes"), "91.00");
    // A document row without a partner has no partner suffix after the date.
    EXPECT_EQ(Texts(Child(resources, Kind(64), true)), QStringList{QStringLiteral("R-3 (%1)").arg(Day(3, 5))});

    // The account's documents: mixed units, a price range, no discount.
    CDeFactoReportRow *documents = Child(materials, groups[1], true);
    const QString r1 = QStringLiteral("R-1 (%1); SIA Alfa").arg(Day(1, 15));
    EXPECT_EQ(Texts(documents), (QStringList{r1, QStringLiteral("R-4 (%1); SIA Alfa").arg(Day(2, 20))}));
    CDeFactoReportRow *document = Child(documents, r1, true);
    // The unit is blank because the document's lines use different units. The price shows the
    // lowest and highest prices, and the discount is blank because none was given.
    EXPECT_EQ(Cell(document, "Mērvienība"), "");
    EXPECT_EQ(Cell(document, "Cena"), "2.00-5.00");
    EXPECT_EQ(Cell(document, "Atlaide"), "");
    EXPECT_EQ(Cell(document, "Apjoms"), "5");
    EXPECT_EQ(Texts(document), (QStringList{"Betons B20", "Betons B30"}));
    EXPECT_EQ(Cell(document->children[0].get(), "Objekts"), "Alfa (A-1); 1 Pamati");
    // The line rows carry image 4 and can be recoloured; the document row above them cannot.
    EXPECT_EQ(document->children[0]->image, 4);
    EXPECT_TRUE(report->CanChangeColor(document->children[0].get()));
    EXPECT_FALSE(report->CanChangeColor(document));
}

TEST_P(OtherReportsTest, ByAccountsColumnsAndMonths)
{
    // The whole-period columns count from 10 January to 5 February.
    CDeFactoReportParams p = Params(ReportSeed::Day(1, 10), ReportSeed::Day(2, 5));
    p.workPerformance = 1;
    p.splitByMonths = 1;
    Run(drtByAccounts, p);
    const QStringList whole{"Nosaukums",     "Mērvienība", "Apjoms",         "Cena", "Atlaide", "Kopā tāmē",
                            "Kopā pēc d.i.", "Uzskaitīts", "Atl. pēc tāmes", "Atl.", "Objekts"};
    QStringList expected = whole;
    // Each month adds three columns with its short name as a prefix, after all the whole-period
    // columns, and the header becomes two rows deep.
    for (const char *month : {"jan", "feb"})
        for (const char *caption : {"Kopā pēc d.i.", "Uzskaitīts", "Atl."})
            expected << QStringLiteral("%1 | %2").arg(QLatin1String(month), QString::fromUtf8(caption));
    EXPECT_EQ(Captions(), expected);
    EXPECT_EQ(data->headerRows, 2);
    // Whole period 10 Jan - 5 Feb; the months in full.
    CDeFactoReportRow *build = Child(&data->root, "Būvdarbi", true);
    CDeFactoReportRow *materials = Child(build, "Materiāli konts");
    EXPECT_EQ(Cell(materials, "Uzskaitīts"), "19.00");
    EXPECT_EQ(Cell(materials, "jan | Uzskaitīts"), "19.00");
    // February's booked sum of 100.00 is larger than the whole-period 19.00: a month column counts
    // the whole month, ignoring the 5 February limit.
    EXPECT_EQ(Cell(materials, "feb | Uzskaitīts"), "100.00");
    EXPECT_EQ(Cell(materials, "jan | Kopā pēc d.i."), "300.00");
    EXPECT_EQ(Cell(materials, "feb | Atl."), "100.00");
    // The month cell's style is compared as a raw value.
    EXPECT_EQ(materials->styles.at(int(Captions().indexOf("jan | Uzskaitīts"))), 805);
    // The group without account has its month cells too.
    CDeFactoReportRow *none = data->root.children.front().get();
    EXPECT_EQ(Cell(none, "jan | Uzskaitīts"), "9.00");

    // The short report keeps six columns.
    p = Params();
    p.shortReport = 1;
    p.workPerformance = 1;
    Run(drtByAccounts, p);
    // Without months, the short report keeps the name and the sum columns: six with work
    // performance, four without it, losing "Kopā pēc d.i." and "Atl.".
    EXPECT_EQ(Captions(),
              (QStringList{"Nosaukums", "Kopā tāmē", "Kopā pēc d.i.", "Uzskaitīts", "Atl. pēc tāmes", "Atl."}));
    p.workPerformance = 0;
    Run(drtByAccounts, p);
    EXPECT_EQ(Captions(), (QStringList{"Nosaukums", "Kopā tāmē", "Uzskaitīts", "Atl. pēc tāmes"}));
}

TEST_P(OtherReportsTest, DocumentsByName)
{
    Run(drtDocsByName, Params());
    // The first level groups by cost kind, and kind 32 comes before 64 and 512.
    EXPECT_EQ(Texts(&data->root), (QStringList{Kind(32), Kind(64), Kind(512)}));
    CDeFactoReportRow *materials = Child(&data->root, Kind(64), true);
    EXPECT_EQ(Texts(materials), (QStringList{Kind(64), "Betons", "Plēve", "Smiltis"}));
    CDeFactoReportRow *betons = Child(materials, "Betons", true);
    // The price shows the lowest to highest price, and the unit is blank because the lines use
    // different units.
    EXPECT_EQ(Cell(betons, "Cena"), "2.00-100.00");
    EXPECT_EQ(Cell(betons, "Mērvienība"), "");
    EXPECT_EQ(Cell(Child(materials, "Plēve"), "Mērvienība"), "m2");
    // The nameless row passes the empty name and its kind.
    CDeFactoReportRow *nameless = Child(materials, Kind(64), true);
    EXPECT_EQ(Cell(nameless, "Cena"), "7.00");
    EXPECT_EQ(Texts(nameless), QStringList{QStringLiteral("R-3 (%1)").arg(Day(3, 5))});
    // Partner suffix without a partner filter only.
    const QString r4 = QStringLiteral("R-4 (%1); SIA Alfa").arg(Day(2, 20));
    EXPECT_EQ(Texts(betons), (QStringList{QStringLiteral("R-1 (%1); SIA Alfa").arg(Day(1, 15)), r4}));
    // This document's object and estimate row are deleted; its date is still shown.
    CDeFactoReportRow *deletedDoc = Child(betons, r4, true);
    EXPECT_EQ(Cell(deletedDoc, "Datums"), Day(2, 20));
    ASSERT_EQ(deletedDoc->children.size(), 1u);
    EXPECT_EQ(Cell(deletedDoc->children[0].get(), "Objekts"), Deleted("Beta (B-2)") + "; " + Deleted("1 Jumts"));
    CDeFactoReportRow *r1 = Child(betons, QStringLiteral("R-1 (%1); SIA Alfa").arg(Day(1, 15)), true);
    EXPECT_EQ(Texts(r1), (QStringList{"Betons B20", "Betons B30"}));
    EXPECT_EQ(Cell(r1->children[0].get(), "Objekts"), "Alfa (A-1); 1 Pamati");
    EXPECT_EQ(Cell(r1->children[0].get(), "Atlaide"), "");
    // A line with a discount shows the discount as a whole number, "10".
    EXPECT_EQ(
        Cell(Child(Child(Child(materials, "Smiltis", true), QStringLiteral("R-1 (%1); SIA Beta").arg(Day(1, 15)), true),
                   "Smiltis"),
             "Atlaide"),
        "10");

    CDeFactoReportParams p = Params();
    p.partnerId = s.sia1;
    // With the partner filter, the document texts lose their partner suffix. The short report
    // keeps four columns.
    p.shortReport = 1;
    Run(drtDocsByName, p);
    EXPECT_EQ(Captions(), (QStringList{"Nosaukums", "Datums", "Summa", "Objekts"}));
    CDeFactoReportRow *betonsFiltered = Child(Child(&data->root, Kind(64), true), "Betons", true);
    EXPECT_EQ(Texts(betonsFiltered),
              (QStringList{QStringLiteral("R-1 (%1)").arg(Day(1, 15)), QStringLiteral("R-4 (%1)").arg(Day(2, 20))}));
}

TEST_P(OtherReportsTest, DocumentsByObject)
{
    Run(drtDocsByObject, Params());
    EXPECT_EQ(Texts(&data->root), (QStringList{"A-1", "B-2"}));
    CDeFactoReportRow *alfa = Child(&data->root, "A-1", true);
    EXPECT_EQ(Cell(alfa, "Summa"), "120.00");
    // Column 2 lists a document's partners joined by a comma, or the caption 10040 in braces when
    // the document has none.
    EXPECT_EQ(Texts(alfa, 2), (QStringList{"SIA Alfa, SIA Beta", QStringLiteral("{%1}").arg(LoadString(10040)),
                                           QStringLiteral("{%1}").arg(LoadString(10040)), "SIA Beta", "SIA Alfa"}));
    CDeFactoReportRow *r1 = Child(alfa, "R-1", true);
    EXPECT_EQ(Cell(r1, "Atlaide"), "");
    // The document row shows the price range of its lines and a blank discount, while the
    // discounted line under it shows its own discount.
    EXPECT_EQ(Cell(r1, "Cena"), "2.00-10.00");
    EXPECT_EQ(Texts(r1), (QStringList{"Betons", "Betons", "Smiltis"}));
    EXPECT_EQ(Cell(r1->children[2].get(), "Atlaide"), "10");
    EXPECT_EQ(Cell(r1->children[0].get(), "Dokumenta rinda"), "1 Pamati");
    EXPECT_EQ(Texts(Child(alfa, "R-3", true)), QStringList{Kind(64)});
    CDeFactoReportRow *r4 = Child(Child(&data->root, "B-2", true), "R-4", true);
    ASSERT_EQ(r4->children.size(), 1u);
    // Both the deleted line and its estimate row carry the deleted form.
    EXPECT_EQ(r4->children[0]->Text(0), Deleted("Betons"));
    EXPECT_EQ(Cell(r4->children[0].get(), "Dokumenta rinda"), "[1 Jumts] - " + LoadString(524));

    // The partner filter reaches every level; the object filter the top.
    CDeFactoReportParams p = Params();
    p.partnerId = s.sia2;
    Run(drtDocsByObject, p);
    // Filtering on the second partner removes object B-2 and every line of R-1 except the one from
    // that partner.
    EXPECT_EQ(Texts(&data->root), QStringList{"A-1"});
    CDeFactoReportRow *filtered = Child(Child(&data->root, "A-1", true), "R-1", true);
    EXPECT_EQ(Texts(filtered), QStringList{"Smiltis"});
    p = Params();
    p.objectId = s.beta;
    Run(drtDocsByObject, p);
    EXPECT_EQ(Texts(&data->root), QStringList{"B-2"});
}

TEST_P(OtherReportsTest, DocumentsByPartner)
{
    Run(drtDocsByPartner, Params());
    // The first level is sorted by text, and the empty text comes first.
    EXPECT_EQ(Texts(&data->root), (QStringList{"", "C3", "SIA Alfa (A1)", "SIA Beta (B2)"}));
    CDeFactoReportRow *alfa = Child(&data->root, "SIA Alfa (A1)", true);
    EXPECT_EQ(Texts(alfa),
              (QStringList{QStringLiteral("R-1 (%1)").arg(Day(1, 15)), QStringLiteral("R-4 (%1)").arg(Day(2, 20)),
                           QStringLiteral("R-6 (%1)").arg(Day(3, 25))}));
    CDeFactoReportRow *r1 = Child(alfa, QStringLiteral("R-1 (%1)").arg(Day(1, 15)), true);
    EXPECT_EQ(Cell(r1, "Summa"), "19.00");
    // Line texts join the name and the extended name with " | ". A line without a name uses its
    // kind caption, as in R-5.
    EXPECT_EQ(Texts(r1), (QStringList{"Betons | Betons B20", "Betons | Betons B30"}));
    EXPECT_EQ(Cell(r1->children[0].get(), "Objekts"), "Alfa (A-1); 1 Pamati");
    CDeFactoReportRow *r4 = Child(alfa, QStringLiteral("R-4 (%1)").arg(Day(2, 20)), true);
    EXPECT_EQ(Texts(r4), QStringList{Deleted("Betons | Betons")});
    EXPECT_EQ(Cell(r4->children[0].get(), "Objekts"), Deleted("Beta (B-2)") + "; " + Deleted("1 Jumts"));
    CDeFactoReportRow *beta = Child(&data->root, "SIA Beta (B2)", true);
    CDeFactoReportRow *r5 = Child(beta, QStringLiteral("R-5 (%1)").arg(Day(3, 20)), true);
    EXPECT_EQ(Texts(r5), QStringList{Kind(512) + " | Transports"});

    // The object filter reaches every level.
    CDeFactoReportParams p = Params();
    p.objectId = s.alfa;
    p.shortReport = 1;
    Run(drtDocsByPartner, p);
    // In the short report only the name, sum and object columns remain. The object filter also
    // removes R-4, which belongs to the other object.
    EXPECT_EQ(Captions(), (QStringList{"Nosaukums", "Summa", "Objekts"}));
    EXPECT_EQ(Texts(Child(&data->root, "SIA Alfa (A1)", true)),
              (QStringList{QStringLiteral("R-1 (%1)").arg(Day(1, 15)), QStringLiteral("R-6 (%1)").arg(Day(3, 25))}));
}

TEST_P(OtherReportsTest, HighlightsComeBack)
{
    // Collects the rows the procedure returns, which the test does not look at.
    CDfRows none;
    const struct
    {
        int type, kind, id;
    } stored[] = {{drtDocsByObject, 1, s.alfa}, {drtDocsByObject, 3, s.l1}, {drtDocsByPartner, 1, s.sia2},
                  {drtDocsByPartner, 3, s.l3},  {drtDocsByName, 4, s.l2},   {drtPersons, 1, s.janis}};
    // Each entry stores a report type, a kind and an id with the colour 0x0000FF. The test pairs
    // kind 1 with the ids of objects, partners and persons, and kinds 3 and 4 with line ids.
    for (const auto &h : stored)
        ASSERT_TRUE(DfCallProcedure(&m_db, "spSetVisualize_Highlight", {h.type, h.kind, h.id, 0x0000FF}, none));
    // A missing row reads as colour 0, which never equals the stored colour.
    const auto colour = [](const CDeFactoReportRow *row) { return row ? row->colour : 0u; };

    Run(drtDocsByObject, Params());
    CDeFactoReportRow *alfa = Child(&data->root, "A-1", true);
    EXPECT_EQ(colour(alfa), 0x0000FFu);
    EXPECT_EQ(colour(Child(&data->root, "B-2")), kDeFactoDefaultColour);
    CDeFactoReportRow *r1 = Child(alfa, "R-1", true);
    EXPECT_EQ(colour(r1), kDeFactoDefaultColour);
    // A document row keeps the default colour and cannot be recoloured; the highlight comes back
    // on its line row.
    EXPECT_FALSE(report->CanChangeColor(r1));
    EXPECT_EQ(colour(r1->children[0].get()), 0x0000FFu);
    EXPECT_EQ(colour(r1->children[1].get()), kDeFactoDefaultColour);

    Run(drtDocsByPartner, Params());
    CDeFactoReportRow *beta = Child(&data->root, "SIA Beta (B2)", true);
    EXPECT_EQ(colour(beta), 0x0000FFu);
    // The highlight stored under the partner report reaches both the partner row and the
    // highlighted line under it.
    EXPECT_EQ(colour(Child(Child(beta, QStringLiteral("R-1 (%1)").arg(Day(1, 15)), true), "Smiltis | Smiltis")),
              0x0000FFu);

    Run(drtDocsByName, Params());
    CDeFactoReportRow *doc = Child(Child(Child(&data->root, Kind(64), true), "Betons", true),
                                   QStringLiteral("R-1 (%1); SIA Alfa").arg(Day(1, 15)), true);
    EXPECT_EQ(colour(Child(doc, "Betons B30")), 0x0000FFu);
    EXPECT_FALSE(report->CanChangeColor(doc));

    Run(drtPersons, Params());
    EXPECT_EQ(colour(Child(&data->root, "Jānis Kalns")), 0x0000FFu);
    EXPECT_EQ(colour(Child(&data->root, "Anna Bērziņa")), kDeFactoDefaultColour);
}

TEST_P(OtherReportsTest, EmployeesTime)
{
    Run(drtPersons, Params());
    EXPECT_EQ(Texts(&data->root), (QStringList{"Anna Bērziņa", "Jānis Kalns"}));
    // Column 1 holds the person's extra details, joined with "; " when there are several.
    EXPECT_EQ(Texts(&data->root, 1), (QStringList{"010101-11111; brigadiere", "nakts"}));
    // The rate shows one value, or the lowest to highest rate when the rates differ.
    EXPECT_EQ(Texts(&data->root, 2), (QStringList{"10.00", "8.00-12.00"}));
    EXPECT_EQ(Texts(&data->root, 3), (QStringList{"24", "9"}));
    EXPECT_EQ(Texts(&data->root, 4), (QStringList{"240.00", "92.00"}));
    CDeFactoReportRow *janis = Child(&data->root, "Jānis Kalns", true);
    EXPECT_EQ(Texts(janis), QStringList{"A-1 - " + Day(1, 2)});
    CDeFactoReportRow *alfa = janis->children.front().get();
    report->Expand(alfa);
    // Each item row under an object is a leaf, and its second column holds the resource the person
    // worked on.
    EXPECT_EQ(Texts(alfa), (QStringList{"2 Sienas", "2 Sienas"}));
    EXPECT_EQ(Texts(alfa, 1), (QStringList{"Mūrnieks", "Palīgstrādnieks"}));
    for (const auto &item : alfa->children)
        EXPECT_EQ(item->leaf, 1);
    // This report ignores the partner filter, as the run at 870 relies on, but does split by
    // months.
    EXPECT_FALSE(report->SupportsFilter(drfPartner));
    EXPECT_TRUE(report->SupportsFilter(drfSplitByMonths));

    // 15 Jan - 3 Mar by months: the whole-period cells from those days, the
    // months whole.
    CDeFactoReportParams p = Params(ReportSeed::Day(1, 15), ReportSeed::Day(3, 3));
    p.splitByMonths = 1;
    p.partnerId = s.sia1; // not a filter of this report
    Run(drtPersons, p);
    EXPECT_EQ(Captions(), (QStringList{"Uzvārds, vārds", " ", "Likme", "Nostrādāts (h)", "Summa",
                                       "jan | Nostrādāts (h)", "jan | Summa", "feb | Nostrādāts (h)", "feb | Summa",
                                       "mar | Nostrādāts (h)", "mar | Summa"}));
    CDeFactoReportRow *anna = Child(&data->root, "Anna Bērziņa", true);
    // The whole-period hours count only from 15 January to 3 March, while each month column covers
    // the whole month.
    EXPECT_EQ(Cell(anna, "Nostrādāts (h)"), "18");
    EXPECT_EQ(Cell(anna, "jan | Nostrādāts (h)"), "8");
    EXPECT_EQ(Cell(anna, "feb | Summa"), "100.00");
    EXPECT_EQ(Cell(anna, "mar | Nostrādāts (h)"), "6");
    EXPECT_EQ(Cell(anna->children.front().get(), "mar | Summa"), "60.00");
    EXPECT_EQ(Cell(Child(&data->root, "Jānis Kalns"), "mar | Nostrādāts (h)"), "5");

    p.shortReport = 1;
    p.splitByMonths = 0;
    Run(drtPersons, p);
    // The short report without months keeps the name, hours and sum columns.
    EXPECT_EQ(Captions(), (QStringList{"Uzvārds, vārds", "Nostrādāts (h)", "Summa"}));
}

TEST_P(OtherReportsTest, AFailingLevelStaysEmptyAndIsLogged)
{
    // Static, because qInstallMessageHandler takes a plain function, which a lambda can only be if
    // it captures nothing.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
            if (type == QtWarningMsg)
                warnings << text;
        });
    // Dropping the persons table makes the first level's procedure fail.
    ASSERT_TRUE(m_db.Execute(QStringLiteral("DROP TABLE [tblTimeTablePersons]")));
    Run(drtPersons, Params());
    // The previous handler is restored before the checks, so warnings from later tests are not
    // collected here.
    qInstallMessageHandler(previous);
    EXPECT_TRUE(data->root.children.empty());
    // The failure is logged exactly once, naming the procedure, and the root is left without rows.
    EXPECT_TRUE(warnings.filter(QStringLiteral("spDF_Rep_Persons_Persons")).size() == 1)
        << qPrintable(warnings.join('\n'));
}

// Each test of the fixture runs once per engine, named by EngineParamName.
INSTANTIATE_TEST_SUITE_P(Engine, OtherReportsTest, BothEngines(), EngineParamName);

} // namespace
