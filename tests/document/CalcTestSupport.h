/*
 * Shared helpers for calculation tests. EstimateXml wraps a general block and items into a
 * data_file text, and CalcFixture parses it, builds the item tree and attaches a CEstimateCalc to
 * both. Amounts builds five-component records and SameAmounts compares them with a tolerance.
 */
#pragma once

#include "document/CalcResult.h"
#include "document/DocTestSupport.h"
#include "document/EstimateCalc.h"
#include "document/EstimateTree.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <memory>

// A small estimate: the general block's inner XML and the items.
inline QByteArray EstimateXml(const QByteArray &general, const QByteArray &items)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<data_file type=\"standart\"><general>" + general +
           "</general>" + items + "</data_file>";
}

// A document, the tree the grid would show for it and an attached
// calculator.
struct CalcFixture
{
    // If parsing fails, doc is null, no tree is built and calc stays unattached, so callers must
    // check doc before using the other members.
    explicit CalcFixture(const QByteArray &xml) : doc(DocFromXml(xml))
    {
        if (!doc)
            return;
        tree = std::make_unique<CDomEstimateTree>(*doc);
        calc.Attach(doc.get(), tree.get());
    }
    // Dereferences tree, so it needs a fixture whose document parsed.
    TreeItem Item(int id) const { return tree->FindItem(id); }
    CItemInfo *Record(int id) const { return dynamic_cast<CItemInfo *>(doc->FindCachedNode(id)); }
    // Asks the calculator for the item's totals record at index 0 and returns its calc blocks, or
    // null when there is no record.
    const CItemCalcBlocks *Totals(int id) { return Blocks(calc.GetItemTotals(Item(id), 0)); }
    static const CItemCalcBlocks *Blocks(const CItemInfo *record) { return record ? record->m_pCalc.get() : nullptr; }

    // Members are destroyed in reverse order: calc first, then the tree, then the document it
    // points into.
    std::unique_ptr<CVelmDoc> doc;
    std::unique_ptr<CDomEstimateTree> tree;
    CEstimateCalc calc;
};

// fifth defaults to 0, so four-argument calls leave the fifth component empty.
inline CCostAmounts Amounts(double materials, double labour, double machinery, double other, double fifth = 0)
{
    CCostAmounts a;
    a[ccMaterials] = materials;
    a[ccLabour] = labour;
    a[ccMachinery] = machinery;
    a[ccOther] = other;
    a[ccFifth] = fifth;
    return a;
}

// Equal to the cent (or to the given decimals); amounts are doubles.
inline ::testing::AssertionResult SameAmounts(const CCostAmounts &actual, const CCostAmounts &expected,
                                              double tolerance = 1e-9)
{
    // Stops at the first component whose difference exceeds the tolerance (1e-9 by default) and
    // reports both full records.
    for (int i = 0; i < kCostComponents; ++i) {
        if (std::fabs(actual[i] - expected[i]) > tolerance) {
            auto r = ::testing::AssertionFailure() << "component " << i << ": got";
            for (int k = 0; k < kCostComponents; ++k)
                r << ' ' << actual[k];
            r << ", expected";
            for (int k = 0; k < kCostComponents; ++k)
                r << ' ' << expected[k];
            return r;
        }
    }
    return ::testing::AssertionSuccess();
}
