/*
 * Drives the import engine end to end. Each test creates the engine through the plugin loader,
 * selects a scenario by number and edits that scenario's parameter XML. It then runs ImportData on
 * a generated CSV or XLSX file and compares the raw XML it returns. RunImport is the shared path:
 * it takes the default parameters, points file_path at the fixture, applies one CParamChange and
 * imports.
 */
#include "exchange/ImportEngine.h"
#include "importengine/SpreadsheetFixtures.h"
#include "platform/ErrorInfo.h"
#include "platform/PluginLoader.h"

#include "common/TestSupport.h"

#include <QMap>
#include <gtest/gtest.h>
#include <sstream>

namespace {

// Uses EXPECT rather than ASSERT, because a fatal gtest assertion cannot sit in a function that
// returns a value. A failed creation therefore returns a null pointer with the loader's last error
// text, and every caller asserts on the engine before using it.
ComPtr<IImportEngine> MakeEngine()
{
    ComPtr<IImportEngine> engine;
    EXPECT_EQ(CPluginLoader::Instance().CreateInstance(kClsidImportEngine, engine), S_OK)
        << qPrintable(CPluginLoader::Instance().GetLastError());
    return engine;
}

// Prints without indentation or newlines, so that whole documents can be compared as exact
// strings.
QString Raw(const pugi::xml_node &node)
{
    std::ostringstream stream;
    node.print(stream, "", pugi::format_raw);
    return QString::fromStdString(stream.str());
}

// The parameters of a scenario with some attributes and fields changed.
struct CParamChange
{
    // Each entry replaces any attribute of the same name on scenario_params.
    QMap<QString, QString> attributes;
    QMap<int, QPair<int, QString>> fields; // id -> column, default (null: none)
};

// Starts from the parameters read with argument 1, which the persistence test shows hold defaults
// without presets, so each case sees only its own change. Returns the word "failed" when
// ImportData does not succeed, so the caller's string check fails and prints it.
QString RunImport(IImportEngine *engine, long scenario, const QString &file, const CParamChange &change = {})
{
    EXPECT_EQ(engine->SelectScenario(scenario), S_OK);
    QString xml;
    EXPECT_EQ(engine->GetScenarioParams(1, &xml), S_OK);
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(xml.toUtf8().constData()));
    pugi::xml_node params = doc.child("scenario_params");
    // Removing before appending keeps a single file_path, since pugixml's append_attribute does
    // not replace an existing attribute of that name.
    params.remove_attribute("file_path");
    params.append_attribute("file_path").set_value(file.toUtf8().constData());
    for (auto it = change.attributes.begin(); it != change.attributes.end(); ++it) {
        params.remove_attribute(it.key().toUtf8().constData());
        params.append_attribute(it.key().toUtf8().constData()).set_value(it.value().toUtf8().constData());
    }
    for (auto it = change.fields.begin(); it != change.fields.end(); ++it) {
        // A field missing from the defaults is appended. Its column is always replaced, and a
        // default is written only for a non-null string, so QString() in the change means no
        // default.
        pugi::xml_node field = params.find_child_by_attribute("field", "id", QByteArray::number(it.key()).constData());
        if (!field) {
            field = params.append_child("field");
            field.append_attribute("id").set_value(it.key());
        }
        field.remove_attribute("column");
        field.append_attribute("column").set_value(it.value().first);
        if (!it.value().second.isNull())
            field.append_attribute("default").set_value(it.value().second.toUtf8().constData());
    }
    EXPECT_EQ(engine->SetScenarioParams(Raw(doc)), S_OK);
    pugi::xml_document result;
    if (engine->ImportData(&result) != S_OK)
        return QStringLiteral("failed");
    return Raw(result.child("import_data"));
}

TEST(ImportEngine, ListsScenariosByLanguageAndSheets)
{
    ComPtr<IImportEngine> engine = MakeEngine();
    ASSERT_TRUE(engine);
    QString list;
    // The same type 0 scenario is named "Tāmes posteņi" under code 1062 and "Estimate items" under
    // code 1033.
    ASSERT_EQ(engine->GetScenarios(1062, &list), S_OK);
    EXPECT_TRUE(list.contains(QStringLiteral("type=\"0\" name=\"Tāmes posteņi\""))) << qPrintable(list);
    EXPECT_TRUE(list.contains(QStringLiteral("type=\"100\""))) << qPrintable(list);
    EXPECT_TRUE(list.contains(QStringLiteral("type=\"300\""))) << qPrintable(list);
    ASSERT_EQ(engine->GetScenarios(1033, &list), S_OK);
    EXPECT_TRUE(list.contains(QStringLiteral("name=\"Estimate items\""))) << qPrintable(list);
    ASSERT_EQ(engine->SelectScenario(1), S_OK);
    QString description;
    ASSERT_EQ(engine->GetScenarioDescription(0, &description), S_OK);
    EXPECT_TRUE(description.startsWith(QStringLiteral("Works"))) << qPrintable(description);
    EXPECT_NE(engine->SelectScenario(77), S_OK);

    // Sheets come back in workbook order with ids from 1, and the & in a name is escaped as &amp;.
    const QString path = MakeTestDir(QStringLiteral("sheets")) + QStringLiteral("/lapas.xlsx");
    ASSERT_TRUE(WriteXlsx(path, {{QStringLiteral("Darbi & cenas"), {}}, {QStringLiteral("Ēkas"), {}}}));
    QString sheets;
    ASSERT_EQ(engine->GetSheets(path, &sheets), S_OK);
    EXPECT_EQ(sheets, QStringLiteral("<sheets><sheet id=\"1\" name=\"Darbi &amp; cenas\"/><sheet id=\"2\" "
                                     "name=\"Ēkas\"/></sheets>"));

    const QString xls = MakeTestDir(QStringLiteral("xls")) + QStringLiteral("/old.xls");
    ASSERT_TRUE(WriteFixtureBytes(xls, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(100, '\0')));
    // Called first so that the error text read afterwards comes from the failing GetSheets call.
    GetErrorInfo(nullptr, nullptr);
    EXPECT_TRUE(FAILED(engine->GetSheets(xls, &sheets)));
    // Even on failure, the output is set to an empty sheets element.
    EXPECT_EQ(sheets, QStringLiteral("<sheets/>"));
    QString why;
    EXPECT_TRUE(GetErrorInfo(nullptr, &why));
    EXPECT_FALSE(why.isEmpty());
}

// Columns of the default estimate mapping: A number, B code, C name,
// D unit, E quantity, F-I unit prices (labour, materials, machinery,
// other), J resource price, K resource unit; L is free.
TEST(ImportEngine, EstimateRowsRules)
{
    const QString dir = MakeTestDir(QStringLiteral("rules"));
    const QByteArray header = "Nr;Kods;Nosaukums;Mērv.;Apjoms;Alga;Mat.;Meh.;Citi;Res. cena;Res. mērv.;Patēriņš\n";
    const QByteArray wall = "1;01-2;Mūris;m2;10;5;0;2;;;;0,5\n";
    struct Case
    {
        const char *name;
        QByteArray rows;
        CParamChange change;
        QString expected;
    };
    const QString wallItem = QStringLiteral("<item type=\"0\" name=\"Mūris\" amount=\"10\" unit=\"m2\" code=\"01-2\">"
                                            "<subitem type=\"32\" count=\"1\" price=\"5\"/>"
                                            "<subitem type=\"128\" count=\"1\" price=\"2\"/>");
    // Field columns count from 1 and 0 means none: column 12 is L, where the wall row holds 0,5.
    // With resource_multiplyed, the counts are divided by the quantity 10, so 0.5 becomes 0.05 and
    // 1 becomes 0.1. lines_from 4 skips the header and the first two data rows, and lines_to 0
    // reads to the end.
    const Case cases[] = {
        {"a_work_and_its_cost_kinds", wall, {}, u"<import_data>" + wallItem + u"</item></import_data>"},
        {"no_quantity_no_work", ";;Virsraksts;;;;;;;;\n;;;;7;1;;;;;\n", {}, QStringLiteral("<import_data/>")},
        {"resource_row_is_a_material",
         wall + ";;Cements;;;;;;;3,5;kg\n",
         {},
         u"<import_data>" + wallItem +
             u"<subitem type=\"64\" name=\"Cements\" unit=\"kg\" count=\"1\" price=\"3.5\"/></item></import_data>"},
        {"merge_number_with_name",
         wall,
         {{{QStringLiteral("merge_nr_title"), QStringLiteral("1")}}, {}},
         QStringLiteral("<import_data><item type=\"0\" name=\"1 Mūris\"")},
        {"consumption_when_mapped",
         wall,
         {{}, {{16, {12, QString()}}}},
         QStringLiteral("<subitem type=\"32\" count=\"0.5\" price=\"5\"/><subitem type=\"128\" count=\"1\"")},
        {"amounts_divided_by_quantity",
         wall,
         {{{QStringLiteral("resource_multiplyed"), QStringLiteral("1")}}, {{16, {12, QString()}}}},
         QStringLiteral("<subitem type=\"32\" count=\"0.05\" price=\"5\"/><subitem type=\"128\" count=\"0.1\"")},
        {"new_section",
         wall,
         {{{QStringLiteral("new_section"), QStringLiteral("Imports")}}, {}},
         QStringLiteral("<import_data><item type=\"1\" name=\"Imports\"><item type=\"0\" name=\"Mūris\"")},
        {"default_fills_empty_cells",
         "1;;Krāsošana;;4;2\n",
         {{}, {{4, {4, QStringLiteral("gab")}}, {3, {0, QStringLiteral("Tāme A")}}}},
         QStringLiteral(
             "<import_data><item type=\"0\" name=\"Krāsošana\" amount=\"4\" unit=\"gab\" motive=\"Tāme A\">")},
        {"numbers_with_group_blanks_signs_exponents_and_many_digits",
         "1;;Betons;m3;1\xC2\xA0" "000,5;+2;12,345678901234567;1e2;0,1\n",
         {},
         QStringLiteral("<import_data><item type=\"0\" name=\"Betons\" amount=\"1000.5\" unit=\"m3\">"
                        "<subitem type=\"32\" count=\"1\" price=\"2\"/>"
                        "<subitem type=\"64\" count=\"1\" price=\"12.3456789012346\"/>"
                        "<subitem type=\"128\" count=\"1\" price=\"100\"/>"
                        "<subitem type=\"256\" count=\"1\" price=\"0.1\"/></item></import_data>")},
        {"numbers_of_up_to_three_decimals_signs_and_negative_zero",
         "1;;Krāsa;l;-0;2,125;-3,5;0,001;1234567,891\n;;Grunts;l;1e-5;1\xC2\xA0" "000\xC2\xA0" "000\xC2\xA0" "000\xC2\xA0" "000,25\n",
         {},
         QStringLiteral("<import_data><item type=\"0\" name=\"Krāsa\" amount=\"-0\" unit=\"l\">"
                        "<subitem type=\"32\" count=\"1\" price=\"2.125\"/>"
                        "<subitem type=\"64\" count=\"1\" price=\"-3.5\"/>"
                        "<subitem type=\"128\" count=\"1\" price=\"0.001\"/>"
                        "<subitem type=\"256\" count=\"1\" price=\"1234567.891\"/></item>"
                        "<item type=\"0\" name=\"Grunts\" amount=\"1e-05\" unit=\"l\">"
                        "<subitem type=\"32\" count=\"1\" price=\"1000000000000.25\"/></item></import_data>")},
        {"text_is_no_quantity", ";;Betons;m3;viens;1\n;;Mūris;m2;1,2.3;1\n", {}, QStringLiteral("<import_data/>")},
        {"rows_three_to_the_end",
         "1;;Pirmais;m;1;1\n2;;Otrais;m;2;1\n3;;Trešais;m;3;1\n",
         {{{QStringLiteral("lines_from"), QStringLiteral("4")}, {QStringLiteral("lines_to"), QStringLiteral("0")}}, {}},
         QStringLiteral("<import_data><item type=\"0\" name=\"Trešais\" amount=\"3\" unit=\"m\"><subitem type=\"32\" "
                        "count=\"1\" price=\"1\"/></item></import_data>")},
    };
    ComPtr<IImportEngine> engine = MakeEngine();
    ASSERT_TRUE(engine);
    // A case passes when the output starts with or contains its expected text, so some cases check
    // only a fragment.
    for (const Case &c : cases) {
        const QString path = dir + u'/' + QLatin1String(c.name) + QStringLiteral(".csv");
        ASSERT_TRUE(WriteFixtureBytes(path, header + c.rows));
        // Numbers as the cases show: a decimal comma, a group blank, + and exponents are read.
        // 12,345678901234567 becomes 12.3456789012346, -0 keeps its sign and 1e-5 prints as 1e-05.
        // Text such as viens or 1,2.3 is not a quantity, so the row yields no item.
        const QString result = RunImport(engine.Get(), 1, path, c.change);
        EXPECT_TRUE(result.startsWith(c.expected) || result.contains(c.expected))
            << c.name << "\n got " << qPrintable(result) << "\n want " << qPrintable(c.expected);
    }
}

TEST(ImportEngine, ActualCostRowsAndNumbersFromXlsx)
{
    const QString path = MakeTestDir(QStringLiteral("actual")) + QStringLiteral("/docs.xlsx");
    // Scenario 2 maps columns in the order name, unit, obj_num, obj_txt, date, doc_num, partner,
    // amount, price, and the header row yields no item. Day number 45383 comes out as 1.4.2024,
    // and the text 10,40 comes out as 10.4.
    CFixtureRows rows = {
        {QStringLiteral("Nosaukums")},
        {QStringLiteral("Smiltis"), QStringLiteral("t"), QStringLiteral("7"), QStringLiteral("Skola"),
         CFixtureDate{45383}, QStringLiteral("P-12"), QStringLiteral("SIA Grants"), 2.5, QStringLiteral("10,40")},
    };
    ASSERT_TRUE(WriteXlsx(path, {{QStringLiteral("Lapa"), rows}}));
    ComPtr<IImportEngine> engine = MakeEngine();
    ASSERT_TRUE(engine);
    EXPECT_EQ(RunImport(engine.Get(), 2, path),
              QStringLiteral("<import_data><item name=\"Smiltis\" unit=\"t\" obj_num=\"7\" obj_txt=\"Skola\" "
                             "date=\"1.4.2024\" doc_num=\"P-12\" partner=\"SIA Grants\" amount=\"2.5\" "
                             "price=\"10.4\"/></import_data>"));
}

TEST(ImportEngine, ParametersAndPresetsOutliveTheEngine)
{
    // Argument 0 returns the stored string verbatim, preset and all, while argument 1 gives the
    // defaults without the preset.
    const QString params = QStringLiteral("<scenario_params lines_from=\"3\" file_path=\"x.csv\"><field id=\"2\" "
                                          "column=\"28\"/><preset id=\"12345\" name=\"Mans\"><field id=\"2\" "
                                          "column=\"1\"/></preset></scenario_params>");
    {
        ComPtr<IImportEngine> engine = MakeEngine();
        ASSERT_TRUE(engine);
        ASSERT_EQ(engine->SelectScenario(3), S_OK);
        ASSERT_EQ(engine->SetScenarioParams(params), S_OK);
    }
    // The first engine is released before this one is created, so the match can only come from
    // stored state.
    ComPtr<IImportEngine> engine = MakeEngine();
    ASSERT_TRUE(engine);
    ASSERT_EQ(engine->SelectScenario(3), S_OK);
    QString kept, defaults;
    ASSERT_EQ(engine->GetScenarioParams(0, &kept), S_OK);
    EXPECT_EQ(kept, params);
    ASSERT_EQ(engine->GetScenarioParams(1, &defaults), S_OK);
    EXPECT_FALSE(defaults.contains(QStringLiteral("preset")));
}

} // namespace
