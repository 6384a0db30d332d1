/*
 * Tests for acts data: reading act rows from the certificates header, storing typed VAT and sum
 * text in one form, creating headers and acts, the grand total of a document without a view, and
 * keeping addition lines in consecutive order. Each test builds a tracking document and gets the
 * header from ActsData::OpenHeader. It then calls ActsData or ActAdditions functions and checks
 * the returned rows or texts and the XML attributes they leave behind. Where amounts are
 * formatted, ScopedDecimalComma is in scope and the expected texts use a comma as the decimal
 * separator.
 */
#include "tracking/ActsData.h"
#include "TrackingTestSupport.h"
#include "core/Dates.h"
#include "document/VelmDoc.h"
#include "tracking/ActAdditions.h"
#include "tracking/gui/ActsLibrary.h"

#include <QDir>

namespace {

// Collects the row ids in row order, so a whole ordering can be compared with one QList equality.
QList<int> Ids(const std::vector<CActRow> &rows)
{
    QList<int> ids;
    for (const CActRow &row : rows)
        ids << row.id;
    return ids;
}

// Renders each addition line as "name:order" in the order Lines returns them. A check then covers
// both which lines remain and that their order attributes were renumbered.
QStringList Orders(pugi::xml_node header)
{
    QStringList out;
    for (pugi::xml_node line : ActAdditions::Lines(header))
        out << QStringLiteral("%1:%2").arg(line.attribute("name").value()).arg(line.attribute("order").value());
    return out;
}

} // namespace

TEST(ActsData, RowsSortByDateStablyWithCaptionsAndRemainders)
{
    ScopedDecimalComma comma;
    XmlDocPtr doc = TrackingDoc();
    // With false the header is only looked up, not created; NewActAndHeaderCreation shows that
    // this gives a null node when the document has none.
    const pugi::xml_node header = ActsData::OpenHeader(*doc, false);
    ASSERT_TRUE(header);
    // Act 3 moves before the others' date: equal dates keep document order.
    std::vector<CActRow> rows = ActsData::ReadRows(header, CFinancialDocCaptions(*doc), adtSum, 1000);
    // The remainder of each row is what is left of the 1000 passed in after all rows up to it:
    // 1000 less 100 gives 900, the second row takes 50 more, and the third leaves 850 unchanged.
    EXPECT_EQ(Ids(rows), (QList<int>{1, 2, 3}));
    EXPECT_EQ(rows[0].finDocs, QStringLiteral("R.: 05.03.2009 100,00 (x)"));
    EXPECT_EQ(rows[0].remainder, 900);
    EXPECT_EQ(rows[1].remainder, 850);
    EXPECT_EQ(rows[2].remainder, 850);

    XmlSetDate(QDate(2009, 4, 5), ActsData::FindAct(header, 1), "date");
    XmlSetDate(QDate(2009, 1, 1), ActsData::FindAct(header, 3), "date");
    rows = ActsData::ReadRows(header, CFinancialDocCaptions(*doc), adtSum, 1000);
    EXPECT_EQ(Ids(rows), (QList<int>{3, 1, 2}));
    // Reordering moves the rows, but the last remainder is still 850 because the same amounts are
    // taken from 1000.
    EXPECT_EQ(rows[2].remainder, 850);

    // Links name documents in list order, whatever order they were made in;
    // a link to a document that is gone shows nothing.
    ActsData::SetLinks(ActsData::FindAct(header, 2), {12, 99, 11});
    // The id 99 names no document and adds nothing, so only two captions are joined with "; ".
    EXPECT_EQ(CFinancialDocCaptions(*doc).ActCaption(ActsData::FindAct(header, 2)),
              QStringLiteral("R.: 05.03.2009 100,00 (x); R.: 06.03.2009 50,00"));
    // An empty list removes every link child from the act rather than leaving an empty one.
    ActsData::SetLinks(ActsData::FindAct(header, 2), {});
    EXPECT_FALSE(ActsData::FindAct(header, 2).child("t_o_certificate_fin_doc"));
}

TEST(ActsData, NumbersAreStoredInOneFormWhateverWasTyped)
{
    ScopedDecimalComma comma;
    XmlDocPtr doc = TrackingDoc();
    const pugi::xml_node act = ActsData::FindAct(ActsData::OpenHeader(*doc, false), 3);
    // The VAT keeps the precision that was typed, while the sum is rounded to two decimals: 1,005
    // becomes 1,01. A dot is read like a comma, and empty or non-numeric text stores zero.
    const struct
    {
        const char *typed;
        const char *vat;
        const char *sum;
    } cases[] = {{"21,5", "21,5", "21,50"},
                 {"21.5", "21,5", "21,50"},
                 {"", "0", "0,00"},
                 {"abc", "0", "0,00"},
                 {"1,005", "1,005", "1,01"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(ActsData::StoreVat(act, QString::fromUtf8(c.typed)), QString::fromUtf8(c.vat));
        // The returned text is exactly what was written to the attribute, so a caller can show it
        // without reading the node back.
        EXPECT_STREQ(act.attribute("vat").value(), c.vat);
        EXPECT_EQ(ActsData::StoreSum(act, QString::fromUtf8(c.typed)), QString::fromUtf8(c.sum));
    }
}

TEST(ActsData, NewActAndHeaderCreation)
{
    XmlDocPtr doc = TrackingDoc("<data_file><general><income is_on_date=\"1\" on_date_year=\"2010\" "
                                "on_date_month=\"2\" on_date_day=\"3\"/></general></data_file>");
    // The document has no certificates element yet, so the lookup without creation finds nothing.
    EXPECT_FALSE(ActsData::OpenHeader(*doc, false));
    const pugi::xml_node header = ActsData::OpenHeader(*doc, true);
    ASSERT_TRUE(header);
    // A freshly created header carries no id or name attributes.
    EXPECT_FALSE(header.attribute("id"));
    EXPECT_FALSE(header.attribute("name"));
    const QDate today(2026, 12, 13);
    // The first act in an empty header is numbered 1. The day number passed in goes unchanged into
    // date_doc_changes, and the date is used for the act date and for both period bounds.
    const pugi::xml_node act = ActsData::NewAct(header, today, 40000);
    EXPECT_STREQ(act.attribute("num").value(), "1");
    for (const char *prefix : {"date", "period_from", "period_to"})
        EXPECT_EQ(XmlGetDate(act, prefix).date(), today) << prefix;
    EXPECT_STREQ(act.attribute("date_doc_changes").value(), "40000");
    EXPECT_TRUE(act.attribute("id"));
    // Without a calculation date the day of now.
    XmlDocPtr plain = TrackingDoc("<data_file><general/></data_file>");
    // With no calculation date, the day comes from the date part of the given moment; the time of
    // day does not change it.
    EXPECT_EQ(ActsData::DocChangesDay(*plain, QDateTime(today, QTime(15, 0))), DayNumber(today));
}

// Without a view, the remainders start from the document's own total.
TEST(ActsData, GrandTotalOfTheDocumentAlone)
{
    // With a null view the total comes from the document alone, and it matches the grand total the
    // view-driven acts test expects.
    CVelmDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(QStringLiteral(VELM_SOURCE_DIR "/resources/samples/sample_estimate.vrv")));
    EXPECT_NEAR(ActsGrandTotal(nullptr, doc), 10593.33, 0.005);
}

TEST(ActAdditions, LinesKeepConsecutivePositions)
{
    XmlDocPtr doc = TrackingDoc("<data_file><t_o_certificates/></data_file>");
    const pugi::xml_node header = ActsData::OpenHeader(*doc, false);
    // A new line at position 0 starts with order 0, type 0 and no mode attribute.
    pugi::xml_node first = ActAdditions::NewLine(header, 0);
    EXPECT_STREQ(first.attribute("order").value(), "0");
    EXPECT_STREQ(first.attribute("type").value(), "0");
    EXPECT_FALSE(first.attribute("mode"));
    XmlSetAttr(first, "name", QStringLiteral("a"), true);
    // Each of these lines is appended at the position equal to the current count, so it goes to
    // the end.
    for (const char *name : {"b", "c", "d"})
        XmlSetAttr(ActAdditions::NewLine(header, int(ActAdditions::Lines(header).size())), "name",
                   QString::fromUtf8(name), true);
    // Inserting at position 2 shifts c and d up one place, giving new order 2 and orders 3 and 4
    // to the shifted lines.
    XmlSetAttr(ActAdditions::NewLine(header, 2), "name", QStringLiteral("new"), true);
    EXPECT_EQ(Orders(header), (QStringList{"a:0", "b:1", "new:2", "c:3", "d:4"}));

    const std::vector<pugi::xml_node> lines = ActAdditions::Lines(header);
    // The lines are deleted by their id attributes (b and c here), and the rest are renumbered
    // with no gap: a, new and d become 0, 1 and 2.
    ActAdditions::DeleteLines(header, {lines[1].attribute("id").as_int(), lines[3].attribute("id").as_int()});
    EXPECT_EQ(Orders(header), (QStringList{"a:0", "new:1", "d:2"}));

    // A type change starts the modes over; only the total for payment has two.
    pugi::xml_node line = ActAdditions::Lines(header)[0];
    XmlSetAttr(line, "mode", QStringLiteral("1"), true);
    // Changing the type resets mode to 0 even though mode 1 was set before.
    ActAdditions::SetType(line, atTotalForPayment);
    EXPECT_STREQ(line.attribute("mode").value(), "0");
    EXPECT_EQ(ActAdditions::ModeText(atTotalForPayment, 1), QStringLiteral("No summas ar PVN"));
    // For a type without a second mode, ModeText gives an empty string instead of text.
    EXPECT_EQ(ActAdditions::ModeText(atAccumulation, 1), QString());
    EXPECT_EQ(ActAdditions::TypeText(atAdvancePercent), QStringLiteral("Avanss (procenti)"));

    // Trailing zeros are dropped from the stored value, and the stored text is returned. Blank
    // input removes the attribute and returns an empty string.
    EXPECT_EQ(ActAdditions::StoreValue(line, QStringLiteral("12.50")), QStringLiteral("12.5"));
    EXPECT_EQ(ActAdditions::StoreValue(line, QStringLiteral(" ")), QString());
    EXPECT_FALSE(line.attribute("value"));
}
