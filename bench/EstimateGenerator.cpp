/*
 * Builds a standard estimate as XML with pugixml from an EstimateShape: a declaration, a data_file
 * root with a fixed general block, then categories (type 1) that hold works (type 0) and close
 * with a subtotal (type 2). Each work gets cost records taken in turn from a fixed resource table,
 * plus optional item_alt offers and performance milestones. Every id and random amount comes from
 * one Ids object seeded by shape.seed, so a given shape always produces the same sequence of
 * values. WriteEstimate stores the bytes through QSaveFile, and ExpectedCacheCount predicts the
 * node-cache size from the same constants.
 */
#include "bench/EstimateGenerator.h"

#include "core/Numbers.h"
#include "core/XmlHelpers.h"

#include <QFile>
#include <QSaveFile>
#include <array>
#include <random>
#include <unordered_set>

namespace {
// Works whose global number is divisible by this get an offer with no subcontractor attribute;
// ExpectedCacheCount counts offers with the same constant, so both change together.
constexpr int kOfferEvery = 50;
constexpr int kMilestonesEvery = 10;
// Records per offer, for both kinds of offer and in ExpectedCacheCount.
constexpr int kOfferRecords = 2;

struct Resource
{
    // Written as the record's type attribute.
    int kind;
    const char *name;
    const char *unit;
};

// Kinds in the order the records cycle through: labour, materials,
// machinery, other costs.
constexpr std::array<Resource, 8> kResources = {{
    {32, "Strādnieks", "c/h"},
    {64, "Betons C25/30", "m3"},
    {128, "Ekskavators", "maš.st."},
    {256, "Transports", "reiss"},
    {32, "Palīgstrādnieks", "c/h"},
    {64, "Stiegrojums Ø12", "kg"},
    {128, "Celtnis", "maš.st."},
    {256, "Būvgružu izvešana", "t"},
}};

// Given to a work's per-work offers by offer index in turn, so offer 3 is named by entry 0 again.
constexpr std::array<const char *, 3> kSubcontractors = {"SIA Piegādātājs", "SIA Būvmeistars", "SIA Jumiķi"};

constexpr std::array<const char *, 5> kWorkUnits = {"m2", "m3", "m", "gab.", "kompl."};

// Ids and amounts are drawn from one engine, so the order of Next and Amount calls determines
// every value; reordering calls changes the whole document.
class Ids
{
public:
    explicit Ids(uint32_t seed) : m_engine(seed) {}
    // Unique in the document, outside -15..15 as drawn ids are.
    int Next()
    {
        for (;;) {
            // An unsigned 32-bit draw converted to int, so draws of 2^31 and above become negative
            // ids.
            const int v = static_cast<int>(m_engine());
            // Draws inside -15..15 and repeated draws are rejected, but they still use up engine
            // output before the loop tries again.
            if ((v <= -16 || v >= 16) && m_used.insert(v).second)
                return v;
        }
    }
    std::mt19937 &Engine() { return m_engine; }

private:
    std::mt19937 m_engine;
    std::unordered_set<int> m_used;
};

void Set(pugi::xml_node node, const char *name, const QString &value)
{
    // Latvian text is stored as UTF-8; pugixml copies the temporary buffer into the attribute.
    node.append_attribute(name).set_value(value.toUtf8().constData());
}

void Set(pugi::xml_node node, const char *name, const char *value)
{
    node.append_attribute(name).set_value(value);
}

void Set(pugi::xml_node node, const char *name, int value)
{
    node.append_attribute(name).set_value(value);
}

QString Amount(std::mt19937 &engine, double lo, double hi)
{
    std::uniform_real_distribution<double> d(lo, hi);
    // A uniform draw in [lo, hi), rounded to three decimals and written with three decimals.
    return FormatNumber(RoundTo(d(engine), 3), 3);
}

void AddRecord(pugi::xml_node parent, Ids &ids, int order, int index)
{
    // Index modulo 8 selects the resource, and index is number + r, so each work starts one
    // resource later than the one before; work 3's first record is kResources[3].
    const Resource &r = kResources[size_t(index) % kResources.size()];
    pugi::xml_node s = parent.append_child("subitem");
    Set(s, "id", ids.Next());
    Set(s, "order", order);
    Set(s, "type", r.kind);
    // The second round of each kind is its auxiliary variant.
    if (index % 8 >= 4)
        Set(s, "subitem_aux", 1);
    Set(s, "name", r.name);
    Set(s, "unit", r.unit);
    Set(s, "count", Amount(ids.Engine(), 0.01, 5));
    Set(s, "price", Amount(ids.Engine(), 0.5, 120));
    // Cycles 0, 1, 2 with the index.
    Set(s, "price_group", index % 3);
    // True for indices 7, 23, 39 and so on, which always fall on the debris-removal entry but only
    // on every other pass through the table.
    if (index % 16 == 7)
        Set(s, "special", 2);
    // Index modulo 997, zero-padded to four digits: index 12 gives R-0012.
    Set(s, "code", QStringLiteral("R-%1").arg(index % 997, 4, 10, QLatin1Char('0')));
    Set(s, "id_db", ids.Next());
}

void AddWork(pugi::xml_node category, Ids &ids, int order, int number, int records, int offers)
{
    pugi::xml_node w = category.append_child("item");
    Set(w, "id", ids.Next());
    Set(w, "order", order);
    Set(w, "type", 0);
    Set(w, "name", QStringLiteral("Darbs Nr. %1 – konstrukciju izbūve").arg(number + 1));
    Set(w, "amount", Amount(ids.Engine(), 1, 500));
    Set(w, "unit", kWorkUnits[size_t(number) % kWorkUnits.size()]);
    // Hundreds block plus one in two digits, then the remainder in three: number 1234 gives
    // 13-034.
    Set(w, "code",
        QStringLiteral("%1-%2")
            .arg(number / 100 + 1, 2, 10, QLatin1Char('0'))
            .arg(number % 100, 3, 10, QLatin1Char('0')));
    for (int r = 0; r < records; ++r)
        AddRecord(w, ids, r, number + r);
    // This offer uses indices 0 and 1, so its two records are always the first two resources.
    if (number % kOfferEvery == 0) {
        pugi::xml_node offer = w.append_child("item_alt");
        Set(offer, "id", ids.Next());
        Set(offer, "name", "SIA Piegādātājs piedāvājums");
        for (int r = 0; r < kOfferRecords; ++r)
            AddRecord(offer, ids, r, r);
    }
    for (int o = 0; o < offers; ++o) {
        pugi::xml_node offer = w.append_child("item_alt");
        Set(offer, "id", ids.Next());
        Set(offer, "subcontractor", kSubcontractors[size_t(o) % kSubcontractors.size()]);
        for (int r = 0; r < kOfferRecords; ++r)
            AddRecord(offer, ids, r, number + o + r);
    }
    // Every tenth work gets the same two milestone ids, taken from no Ids draw, with amounts 25
    // and 50.
    if (number % kMilestonesEvery == 0) {
        for (int period = 0; period < 2; ++period) {
            pugi::xml_node m = w.append_child("performance_milestone");
            Set(m, "id", 45300 + 30 * period);
            Set(m, "type", 0);
            Set(m, "amount", 25 * (period + 1));
            Set(m, "percentage", 1);
        }
    }
}

// A fixed header; the income node is where callers append percentage lines.
pugi::xml_node AddGeneral(pugi::xml_node root)
{
    pugi::xml_node general = root.append_child("general");
    Set(general, "version_major", 2004);
    Set(general, "version_minor", 3);
    pugi::xml_node document = general.append_child("document");
    Set(document, "nr", "1/2024");
    Set(document, "title", "Ģenerēta tāme");
    Set(document, "day", 1);
    Set(document, "month", 2);
    Set(document, "year", 2024);
    Set(document, "cycle_time_unknown", 1);
    Set(document, "doc_created", "45323.5");
    Set(document, "doc_created_version", "2009 (90901)");
    Set(general.append_child("company"), "name", "SIA Būvnieks");
    general.append_child("print").append_child("print_custom_strings");
    pugi::xml_node income = general.append_child("income");
    Set(income, "vat", 21);
    Set(income, "vat_on", 0);
    for (const char *name : {"subcontractors", "performance", "sch_settings", "alt_settings"})
        general.append_child(name);
    return general;
}
} // namespace

QByteArray GenerateEstimate(const EstimateShape &shape)
{
    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.set_name("xml");
    Set(decl, "version", "1.0");
    Set(decl, "encoding", "utf-8");
    pugi::xml_node root = doc.append_child("data_file");
    Set(root, "type", "standart");
    AddGeneral(root);

    Ids ids(shape.seed);
    // At least one category, which also keeps the division and modulo below from using zero.
    const int categories = std::max(1, shape.categories);
    // Counted across categories, so work numbers, codes and the spacing of offers and milestones
    // are global to the document.
    int work = 0;
    for (int c = 0; c < categories; ++c) {
        pugi::xml_node category = root.append_child("item");
        Set(category, "id", ids.Next());
        Set(category, "order", c);
        Set(category, "type", 1);
        Set(category, "name", QStringLiteral("%1. nodaļa").arg(c + 1));
        // Works spread evenly; the first categories take the remainder.
        const int count = shape.works / categories + (c < shape.works % categories ? 1 : 0);
        int order = 0;
        for (int i = 0; i < count; ++i, ++work)
            AddWork(category, ids, order++, work, shape.recordsPerWork, shape.offersPerWork);
        // The subtotal follows the works, with order equal to their count.
        pugi::xml_node subtotal = category.append_child("item");
        Set(subtotal, "id", ids.Next());
        Set(subtotal, "order", order);
        Set(subtotal, "type", 2);
        Set(subtotal, "name", "Starpsumma");
    }
    return XmlToUtf8(doc);
}

bool WriteEstimate(const QString &path, const EstimateShape &shape)
{
    const QByteArray bytes = GenerateEstimate(shape);
    QSaveFile file(path);
    // On an early return the uncommitted QSaveFile is discarded and the target file is left
    // unchanged.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

int ExpectedCacheCount(const EstimateShape &shape)
{
    const int categories = std::max(1, shape.categories);
    // Multiples of kOfferEvery in 0..works-1: 5,000 works give 100.
    const int offers = shape.works > 0 ? (shape.works - 1) / kOfferEvery + 1 : 0;
    // Default shape: 2*200 + 5000*9 + 100*2 + 0 = 45,600. Each category counts twice because of
    // its subtotal; milestones are not counted.
    return 2 * categories + shape.works * (1 + shape.recordsPerWork) + offers * kOfferRecords +
           shape.works * shape.offersPerWork * kOfferRecords;
}
