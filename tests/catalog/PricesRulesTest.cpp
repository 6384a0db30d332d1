/*
 * Table-driven checks of the rule functions behind the prices dialog: which tree image a record
 * gets, which page a record opens for each user mode, which price columns a page shows and how
 * column ids map to positions, which toolbar commands and page controls are on, and how labels are
 * formatted. Each test feeds rows of inputs to one function and compares the result. The inputs
 * are added to the failure message so a broken row can be found. Labels depend on the number
 * locale, which the Labels test sets and then restores.
 */
#include "catalog/DropRules.h"
#include "catalog/PricesDialogRules.h"
#include "core/Numbers.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"

#include <gtest/gtest.h>

namespace {

TEST(PricesRules, TreeImages)
{
    // Each row gives the five flags that choose an image and the image expected. Provider id 3
    // switches to the provider images 12, 13, 14, 16 and 17. A provider section that is also a
    // provider root gets 17 whether it is complex or not. The root flag without a provider, or the
    // complex flag on a non-section, changes nothing (rows two and seven).
    const struct
    {
        bool section, priceRow, complex;
        int provider;
        bool providerRoot;
        int image;
    } rows[] = {
        {false, false, false, 0, false, 9}, {false, false, true, 0, true, 9},   {false, false, false, 3, false, 12},
        {false, true, false, 0, false, 11}, {false, true, false, 3, false, 14}, {true, false, false, 0, false, 10},
        {true, false, false, 0, true, 10},  {true, false, true, 0, false, 15},  {true, false, false, 3, false, 13},
        {true, false, true, 3, false, 16},  {true, false, true, 3, true, 17},   {true, false, false, 3, true, 17},
    };
    for (const auto &r : rows)
        EXPECT_EQ(TreeImageFor(r.section, r.priceRow, r.complex, r.provider, r.providerRoot), r.image)
            << r.section << r.priceRow << r.complex << r.provider << r.providerRoot;
    // With no record only the section flag decides: a section gets 10 and anything else 9, the
    // same as the first and sixth rows of the table.
    EXPECT_EQ(TreeImageOfRecord(nullptr, true, false), 10);
    EXPECT_EQ(TreeImageOfRecord(nullptr, false, false), 9);
    // Kinds 101, 201, 204, 205 and 206 count as sections, while 102, 103, 202, 203, 0 and -1 do
    // not.
    for (int kind : {101, 201, 204, 205, 206})
        EXPECT_TRUE(IsSectionKind(kind)) << kind;
    for (int kind : {102, 103, 202, 203, 0, -1})
        EXPECT_FALSE(IsSectionKind(kind)) << kind;
}

TEST(PricesRules, PagesKeepComplexRecordsForReadOnlyUsers)
{
    // Rows are user mode, record kind, parent kind and expected page. In mode 2 the page follows
    // the kind, and a parent of kind 204 or 205 turns a resource into a sub-resource and a complex
    // into a sub-complex. In modes 1 and 3, plain resources and sections give no page, while
    // complex records and records inside them still open theirs.
    const struct
    {
        int mode, kind, parentKind, page;
    } rows[] = {
        {2, -1, -1, PricePageNone},          {2, 102, 101, PricePageResource},   {2, 202, 201, PricePageResource},
        {2, 101, -1, PricePageSection},      {2, 206, -1, PricePageSection},     {2, 204, 101, PricePageComplex},
        {2, 102, 204, PricePageSubResource}, {2, 204, 205, PricePageSubComplex}, {1, 102, 101, PricePageNone},
        {3, 101, -1, PricePageNone},         {1, 204, -1, PricePageComplex},     {3, 205, 206, PricePageComplex},
        {1, 102, 204, PricePageSubResource}, {3, 204, 204, PricePageSubComplex},
    };
    for (const auto &r : rows)
        EXPECT_EQ(PricesItemPage(r.mode, r.kind, r.parentKind), r.page)
            << r.mode << " " << r.kind << " " << r.parentKind;
}

TEST(PricesRules, ColumnSetsByKindAndVariant)
{
    // Builds a set's captions as a '|'-joined string. A row whose caption id is 0 becomes a single
    // space, which is why every expected string ends in "| ".
    const auto captions = [](int set, int kind, int aux) {
        QStringList texts;
        for (int row : PriceColumnRows(set, kind, aux)) {
            const unsigned id = PriceColumnTable()[size_t(row)].captionId;
            texts << (id ? LoadString(id) : QStringLiteral(" "));
        }
        return texts.join(QLatin1Char('|'));
    };
    for (int kind : {32, 64, 128, 256})
        EXPECT_EQ(captions(PricePageResource, kind, 0), QStringLiteral("Cena|Grupa|Avots|Piev. datums| ")) << kind;
    // The sub-resource page adds a second price column whose caption depends on the kind, and for
    // kind 128 also on the auxiliary flag; kind 64 shows the same captions either way.
    const struct
    {
        int kind, aux;
        const char *captions;
    } sub[] = {
        {64, 0, "Vien.cena|Iepak.cena|Grupa|Avots|Piev. datums| "},
        {64, 1, "Vien.cena|Iepak.cena|Grupa|Avots|Piev. datums| "},
        {32, 0, "Mērv.cena|Cena h|Grupa|Avots|Piev. datums| "},
        {128, 0, "Mērv.cena|Cena h|Grupa|Avots|Piev. datums| "},
        {128, 1, "Mērv.cena|Instr. cena|Grupa|Avots|Piev. datums| "},
        {256, 0, "Cena|Cena|Grupa|Avots|Piev. datums| "},
    };
    for (const auto &s : sub)
        EXPECT_EQ(captions(PricePageSubResource, s.kind, s.aux), QString::fromUtf8(s.captions)) << s.kind << s.aux;
    // A section page has no price-list columns at all.
    EXPECT_TRUE(PriceColumnRows(PricePageSection, 64, 0).empty());
    EXPECT_EQ(PriceColumnRows(0x3000, 64, 0).size(), 10u) << "kept, though nothing shows them";

    // The id maps of the two sets, both ways.
    const int ids1000[] = {0, 1, 2, 3, 4};
    // The sub-resource set inserts id 0x10 at column 1, so ids 1 to 4 sit one column further right
    // than in the resource set. Each loop checks the map in both directions.
    const int ids2000[] = {0, 0x10, 1, 2, 3, 4};
    for (int column = 0; column < 5; ++column) {
        EXPECT_EQ(PriceIdOfColumn(PricePageResource, column), ids1000[column]);
        EXPECT_EQ(PriceColumnOfId(PricePageResource, ids1000[column]), column);
    }
    for (int column = 0; column < 6; ++column) {
        EXPECT_EQ(PriceIdOfColumn(PricePageSubResource, column), ids2000[column]);
        EXPECT_EQ(PriceColumnOfId(PricePageSubResource, ids2000[column]), column);
    }
    // Lookups outside a set's map return -1. Id 0x10 belongs only to the sub-resource set, and
    // column 5 lies past the resource set's five columns.
    EXPECT_EQ(PriceColumnOfId(PricePageResource, 0x10), -1);
    EXPECT_EQ(PriceIdOfColumn(PricePageResource, 5), -1);
    // The same column id keeps its meaning: the row of a column names it.
    for (int set : {PricePageResource, PricePageSubResource})
        for (int kind : {32, 64, 128, 256}) {
            // For every kind, the table row chosen for column n carries the same column id that
            // PriceIdOfColumn reports for n, so captions and ids cannot drift apart.
            const std::vector<int> rows = PriceColumnRows(set, kind, 0);
            for (size_t column = 0; column < rows.size(); ++column)
                EXPECT_EQ(PriceColumnTable()[size_t(rows[column])].columnId, PriceIdOfColumn(set, int(column)));
        }
    // Width keys name the table row, not the column.
    EXPECT_EQ(PriceColumnWidthKey(0, 1076, 0x2000, 11), QStringLiteral("0x00000000_0x00000434_8192_11"));
    // The key is the first two values as eight-digit hex, the set in decimal and the row as two
    // digits. For example, 1076 becomes 0x00000434, 0x2000 becomes 8192 and row 0 becomes 00.
    EXPECT_EQ(PriceColumnWidthKey(0xa7, 1076, 0x1000, 0), QStringLiteral("0x000000a7_0x00000434_4096_00"));
}

TEST(PricesRules, ToolbarEnabling)
{
    // Builds the input for a selected record as a user of net mode 2, the mode in which the cases
    // below get editing commands; each case then changes single fields.
    const auto item = [](int kind, int page, int parentKind = -1, int resourceKind = 64) {
        PricesToolbarInput in;
        in.netUserMode = 2;
        in.hasItem = true;
        in.kind = kind;
        in.page = page;
        in.parentKind = parentKind;
        in.resourceKind = resourceKind;
        return in;
    };
    // Every command the toolbar can enable, in the order used to build the expected strings.
    // Because of that order, the last two ids, 32796 and 33008, are print and export, and they
    // appear in every non-empty result.
    const int all[] = {kCmdPricesNewRow,        kCmdPricesDeleteRow,     kCmdPricesRowUp,      kCmdPricesRowDown,
                       kCmdPricesNewCostUnit,   kCmdPricesNewSection,    kCmdPricesNewComplex, kCmdPricesNewSubCostUnit,
                       kCmdPricesNewSubsection, kCmdPricesNewSubComplex, kCmdPricesDeleteItem, kCmdPricesMoveUp,
                       kCmdPricesMoveDown,      kCmdPricesRecalcGroups,  kCmdPricesPrint,      kCmdPricesExport};
    // Turns the commands that PricesToolbarEnabled accepts into a space-joined string of ids, so
    // one comparison covers the whole toolbar.
    const auto enabled = [&](const PricesToolbarInput &in) {
        QStringList on;
        for (int command : all)
            if (PricesToolbarEnabled(in, command))
                on << QString::number(command);
        return on.join(QLatin1Char(' ')).toStdString();
    };

    PricesToolbarInput estimate = item(102, PricePageResource, 101);
    estimate.mode = 1;
    estimate.selectedRows = 1;
    estimate.rowCount = 3;
    estimate.selectedRow = 1;
    EXPECT_EQ(enabled(estimate), "32796 33008") << "mode 1 keeps only print and export";
    // A print right of 2 also removes print and export, leaving nothing.
    estimate.printRight = 2;
    EXPECT_EQ(enabled(estimate), "");

    // For net user mode 1 only print and export stay on; mode 3 together with print right 2 leaves
    // nothing.
    PricesToolbarInput readOnly = item(101, PricePageNone);
    readOnly.netUserMode = 1;
    EXPECT_EQ(enabled(readOnly), "32796 33008");
    readOnly.netUserMode = 3;
    readOnly.printRight = 2;
    EXPECT_EQ(enabled(readOnly), "");

    PricesToolbarInput none;
    none.resourceKind = 256;
    EXPECT_EQ(enabled(none), "32815 32885 32897 32796 33008") << "no complex sections of other costs";

    // The previous record is a complex (204, a section kind) and the next is a resource. The
    // expected list therefore has move up (32783) but not move down, plus all three sub-creations:
    // 33003, 32899 and 33002.
    PricesToolbarInput section = item(101, PricePageSection);
    section.previousKind = 204;
    section.nextKind = 102;
    EXPECT_EQ(enabled(section), "32885 32897 32996 33003 32899 33002 32840 32783 32796 33008");

    // With row 0 of 2 selected, the row commands are new, delete and down (32815, 32816, 32818).
    // The record can move up past the previous resource but not down, because the next record is
    // of kind 202.
    PricesToolbarInput resource = item(102, PricePageResource, 101);
    resource.previousKind = 102;
    resource.nextKind = 202;
    resource.selectedRows = 1;
    resource.rowCount = 2;
    resource.selectedRow = 0;
    EXPECT_EQ(enabled(resource), "32815 32816 32818 32885 32897 32996 32840 32783 32796 33008");
    resource.selectedRows = 2;
    EXPECT_EQ(enabled(resource), "32815 32816 32885 32897 32996 32840 32783 32796 33008") << "two rows do not move";

    // Provider records and the children of a provider root block the moves and the new records.
    PricesToolbarInput provider = item(202, PricePageResource, 201);
    // Even with neighbours of its own kind, a provider resource keeps only the new-row id next to
    // print and export.
    provider.previousKind = provider.nextKind = 202;
    EXPECT_EQ(enabled(provider), "32815 32796 33008");
    // A section under the provider root keeps the sub-creations and delete but loses the top-level
    // creations and the moves. The root itself keeps the top-level creations and delete but has no
    // sub-creations.
    PricesToolbarInput underRoot = item(101, PricePageSection, 206);
    underRoot.previousKind = underRoot.nextKind = 101;
    EXPECT_EQ(enabled(underRoot), "33003 32899 33002 32840 32796 33008");
    PricesToolbarInput root = item(206, PricePageSection);
    EXPECT_EQ(enabled(root), "32885 32897 32996 32840 32796 33008");

    // Complex pages differ by resource kind: kind 32 adds sub cost units (33003), while auxiliary
    // kind 128 adds sub-complexes (33002) instead. Neither offers subsections or moves.
    EXPECT_EQ(enabled(item(204, PricePageComplex, -1, 32)), "32885 32897 32996 33003 32840 32796 33008");
    PricesToolbarInput tools = item(204, PricePageComplex, -1, 128);
    tools.auxiliary = true;
    EXPECT_EQ(enabled(tools), "32885 32897 32996 33002 32840 32796 33008");
    // Inside a complex, a resource offers new row, new cost unit and delete, and a sub-complex
    // offers new complex, new sub cost unit and delete.
    EXPECT_EQ(enabled(item(102, PricePageSubResource, 204)), "32815 32885 32840 32796 33008");
    EXPECT_EQ(enabled(item(204, PricePageSubComplex, 204)), "32996 33003 32840 32796 33008");

    // The price-group recalculation stays off whatever the state.
    for (const PricesToolbarInput &in : {none, section, resource, provider, root, estimate})
        EXPECT_FALSE(PricesToolbarEnabled(in, kCmdPricesRecalcGroups));
}

TEST(PricesRules, PageControls)
{
    // For one page, kind and auxiliary flag, collects the shown control ids and, after " / ", the
    // ones shown but disabled, in the order of kPricesPageControls.
    const auto shown = [](int page, int kind, bool aux) {
        QStringList on, disabled;
        for (int control : kPricesPageControls) {
            const PricesControlState s = PricesPageControlState(page, kind, aux, control);
            if (s.shown)
                on << QString::number(control);
            if (s.shown && !s.enabled)
                disabled << QString::number(control);
        }
        return QString(on.join(QLatin1Char(' ')) + QStringLiteral(" / ") + disabled.join(QLatin1Char(' ')))
            .toStdString();
    };
    // On the sub-resource page, kinds 32 and 128 show the same set. The auxiliary flag for 128
    // drops 1527, 1530, 1534 and 1533, adds 1532 and disables 1329. Kind 64 adds 1187 and disables
    // 1328. Complex pages show 1189, 1528 and 1022 only for kind 32, and the none page shows
    // nothing.
    const struct
    {
        int page, kind;
        bool aux;
        const char *expected;
    } rows[] = {
        {PricePageResource, 64, false, "1179 1003 1525 1327 1182 1181 1328 1329 1185 1005 1076 1078 1190 / 1328 1329"},
        {PricePageSubResource, 32, false,
         "1179 1003 1525 1327 1182 1181 1526 1328 1527 1329 1185 1005 1076 1078 1190 1530 1534 1533 1531 / "},
        {PricePageSubResource, 128, false,
         "1179 1003 1525 1327 1182 1181 1526 1328 1527 1329 1185 1005 1076 1078 1190 1530 1534 1533 1531 / "},
        {PricePageSubResource, 128, true,
         "1179 1003 1525 1327 1182 1181 1526 1328 1329 1185 1005 1076 1078 1190 1532 1531 / 1329"},
        {PricePageSubResource, 64, false,
         "1179 1003 1525 1327 1182 1181 1328 1527 1329 1185 1005 1076 1078 1190 1187 / 1328"},
        {PricePageSection, 32, false, "1179 1003 1190 / "},
        {PricePageComplex, 32, false, "1179 1003 1190 1189 1528 1022 / "},
        {PricePageComplex, 64, false, "1179 1003 1190 / "},
        {PricePageSubComplex, 128, false, "1179 1003 1190 1189 / "},
        {PricePageNone, 32, false, " / "},
    };
    for (const auto &r : rows)
        EXPECT_EQ(shown(r.page, r.kind, r.aux), r.expected) << r.page << " " << r.kind << " " << r.aux;
}

TEST(PricesRules, Labels)
{
    // A section label appends the code in brackets unless the name already holds it; an empty code
    // leaves the name alone.
    EXPECT_EQ(PriceSectionLabel(QStringLiteral("Koks"), QStringLiteral("K-1")), QStringLiteral("Koks [K-1]"));
    EXPECT_EQ(PriceSectionLabel(QStringLiteral("K-1 Koks"), QStringLiteral("K-1")), QStringLiteral("K-1 Koks"));
    EXPECT_EQ(PriceSectionLabel(QStringLiteral("Koks"), QString()), QStringLiteral("Koks"));
    // A resource label puts the unit in parentheses before the bracketed code. With no unit and
    // the code already in the name, the name comes back as it is.
    EXPECT_EQ(PriceResourceLabel(QStringLiteral("Smiltis"), QStringLiteral("m3"), QStringLiteral("S-1")),
              QStringLiteral("Smiltis (m3) [S-1]"));
    EXPECT_EQ(PriceResourceLabel(QStringLiteral("Smiltis S-1"), QString(), QStringLiteral("S-1")),
              QStringLiteral("Smiltis S-1"));

    QStringList groups;
    // Groups are a flat list of number/label pairs split on '/'. Group 0 maps to a single space,
    // and numbers absent from the list, such as -1 and 11, give an empty label.
    groups = QStringLiteral("0/ /1/I/2/II/3/III/4/IV/5/V/6/VI/7/VII/8/VIII/9/IX/10/X").split(QLatin1Char('/'));
    const struct
    {
        int group;
        const char *label;
    } cells[] = {{0, " "}, {3, "III"}, {10, "X"}, {-1, ""}, {11, ""}};
    for (const auto &c : cells)
        EXPECT_EQ(PriceGroupLabel(groups, c.group), QString::fromLatin1(c.label)) << c.group;

    // With a comma as the decimal separator, 12.5 prints as 12,50. The row label joins amount,
    // group label and source with '|', dropping the group for 0 and for a number not in the list
    // (12). The locale is reset afterwards so later checks see the default again.
    SetNumberLocale(NumberLocale{QLatin1Char(','), QLatin1Char(',')});
    EXPECT_EQ(PriceRowLabel(12.5, 3, QStringLiteral("S"), groups), QStringLiteral("12,50|III|S"));
    EXPECT_EQ(PriceRowLabel(7, 0, QString(), groups), QStringLiteral("7,00")) << "group 0 shows no label";
    EXPECT_EQ(PriceRowLabel(7, 12, QStringLiteral("X"), groups), QStringLiteral("7,00|X"));
    SetNumberLocale(NumberLocale{});

    // For kind 64 the three parts are joined with spaces only when the flag is set; for kind 32
    // without it, the empty first part is skipped.
    EXPECT_EQ(PriceExtendedName(64, true, QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")),
              QStringLiteral("A B C"));
    EXPECT_EQ(PriceExtendedName(64, false, QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")), QString());
    EXPECT_EQ(PriceExtendedName(32, false, QString(), QStringLiteral("B"), QStringLiteral("C")), QStringLiteral("B C"));
    EXPECT_EQ(PricePerDayLabel(QStringLiteral("h")), QStringLiteral("h/dienā"));
    // Rate info exists only for kinds 32 and 128 without the auxiliary flag. The monthly figure is
    // 176 times the hourly rate in both cases (1.5 gives 264.00, 2 gives 352.00), shown with two
    // decimals beside an eight-hour day.
    EXPECT_EQ(PriceRateInfo(32, false, 1.5),
              QStringLiteral("Profesijas stundas cena: 1.50\nProfesijas mēneša alga: 264.00\nDarba diena: 8"));
    EXPECT_EQ(PriceRateInfo(128, false, 2),
              QStringLiteral("Mehānisma stundas cena: 2.00\nMehānisma mēneša cena: 352.00\nDarba diena: 8"));
    EXPECT_EQ(PriceRateInfo(128, true, 2), QString());
    EXPECT_EQ(PriceRateInfo(64, false, 2), QString());

    // Every toolbar text exists.
    for (unsigned id : kIdsPricesToolbarTexts)
        EXPECT_FALSE(LoadString(id).isEmpty()) << id;
}

} // namespace
