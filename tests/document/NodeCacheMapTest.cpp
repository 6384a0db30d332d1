/*
 * Checks CNodeCacheMap against a std::unordered_map that holds the expected id-to-record pairs,
 * through random puts, takes and finds and then a full ForEach walk. It also checks that
 * SortForInsert reorders pending records without separating equal ids or unpairing an id from its
 * record. It also checks that the UTF-8 attribute readers give the same number or integer as the
 * QString-based readers for the same text. Fixed seeds make every run draw the same ids.
 */
#include "document/NodeCacheMap.h"
#include "core/Numbers.h"
#include "platform/Text.h"

#include <QString>
#include <climits>
#include <gtest/gtest.h>
#include <random>
#include <unordered_map>

namespace {
// Builds a record that carries only an id and an empty pugi node, so the map tests need no DOM.
std::unique_ptr<CNodeInfo> Record(int id)
{
    return std::make_unique<CNodeInfo>(id, pugi::xml_node(), false);
}
} // namespace

// Random puts, takes and finds over a few hundred ids (long probe runs,
// wrap-around, removal from the middle of a run) against a plain map.
TEST(NodeCacheMap, BehavesAsAMapUnderRandomUse)
{
    CNodeCacheMap map;
    std::unordered_map<int, CNodeInfo *> reference;
    std::mt19937 engine(11);
    const int extremes[] = {INT_MIN, INT_MAX, 0, -1, 1};
    auto pickId = [&] {
        // r runs from 0 to 399; values below 5 pick an extreme, so r=3 gives -1, and other values
        // are scaled, so r=7 gives 112.
        const int r = int(engine() % 400);
        return r < 5 ? extremes[r] : r * 16; // multiples of 16 share low bits
    };
    for (int step = 0; step < 50000; ++step) {
        const int id = pickId();
        // Picks a put, a take or a find for this step.
        switch (engine() % 3) {
        case 0: {
            auto record = Record(id);
            CNodeInfo *raw = record.get();
            // Put returns the record it displaced for that id, or null; the displaced one is freed
            // at scope end, and the reference entry is overwritten with the new raw pointer.
            std::unique_ptr<CNodeInfo> replaced = map.Put(std::move(record));
            const auto it = reference.find(id);
            ASSERT_EQ(replaced.get(), it == reference.end() ? nullptr : it->second) << step;
            reference[id] = raw;
            break;
        }
        case 1: {
            // Take hands ownership of the stored record back and must return null for an id the
            // reference does not hold.
            std::unique_ptr<CNodeInfo> taken = map.Take(id);
            const auto it = reference.find(id);
            ASSERT_EQ(taken.get(), it == reference.end() ? nullptr : it->second) << step;
            if (it != reference.end())
                reference.erase(it);
            break;
        }
        default: {
            const auto it = reference.find(id);
            ASSERT_EQ(map.Find(id), it == reference.end() ? nullptr : it->second) << step;
        }
        }
        // The size is compared after every step, so a miscounted put or take fails on the step
        // that caused it.
        ASSERT_EQ(map.size(), reference.size());
    }
    // Every entry is still reachable after all the shifting.
    size_t seen = 0;
    // Each visited pair must be in the reference and reachable by Find, and the count of visits
    // catches a missing or repeated entry.
    map.ForEach([&](int id, const CNodeInfo *record) {
        EXPECT_EQ(reference.at(id), record);
        EXPECT_EQ(map.Find(id), record);
        ++seen;
    });
    EXPECT_EQ(seen, reference.size());
    map.Clear();
    EXPECT_EQ(map.size(), 0u);
    EXPECT_EQ(map.Find(reference.begin()->first), nullptr);
}

TEST(NodeCacheMap, SortForInsertKeepsTheOrderOfEqualIds)
{
    CNodeCacheMap map;
    map.Reserve(1000);
    std::vector<CNodeCacheMap::Pending> records;
    std::vector<CNodeInfo *> sameId;
    std::mt19937 engine(5);
    for (int i = 0; i < 1000; ++i) {
        // Every tenth record gets id 77 (100 of the 1000), and the rest get random ids that may be
        // negative.
        std::unique_ptr<CNodeInfo> record = Record(i % 10 == 0 ? 77 : int(engine()));
        const int id = record->m_nId;
        records.push_back({id, std::move(record)});
        if (id == 77)
            sameId.push_back(records.back().record.get());
    }
    // SortForInsert reorders the vector in place; equal ids must keep their input order, and each
    // id must stay with its own record.
    map.SortForInsert(records);
    ASSERT_EQ(records.size(), 1000u);
    std::vector<CNodeInfo *> after;
    for (const auto &r : records) {
        ASSERT_EQ(r.id, r.record->m_nId);
        if (r.id == 77)
            after.push_back(r.record.get());
    }
    EXPECT_EQ(after, sameId);
    // Stored in that order, the last of the equal ids is the one kept.
    for (auto &r : records)
        map.Put(std::move(r));
    EXPECT_EQ(map.Find(77), sameId.back());
}

// The attribute readers take short cuts for the usual forms; they must
// read every text as the general readers do.
TEST(AttributeReaders, AgreeWithTheGeneralReaders)
{
    const char *numbers[] = {"0",
                             "1.519",
                             "1,5",
                             "-2,75",
                             " 3.5\t",
                             "+4",
                             ".5",
                             "5.",
                             "-0",
                             "",
                             " ",
                             "-",
                             ".",
                             "1.2.3",
                             "1 2",
                             "1e3",
                             "2,5E-2",
                             "1e",
                             "abc",
                             "12abc",
                             "ā1",
                             "00012.50",
                             "123456789012345",
                             "1234567890123456",
                             "0.1",
                             "0.3",
                             "9007199254740993",
                             "1.7976931348623157e308",
                             "1e400",
                             "45323.5",
                             "\t-7 "};
    for (const char *text : numbers) {
        // The QString reader is the reference; the byte reader must match it for each text,
        // including comma decimals, padding, signs, partial forms and out-of-range values.
        const double expected = ParseNumber(QString::fromUtf8(text));
        const double actual = ParseNumberUtf8(text);
        EXPECT_EQ(actual, expected) << '"' << text << '"';
        // EXPECT_EQ counts -0.0 equal to 0.0, so the sign is compared on its own; the "-0" case
        // depends on this.
        EXPECT_EQ(std::signbit(actual), std::signbit(expected)) << '"' << text << '"';
    }
    // The integers sit on and just past the int range, for example "2147483648" is INT_MAX plus
    // one, so both readers must treat overflow the same way.
    const char *integers[] = {
        "0",  "42", "-1731205646", "2147483647", "2147483648", "-2147483648", "-2147483649",  "99999999999", "+7",
        " 5", "5 ", "12.9",        "abc",        "",           "-",           "0000000000012"};
    for (const char *text : integers)
        EXPECT_EQ(ParseIntUtf8(text), LeadingInt(text)) << '"' << text << '"';
}
