// The classifier cache filled from the main source: XML, SQLite and
// PostgreSQL.
#include "core/ClassifierCache.h"
#include "CatalogTestEnv.h"

#include <gtest/gtest.h>

#if VELM_TEST_GUI
#include "core/gui/ClassifierCacheGui.h"

#include <QComboBox>
#endif

namespace {

// Adds a classifier cache filled from the main source that CatalogTest::SetUp loads.
class ClassifierCacheTest : public CatalogTest
{
protected:
    void SetUp() override
    {
        CatalogTest::SetUp();
        // CatalogTest::SetUp may have skipped or failed without stopping this SetUp, so the cache
        // must not be filled on a missing source.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Resources are linked to their types only by IndexResources, which must follow the
        // Reload.
        m_cache.Reload(CClassifierCache::ReloadResources | CClassifierCache::ReloadTypes);
        m_cache.IndexResources();
    }

    // Joins the keys in map iteration order, for example "110 130 210".
    static QString Keys(const auto &map)
    {
        QStringList ids;
        for (const auto &entry : map)
            ids << QString::number(entry.first);
        return ids.join(QLatin1Char(' '));
    }

    // Built when the fixture is constructed, before any source is loaded; it reads the source only
    // in Reload.
    CClassifierCache m_cache{g_Settings};
};

TEST_P(ClassifierCacheTest, TypesAndResourcesFromTheSource)
{
    // XML takes every classifier type; SQL those of labour and machinery.
    EXPECT_EQ(Keys(m_cache.Types()), IsSql() ? "900 901 902 904" : "900 901 902 903 904");
    // Classifier records directly under an ordinary folder; 111 sits in 110.
    EXPECT_EQ(Keys(m_cache.Resources()), "110 130 210");

    // A zero id and an unknown id both give null rather than a default entry.
    EXPECT_EQ(m_cache.FindType(0), nullptr);
    EXPECT_EQ(m_cache.FindResource(0), nullptr);
    EXPECT_EQ(m_cache.FindType(4242), nullptr);
    const ClassifierType *type = m_cache.FindType(900);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->name, QStringLiteral("Strādnieki"));
    EXPECT_EQ(type->kind, 32);
    EXPECT_EQ(type->order, 1);
    EXPECT_EQ(type->auxiliary, 0);
    EXPECT_EQ(type->norm, 1.0);
    EXPECT_EQ(type->normCalc, 1.5);
    EXPECT_EQ(Keys(type->resources), "110");
    EXPECT_EQ(m_cache.FindType(901)->auxiliary, 1);

    const ClassifierResource *resource = m_cache.FindResource(210);
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(resource->name, QStringLiteral("Betoni"));
    EXPECT_EQ(resource->kind, 64);
    EXPECT_EQ(resource->typeId, 903);

    // Reloading the types alone leaves them without resources until indexed.
    m_cache.Reload(CClassifierCache::ReloadTypes);
    EXPECT_TRUE(m_cache.FindType(900)->resources.empty());
    m_cache.IndexResources();
    EXPECT_EQ(Keys(m_cache.FindType(900)->resources), "110");
    // Clearing resources also empties each type's resource list.
    m_cache.Clear(CClassifierCache::ReloadResources);
    EXPECT_TRUE(m_cache.FindType(900)->resources.empty());
    EXPECT_EQ(m_cache.FindResource(110), nullptr);
}

#if VELM_TEST_GUI
// Entries are compared by the id held as item data.
TEST_P(ClassifierCacheTest, FillsListsByKindFilterAndOrder)
{
    QComboBox combo;
    const auto entries = [&combo] {
        QStringList ids;
        for (int i = 0; i < combo.count(); ++i)
            ids << combo.itemData(i).toString();
        return ids.join(QLatin1Char(' '));
    };
    // With the last argument true, the list follows the types' order attributes (904 is order 0,
    // 900 is order 1); with false it is by id. Id 900 ends up selected at index 1.
    EXPECT_EQ(FillCombo(m_cache, &combo, 32, false, 900, 0, true), 2);
    EXPECT_EQ(entries(), "904 900");
    EXPECT_EQ(combo.currentIndex(), 1);
    EXPECT_EQ(FillCombo(m_cache, &combo, 32, false, 0, 0, false), 2);
    EXPECT_EQ(entries(), "900 904");
    // With a resource filter only the type the resource belongs to.
    EXPECT_EQ(FillCombo(m_cache, &combo, 32, false, 0, 110, true), 1);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("Strādnieki"));
    EXPECT_EQ(FillCombo(m_cache, &combo, 32, true, 0, 0, true), 1);
    // The materials type is cached from XML only, and never in a labour list.
    EXPECT_EQ(FillCombo(m_cache, &combo, 64, false, 0, 0, true), IsSql() ? 0 : 1);

    // 130 (order 0) comes before 110 (order 1), and 110 is selected, as its name shows.
    EXPECT_EQ(FillInPlaceList(m_cache, &combo, 32, false, 110, 0, true), 2);
    EXPECT_EQ(entries(), "130 110");
    EXPECT_EQ(combo.currentText(), QStringLiteral("Strādnieki"));
    EXPECT_EQ(FillInPlaceList(m_cache, &combo, 32, false, 0, 904, true), 1);
    EXPECT_EQ(entries(), "130");
    // No classifier folder belongs to type 902, the only type of kind 128, so the list is empty.
    EXPECT_EQ(FillInPlaceList(m_cache, &combo, 128, false, 0, 0, true), 0);
}
#endif

// Runs every test here on all three backends; PostgreSQL skips without a server.
INSTANTIATE_TEST_SUITE_P(Backend, ClassifierCacheTest, VELM_CATALOG_BACKENDS, BackendParamName);

} // namespace
