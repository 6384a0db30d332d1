// Subcontractor assignment of CEstimateCalc: which subcontractor each
// item's money goes to, kept as keys in the item records.

#include "core/XmlHelpers.h"
#include "document/EstimateCalc.h"
#include "document/NodeInfo.h"
#include "document/VelmDoc.h"
#include "platform/AppServices.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"

#include <QByteArray>
#include <cstring>
#include <optional>

namespace {
// The kind of work a category lists for the subcontractor: its first
// subcontractor child of that name, when that one has a description.
bool FindDescription(pugi::xml_node category, const QString &name, QString &description)
{
    const QByteArray utf8 = name.toUtf8();
    for (pugi::xml_node c = category.child("subcontractor"); c; c = c.next_sibling("subcontractor")) {
        const pugi::xml_attribute n = c.attribute("name");
        if (!n || std::strcmp(n.value(), utf8.constData()) != 0)
            continue;
        const pugi::xml_attribute d = c.attribute("description");
        if (!d)
            return false;
        description = QString::fromUtf8(d.value());
        return true;
    }
    return false;
}

QString FormatName(const QString &format, const QString &name)
{
    QString text = format;
    const qsizetype at = text.indexOf(QLatin1String("%s"));
    if (at >= 0)
        text.replace(at, 2, name);
    return text;
}
} // namespace

bool CEstimateCalc::GetInheritedSubcontractor(TreeItem item, QString *text) const
{
    if (!m_bAttached || item == kNoTreeItem || item == TVI_ROOT)
        return false;
    for (TreeItem p = m_pTree->GetParentItem(item); p != kNoTreeItem; p = m_pTree->GetParentItem(p)) {
        const CItemInfo *record = ItemRecord(p);
        if (record && record->m_bSubcontractor) {
            if (text)
                *text = QLatin1Char('{') + record->m_strSubcontractor + QLatin1Char('}');
            return true;
        }
    }
    return false;
}

bool CEstimateCalc::ReadSubcontractor(TreeItem item, CResourceKey *key, bool walkUp) const
{
    if (!key || !ItemRecord(item))
        return false;
    for (TreeItem t = item; t != kNoTreeItem; t = m_pTree->GetParentItem(t)) {
        // Rows without a record are passed over.
        if (const CItemInfo *record = ItemRecord(t)) {
            if (key->GetName().isEmpty() && record->m_bSubcontractor)
                key->Set(record->m_strSubcontractor, std::nullopt);
            QString description;
            if (m_pTree->GetItemKind(t) == tikCategory &&
                FindDescription(record->m_node, key->GetName(), description)) {
                key->Set(std::nullopt, description);
                return true;
            }
        }
        if (!walkUp)
            return true;
    }
    return true;
}

bool CEstimateCalc::UpdateAllSubcontractors()
{
    if (!m_bAttached)
        return false;
    CWaitCursor wait(m_nBusy);
    PropagateSubcontractor(TVI_ROOT, nullptr);
    return true;
}

CResourceKey CEstimateCalc::HighestSubcontractorKey(TreeItem item, bool *found) const
{
    TreeItem highest = kNoTreeItem;
    for (TreeItem t = item; t != kNoTreeItem; t = m_pTree->GetParentItem(t)) {
        const CItemInfo *record = ItemRecord(t);
        if (record && record->m_bSubcontractor)
            highest = t;
    }
    CResourceKey key;
    *found = highest != kNoTreeItem && ReadSubcontractor(highest, &key, true);
    return key;
}

void CEstimateCalc::UpdateSubcontractors(TreeItem item)
{
    CItemInfo *record = ItemRecord(item);
    const int kind = record ? m_pTree->GetItemKind(item) : tikNone;
    if (kind != tikWork && kind != tikCategory)
        return;
    // Only a category's subtree may take long enough to show it.
    std::optional<CWaitCursor> wait;
    if (kind == tikCategory)
        wait.emplace(m_nBusy);
    // The collections group by the keys.
    DropCollectedUp(item);
    // The item ends up as a full update would leave it: under the highest
    // item with a subcontractor, everything takes that one's key.
    bool found = false;
    const CResourceKey key = HighestSubcontractorKey(item, &found);
    if (found) {
        SetSubtreeSubcontractor(item, &key, nullptr);
        return;
    }
    record->m_subcontractorKey = CResourceKey();
    if (kind == tikCategory)
        PropagateSubcontractor(item, nullptr);
}

void CEstimateCalc::PropagateSubcontractor(TreeItem item, const CResourceKey *key)
{
    if (!m_bAttached || item == kNoTreeItem)
        return;
    // The collections group by the keys.
    DropCollectedUp(item);
    // The key each row passes on to its children.
    WalkTreeBelow(*m_pTree, item, key, [&](TreeItem t, const CResourceKey *&passed) {
        const int kind = m_pTree->GetItemKind(t);
        CItemInfo *record = ItemRecord(t);
        if (!record) {
            // Skipped, but what lies below it is still reached.
            return kind == tikCategory ? TreeWalk::Descend : TreeWalk::Skip;
        }
        record->m_pCollected.reset();
        if (!record->m_bSubcontractor) {
            // Categories take the key too: one valued by its own prices
            // is grouped by it.
            if (kind == tikWork || kind == tikCategory)
                record->m_subcontractorKey = passed ? *passed : CResourceKey();
            if (kind != tikCategory)
                return TreeWalk::Skip;
            if (passed && passed->GetName().isEmpty())
                passed = nullptr;
            return TreeWalk::Descend;
        }
        CResourceKey k;
        if (ReadSubcontractor(t, &k, true))
            SetSubtreeSubcontractor(t, &k, nullptr);
        return TreeWalk::Skip;
    });
}

void CEstimateCalc::SetSubtreeSubcontractor(TreeItem item, const CResourceKey *key, const CResourceKey *match)
{
    if (!m_bAttached || !key || item == kNoTreeItem || item == TVI_ROOT)
        return;
    DropCollectedUp(item);
    const auto set = [&](TreeItem t) {
        const int kind = m_pTree->GetItemKind(t);
        if (CItemInfo *record = ItemRecord(t)) {
            record->m_pCollected.reset();
            if (!match)
                record->m_subcontractorKey.SetFrom(*key);
            else if (record->m_subcontractorKey.SameAs(*match))
                record->m_subcontractorKey.Set(std::nullopt, key->GetUnit());
        }
        return kind == tikCategory ? TreeWalk::Descend : TreeWalk::Skip;
    };
    if (set(item) == TreeWalk::Descend)
        WalkTreeBelow(*m_pTree, item, set);
}

void CEstimateCalc::RemoveSubcontractor(TreeItem item, CItemInfo *record)
{
    record->m_bSubcontractor = false;
    record->m_strSubcontractor.clear();
    const pugi::xml_node node = m_pDoc->GetItemById(record->m_nId);
    if (!node)
        return;
    XmlRemoveAttr(node, "subcontractor", true);
    if (m_pTree->GetItemKind(item) == tikCategory)
        XmlRemoveAllSelected(node, "subcontractor", true);
}

bool CEstimateCalc::ClearNestedSubcontractors(TreeItem item, bool clear)
{
    if (!m_bAttached || item == kNoTreeItem)
        return false;
    if (!clear) {
        // Whether any row below has a subcontractor of its own.
        bool found = false;
        WalkTreeBelow(*m_pTree, item, [&](TreeItem t) {
            const CItemInfo *record = ItemRecord(t);
            found = record && record->m_bSubcontractor;
            return found ? TreeWalk::Stop : TreeWalk::Descend;
        });
        return found;
    }
    // Cleared everywhere below; the answer is about the children.
    bool found = false;
    for (TreeItem c = m_pTree->GetChildItem(item); c != kNoTreeItem; c = m_pTree->GetNextSiblingItem(c))
        if (const CItemInfo *record = ItemRecord(c))
            found = found || record->m_bSubcontractor;
    WalkTreeBelow(*m_pTree, item, [&](TreeItem t) {
        if (CItemInfo *record = ItemRecord(t))
            RemoveSubcontractor(t, record);
        return TreeWalk::Descend;
    });
    return found;
}

void CEstimateCalc::CheckSubcontractors(TreeItem item, bool showMessage)
{
    CItemInfo *record = ItemRecord(item);
    if (!record)
        return;
    if (!record->m_bSubcontractor && !ClearNestedSubcontractors(item, false))
        return;
    // Without a subcontractor above, the item and those below keep theirs.
    if (!GetInheritedSubcontractor(item))
        return;
    if (showMessage) {
        const QString text = record->m_bSubcontractor
                                 ? FormatName(LoadString(kIdsItemSubcontractorIgnored), record->m_strSubcontractor)
                                 : LoadString(kIdsSubitemSubcontractorsIgnored);
        VelmMessageBox(text, MB_OK);
    }
    RemoveSubcontractor(item, record);
    ClearNestedSubcontractors(item, true);
}
