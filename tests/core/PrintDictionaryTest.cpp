/*
 * Checks CPrintDictionary, which loads dic_item and unit entries from an XML settings document and
 * translates a text from one language id to another. Translate searches items before units for the
 * first entry whose source-language text equals the input exactly and whose type fits. It returns
 * that entry's target text, or the input when the entry has no target text or nothing matches. A
 * negative source language stands for the interface language, which is read from the profile or
 * held by a CInterfaceLanguageScope.
 */
#include "core/PrintDictionary.h"

#include "common/ScopedProfileValue.h"

#include <gtest/gtest.h>

namespace {

// Ids 1062, 1033 and 1049 are Latvian, English and Russian. The entries include an empty target, a
// duplicate, a missing id and a missing type.
const char *const kSettings = R"(<?xml version="1.0" encoding="utf-8"?>
<settings>
  <dictionary>
    <dic_item id="1" type="1" value_1062="galds" value_1033="table" value_1049="стол"/>
    <dic_item id="2" type="1" value_1062="krēsls" value_1033="" value_1049="стул"/>
    <dic_item id="3" type="1" value_1062="krēsls" value_1033="chair"/>
    <dic_item type="1" value_1062="logs" value_1033="window"/>
    <dic_item id="4" type="2" value_1062="gab." value_1033="pcs"/>
    <dic_item id="5" value_1062="durvis" value_1033="door"/>
  </dictionary>
  <units>
    <unit id="10" name="m2" name_1033="sq.m" name_1049="м2"/>
    <unit id="11" name="gab." name_1033="pieces"/>
    <unit id="12" type="2" name="kg" name_1033="kilogram"/>
  </units>
</settings>)";

class PrintDictionaryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_doc.load_string(kSettings));
        m_dictionary.Load(m_doc);
    }
    pugi::xml_document m_doc;
    CPrintDictionary m_dictionary;
};

} // namespace

TEST_F(PrintDictionaryTest, FirstMatchingEntryOfTheRequestedTypeDecides)
{
    // A request of type 0 matches every item and unit. A nonzero type matches only items of that
    // type and never a unit, so gab. asked as type 1 comes back unchanged. A unit holds its
    // Latvian text in name and the other languages in name_<id>.
    struct Case
    {
        const char *text;
        int from;
        int to;
        int type;
        const char *expected;
    } cases[] = {
        {"galds", 1062, 1033, 1, "table"},
        {"galds", 1062, 1049, 0, "стол"},
        {"стол", 1049, 1033, 1, "table"},
        // The first "krēsls" has no English text: it ends the search anyway.
        {"krēsls", 1062, 1033, 1, "krēsls"},
        {"krēsls", 1062, 1049, 1, "стул"},
        // Exact comparison only.
        {"Galds", 1062, 1033, 1, "Galds"},
        {"galds ", 1062, 1033, 1, "galds "},
        // Languages outside the three.
        {"galds", 1031, 1033, 1, "galds"},
        {"galds", 1062, 1031, 1, "galds"},
        {"table", 1033, 1033, 1, "table"},
        // An item without id is not loaded.
        {"logs", 1062, 1033, 1, "logs"},
        // Items come before units; a typed request never reaches a unit.
        {"gab.", 1062, 1033, 0, "pcs"},
        {"gab.", 1062, 1033, 2, "pcs"},
        {"gab.", 1062, 1033, 1, "gab."},
        {"m2", 1062, 1033, 0, "sq.m"},
        {"м2", 1049, 1062, 0, "m2"},
        {"m2", 1062, 1033, 2, "m2"},
        {"kg", 1062, 1033, 2, "kg"},
        {"kg", 1062, 1033, 0, "kilogram"},
        // An item without type is type 0: only an untyped request finds it.
        {"durvis", 1062, 1033, 1, "durvis"},
        {"durvis", 1062, 1033, 0, "door"},
        // Entries without a Russian text do not make an empty name a word.
        {"", 1049, 1033, 0, ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(m_dictionary.Translate(QString::fromUtf8(c.text), c.from, c.to, c.type),
                  QString::fromUtf8(c.expected))
            << c.text << " " << c.from << "->" << c.to << " type " << c.type;
    }
}

TEST_F(PrintDictionaryTest, NegativeFromLanguageIsTheInterfaceSetting)
{
    // With opt_lcid_ui removed, the interface language falls back to Latvian. Once it is set to
    // 1049, a Latvian word is no longer found.
    const QString section = QString::fromLatin1(kLocalSettings);
    ProfileRemoveValue(section, "opt_lcid_ui");
    EXPECT_EQ(m_dictionary.Translate("galds", -1, 1033, 1), QString("table"));
    ScopedProfileValue russian("opt_lcid_ui", 1049);
    EXPECT_EQ(m_dictionary.Translate("стол", -1, 1033, 1), QString("table"));
    EXPECT_EQ(m_dictionary.Translate("galds", -1, 1033, 1), QString("galds"));
}

TEST_F(PrintDictionaryTest, AScopeHoldsTheInterfaceLanguageItFound)
{
    const QString section = QString::fromLatin1(kLocalSettings);
    ProfileRemoveValue(section, "opt_lcid_ui");
    {
        // The scope fixes the language it reads at creation, which is before the value is set. An
        // inner scope made later reads Russian, and once that inner scope ends the outer Latvian
        // applies again, so стол is not found.
        const CInterfaceLanguageScope latvian;
        ScopedProfileValue russian("opt_lcid_ui", 1049);
        // Still Latvian inside the scope; an inner scope reads Russian.
        EXPECT_EQ(m_dictionary.Translate("galds", -1, 1033, 1), QString("table"));
        {
            const CInterfaceLanguageScope inner;
            EXPECT_EQ(m_dictionary.Translate("стол", -1, 1033, 1), QString("table"));
        }
        EXPECT_EQ(m_dictionary.Translate("стол", -1, 1033, 1), QString("стол"));
    }
    // Outside every scope the setting is read again.
    ScopedProfileValue russian("opt_lcid_ui", 1049);
    // The earlier ScopedProfileValue ended with its block, so the setting had to be set again for
    // Russian to apply here.
    EXPECT_EQ(m_dictionary.Translate("стол", -1, 1033, 1), QString("table"));
}

TEST_F(PrintDictionaryTest, LoadReplacesTheEntries)
{
    pugi::xml_document other;
    ASSERT_TRUE(other.load_string("<settings><units><unit id='1' name='galds' name_1033='desk'/></units></settings>"));
    m_dictionary.Load(other);
    EXPECT_EQ(m_dictionary.Translate("galds", 1062, 1033, 0), QString("desk"));
    EXPECT_EQ(m_dictionary.Translate("krēsls", 1062, 1049, 0), QString("krēsls"));

    // A null node leaves the dictionary empty, so every text comes back unchanged.
    m_dictionary.Load(pugi::xml_node());
    EXPECT_EQ(m_dictionary.Translate("galds", 1062, 1033, 0), QString("galds"));
}
