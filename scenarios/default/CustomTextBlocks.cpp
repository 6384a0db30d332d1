// The document's custom texts at the fixed places of a report.
#include "scenarios/default/EstimateTableReport.h"

#include "core/DocumentKind.h"
#include "document/NodeInfo.h"
#include "document/VelmDoc.h"
#include "print/PrintTable.h"
#include "print/ReportInParam.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
// The style a text block gets when its element has no style_id attribute.
constexpr quint16 kDefaultTextStyle = 20000;
// Document types of the texts.
constexpr int kEveryDocument = 1;
// The type_id values matched in AddCustomTextBlocks: an element applies when its type_id is either
// kEveryDocument or the one of these chosen from the document kind.
constexpr int kEstimates = 10;
constexpr int kSummaryEstimates = 20;
constexpr int kObjectEstimates = 40;
constexpr int kTextTableKind = 0;

// One text to print.
struct CCustomTextBlock
{
    int id = 0;
    QString text;
    quint16 styleId = kDefaultTextStyle;
    int order = 0;
};

// Every print_custom_string of the document, in document order. The
// estimate's items hold none: their subtrees, most of a large document,
// are not walked.
void CollectTexts(pugi::xml_node node, std::vector<pugi::xml_node> &out)
{
    // Only element children count. An item element is neither collected nor descended into. Every
    // other element, a print_custom_string included, has its own children walked too.
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        const char *name = child.name();
        if (std::strcmp(name, "print_custom_string") == 0)
            out.push_back(child);
        else if (std::strcmp(name, "item") == 0)
            continue;
        CollectTexts(child, out);
    }
}
} // namespace

int CEstimateTableReport::AddCustomTextBlocks(int position)
{
    if (!pInParam)
        return 0;
    CVelmDoc *doc = Document();
    if (!doc || !doc->GetDom())
        return 1;
    // m_customTextDocumentType stays 0 until the first call, which sets it to 10, 20 or 40. The
    // walk and the kind lookup therefore run only once per report. For example, a dkMulti document
    // gets 20.
    if (!m_customTextDocumentType) {
        // One walk over the document serves the five places.
        const pugi::xml_node dom = *doc->GetDom();
        const DocumentKind kind = GetDocumentKind(dom);
        m_customTextDocumentType = kind == dkMulti    ? kSummaryEstimates
                                   : kind == dkObject ? kObjectEstimates
                                                      : kEstimates;
        CollectTexts(dom, m_customTexts);
    }
    std::vector<CCustomTextBlock> blocks;
    for (const pugi::xml_node element : m_customTexts) {
        const int type = ParseIntUtf8(element.attribute("type_id").value());
        // An element is skipped unless its position_id equals the requested place, its type is the
        // document's or kEveryDocument, and it has both id and text attributes.
        if (ParseIntUtf8(element.attribute("position_id").value()) != position ||
            (type != m_customTextDocumentType && type != kEveryDocument) || !element.attribute("id") ||
            !element.attribute("text"))
            continue;
        CCustomTextBlock block;
        block.id = ParseIntUtf8(element.attribute("id").value());
        block.text = QString::fromUtf8(element.attribute("text").value());
        // Without an order attribute the block keeps order 0, so it sorts before any positive
        // order.
        if (const pugi::xml_attribute order = element.attribute("order"))
            block.order = ParseIntUtf8(order.value());
        if (const pugi::xml_attribute style = element.attribute("style_id"))
            block.styleId = quint16(ParseIntUtf8(style.value()));
        blocks.push_back(block);
    }
    // The smallest order first; equal orders in document order.
    std::stable_sort(blocks.begin(), blocks.end(),
                     [](const CCustomTextBlock &a, const CCustomTextBlock &b) { return a.order < b.order; });
    // Each text table spans the page width, or 0 when the in-param has no page rect.
    const int width = pInParam->pPageRect ? pInParam->pPageRect->width() : 0;
    for (const CCustomTextBlock &block : blocks) {
        CPrintTable *table = AddTable(1, width, kTextTableKind);
        // The first table that cannot be added ends the loop. Later blocks are dropped, and the
        // result is still 1.
        if (!table)
            break;
        table->m_defaultStyle = block.styleId;
        table->AddRow()->SetCellText(0, block.text);
    }
    return 1;
}
