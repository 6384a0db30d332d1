// The estimate view: the recalculation after the document variables changed.

#include "view/VelmView.h"

#include "core/Language.h"
#include "document/NodeInfo.h"
#include "document/VelmDoc.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "view/treelist/TreeListItemsCtrl.h"

#include <cstring>
#include <set>

namespace {

// True when the attribute's text contains gv or GV anywhere. Mixed case such as Gv is not matched.
bool MentionsVariable(pugi::xml_node node, const char *attribute)
{
    const char *text = node.attribute(attribute).value();
    return std::strstr(text, "gv") || std::strstr(text, "GV");
}

} // namespace

// Recalculates each item whose own amount_ex, or whose cost records' count_ex or price_ex,
// mentions a variable, each item only once. The items that failed are listed by name in one
// message.
void CVelmView::RecalcVariableFormulas()
{
    CVelmDoc *doc = GetDocument();
    if (!doc || !doc->GetDom())
        return;
    std::vector<CItemInfo *> items;
    // The set keeps each item to a single entry, while items keeps the order in which they were
    // first found.
    std::set<CItemInfo *> collected;
    const auto collect = [&](CItemInfo *item) {
        if (item && collected.insert(item).second)
            items.push_back(item);
    };
    doc->GetNodeCache().ForEach([&](int, CNodeInfo *record) {
        if (record->m_bSubitem) {
            auto *subitem = static_cast<CSubitemInfo *>(record);
            // The owner of the cost record is collected, not the record itself. An owner that is
            // already collected skips both text checks.
            if (subitem->m_pOwner && !collected.count(subitem->m_pOwner) &&
                (MentionsVariable(subitem->m_node, "count_ex") || MentionsVariable(subitem->m_node, "price_ex")))
                collect(subitem->m_pOwner);
        } else if (MentionsVariable(record->m_node, "amount_ex")) {
            collect(static_cast<CItemInfo *>(record));
        }
    });

    std::vector<CItemInfo *> failed;
    for (CItemInfo *item : items) {
        if (!RecalcNode(item, true))
            failed.push_back(item);
    }
    if (!failed.empty()) {
        QString text = LoadString(kIdsVariableFormulasFailed);
        for (CItemInfo *item : failed) {
            QString name;
            // Failed items without a localized name stay unnamed in the message.
            if (XmlGetLocalizedName(item->m_node, name, false) && !name.isEmpty())
                text += QStringLiteral("\n  ") + name;
        }
        VelmMessageBox(text, MB_OK);
    }
    // All cached results in both modes are invalidated and the document is marked modified, even
    // when no item matched.
    m_calc.InvalidateAll(CEstimateCalc::kPlainMode);
    m_calc.InvalidateAll(CEstimateCalc::kBudgetMode);
    doc->MarkModified(1);
    RecalcItem();
    UpdateCostSummary();
    UpdateInfoList(4);
    if (GetTree())
        GetTree()->viewport()->update();
}
