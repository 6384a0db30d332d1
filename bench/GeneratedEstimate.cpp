/*
 * Generates the estimate's XML, optionally edits it, and hands it to a new document. Load then
 * builds the estimate tree over that document, attaches the calculator to both, collects
 * subcontractors and calculates, in that order, before setting the calculator on the document.
 * TopLevelTotal sums the plain totals of the root's children, and MiddleWorkItem walks siblings to
 * a fixed position.
 */
#include "bench/GeneratedEstimate.h"

#include "core/XmlHelpers.h"
#include "document/NodeInfo.h"

#include <cstdio>

std::unique_ptr<CVelmDoc> LoadGeneratedEstimate(const EstimateShape &shape,
                                                const std::function<void(pugi::xml_document &)> &prepare)
{
    XmlDocPtr dom = MakeXmlDoc();
    if (!XmlLoadXml(dom.get(), GenerateEstimate(shape))) {
        std::fprintf(stderr, "cannot load the generated estimate\n");
        return nullptr;
    }
    if (prepare)
        prepare(*dom);
    auto doc = std::make_unique<CVelmDoc>();
    doc->SetDom(dom);
    return doc;
}

bool CCalculatedEstimate::Load(const EstimateShape &shape)
{
    doc = LoadGeneratedEstimate(shape);
    if (!doc)
        return false;
    tree = std::make_unique<CDomEstimateTree>(*doc);
    calc.Attach(doc.get(), tree.get());
    calc.UpdateAllSubcontractors();
    calc.Calculate();
    doc->SetCalculator(&calc);
    return true;
}

double TopLevelTotal(const IEstimateTree &tree, CEstimateCalc &calc)
{
    double total = 0;
    // Top-level items without totals add nothing.
    for (TreeItem t = tree.GetChildItem(TVI_ROOT); t != kNoTreeItem; t = tree.GetNextSiblingItem(t))
        if (const CItemInfo *r = calc.GetItemTotals(t, CEstimateCalc::kPlainMode))
            total += r->m_pCalc->plainTotal.Total();
    return total;
}

TreeItem MiddleWorkItem(const IEstimateTree &tree)
{
    TreeItem category = tree.GetChildItem(TVI_ROOT);
    // At most 100 steps, stopping at the last sibling. With 40 categories the 40th is chosen.
    for (int i = 0; i < 100 && tree.GetNextSiblingItem(category); ++i)
        category = tree.GetNextSiblingItem(category);
    TreeItem work = tree.GetChildItem(category);
    for (int i = 0; i < 12 && tree.GetNextSiblingItem(work); ++i)
        work = tree.GetNextSiblingItem(work);
    return work;
}
