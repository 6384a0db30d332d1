// The writing half of the catalogue cursor: adding, writing, moving and
// deleting records, and converting them to and from `item` elements.
#include "core/CatalogCursor.h"

#include "core/CatalogIndex.h"
#include "core/DataSource.h"
#include "core/Dates.h"
#include "core/GlobalSettings.h"
#include "core/LangModules.h"
#include "core/Language.h"
#include "core/Numbers.h"
#include "core/UniqueIds.h"
#include "core/XmlHelpers.h"
#include "platform/Text.h"
#include "platform/Transaction.h"

#include <QDate>
#include <QDateTime>
#include <QHash>

namespace {

const char *ElementOf(int kind)
{
    switch (kind) {
    case CatalogResourcesAny:
    case CatalogResources:
    case CatalogNormExpenses:
        return "subitem";
    case CatalogClassifier:
    case CatalogNorms:
    case CatalogOwnNorms:
        return "item";
    case CatalogPrices:
        return "price";
    case CatalogClxTypes:
        return "clx_type";
    default:
        return "";
    }
}

bool IsNormKind(int kind)
{
    return kind == CatalogNorms || kind == CatalogOwnNorms || kind == CatalogNormsAnyOwner;
}

bool IsResourceKind(int kind)
{
    return kind == CatalogResourcesAny || kind == CatalogResources || kind == CatalogClassifier;
}

// The attribute type maps by lower-case name: database engines may give
// column names in lower case.
const QHash<QString, QString> &CanonicalNames(const QHash<QString, int> &map)
{
    thread_local QHash<const void *, QHash<QString, QString>> cache;
    auto it = cache.find(&map);
    if (it == cache.end() || it->size() != map.size()) {
        QHash<QString, QString> names;
        for (auto a = map.cbegin(); a != map.cend(); ++a)
            names.insert(a.key().toLower(), a.key());
        it = cache.insert(&map, names);
    }
    return *it;
}

// Kinds whose parent_id names a record of the same table. A price's or a
// norm expense's parent lies in another table, so rows of its own table
// that carry its id as parent_id are not its children.
bool IsTreeKind(int kind)
{
    return IsResourceKind(kind) || IsNormKind(kind) || kind == CatalogClxTypes;
}

bool IsWithin(pugi::xml_node node, pugi::xml_node root)
{
    for (; node; node = node.parent()) {
        if (node == root)
            return true;
    }
    return false;
}

} // namespace

// Attributes the index does not key on are written directly. For an indexed one, the node's entry
// under the old value is taken out before the write and added back under the new value afterwards,
// so later lookups by id, name or code find the node by what it now holds.
bool CCatalogCursor::WriteAttr(const char *name, const QString &value)
{
    if (!m_node)
        return false;
    if (CCatalogIndex::KeyOf(name) < 0)
        return XmlSetAttr(m_node, name, value, false);
    CCatalogIndex *index = CatalogIndexIfCurrent(m_doc);
    if (index)
        index->RemoveKey(m_node, name);
    const bool ok = XmlSetAttr(m_node, name, value, false);
    if (index) {
        index->AddKey(m_node, name);
        CatalogIndexChanged(index, m_node);
    }
    return ok;
}

bool CCatalogCursor::RemoveAttr(const char *name)
{
    if (!m_node)
        return false;
    CCatalogIndex *index = CCatalogIndex::KeyOf(name) >= 0 ? CatalogIndexIfCurrent(m_doc) : nullptr;
    if (index)
        index->RemoveKey(m_node, name);
    const bool ok = XmlRemoveAttr(m_node, name, false);
    if (index) {
        index->AddKey(m_node, name);
        CatalogIndexChanged(index, m_node);
    }
    return ok;
}

// Entries of the list that lie in a subtree about to be freed are dropped,
// so that walking on never reaches them.
void CCatalogCursor::ForgetSubtree(pugi::xml_node root)
{
    // Slots are set to null rather than erased, so the list keeps its length and the positions of
    // the records after them do not move.
    for (pugi::xml_node &n : m_list) {
        if (n && IsWithin(n, root))
            n = pugi::xml_node();
    }
    if (IsWithin(m_node, root))
        m_node = pugi::xml_node();
}

bool CCatalogCursor::RemoveNode(pugi::xml_node node)
{
    // The parent is read before the checks, so a null node and the document root are both refused.
    // The index drops the subtree and the cursor forgets it before it is freed, so neither keeps a
    // handle into released nodes.
    const pugi::xml_node parent = node.parent();
    if (!node || !parent)
        return false;
    CCatalogIndex *index = CatalogIndexIfCurrent(m_doc);
    if (index)
        index->RemoveSubtree(node);
    ForgetSubtree(node);
    const bool ok = XmlRemoveChild(parent, node, false);
    CatalogIndexChanged(index, parent);
    return ok;
}

bool CCatalogCursor::WriteValue(const char *name, const QVariant &sqlValue, const QString &xmlText)
{
    // In SQL a write needs a current row and a column the table has. The date stamp follows only a
    // successful write, and a failed stamp makes the call fail even though the value itself was
    // written.
    if (!m_bOpen || !name)
        return false;
    bool ok = false;
    if (IsSql()) {
        // A column the table lacks is refused here, before the connection
        // notes it as a failure of the whole transaction.
        if (m_rs.IsEOF() || m_rs.IsBOF() || !m_rs.HasField(QLatin1String(name)))
            return false;
        ok = m_rs.SetFieldVariant(QLatin1String(name), sqlValue);
    } else {
        ok = WriteAttr(name, xmlText);
    }
    if (ok && m_bStampModified)
        return TouchModified();
    return ok;
}

bool CCatalogCursor::SetField(const char *name, const QString &value)
{
    // A null string goes to SQL as an empty string rather than NULL; XML gets the text as it is.
    return WriteValue(name, value.isNull() ? QVariant(QStringLiteral("")) : QVariant(value), value);
}

bool CCatalogCursor::SetFieldText(const char *name, const QString &value)
{
    return SetField(name, value);
}

bool CCatalogCursor::SetFieldInt(const char *name, int value)
{
    return WriteValue(name, value, QString::number(value));
}

bool CCatalogCursor::SetFieldDouble(const char *name, double value)
{
    // SQL stores the double itself; XML gets its text form from VariantNumberText.
    return WriteValue(name, value, VariantNumberText(value));
}

// Empties the column in SQL and removes the attribute in XML. Unlike the setters, it never stamps
// date_modified.
bool CCatalogCursor::ClearField(const char *name)
{
    if (!m_bOpen || !name)
        return false;
    if (IsSql()) {
        if (m_rs.IsEOF() || !m_rs.HasField(QLatin1String(name)))
            return false;
        return m_rs.SetFieldEmpty(QLatin1String(name));
    }
    return RemoveAttr(name);
}

bool CCatalogCursor::TouchModified()
{
    if (!m_bOpen)
        return false;
    // The flag is lowered for this method's own write, because WriteValue would otherwise call
    // TouchModified again without end. It is restored afterwards. SQL receives the current date
    // and time; XML receives today's day number as text.
    const bool stamp = m_bStampModified;
    m_bStampModified = false;
    bool ok;
    const QDateTime now = QDateTime::currentDateTime();
    if (IsSql())
        ok = WriteValue("date_modified", now, QString());
    else
        ok = WriteValue("date_modified", QVariant(), QString::number(DayNumber(now.date())));
    m_bStampModified = stamp;
    return ok;
}

bool CCatalogCursor::SetName(const QString &value, const char *field)
{
    // The plain field is written first, and only its failure fails the call; the results of the
    // variant writes below are ignored.
    if (!SetField(field, value))
        return false;
    const QByteArray base(field);
    // With language modules, the UI language's variant gets the same name, but only for English,
    // Russian or Latvian. Without modules, each of those three variants that can be read is
    // emptied, so none keeps a name that differs from the plain one.
    if (HasLanguageModules()) {
        const int lcid = m_pSource->Settings().GetUiLanguage();
        if (lcid == kLcidEnglish || lcid == kLcidRussian || lcid == kLcidLatvian)
            SetField(QByteArray(base + LangAttrSuffix(lcid).toLatin1()).constData(), value);
    } else {
        for (int lcid : {kLcidLatvian, kLcidEnglish, kLcidRussian}) {
            const QByteArray variant = base + LangAttrSuffix(lcid).toLatin1();
            QString old;
            if (GetField(variant.constData(), old))
                SetField(variant.constData(), QString(QLatin1String("")));
        }
    }
    return true;
}

void CCatalogCursor::Edit()
{
    if (m_bOpen && IsSql())
        m_rs.Edit();
}

bool CCatalogCursor::Update()
{
    if (!m_bOpen)
        return false;
    // XML writes take effect at once, so there is nothing to store.
    if (!IsSql())
        return true;
    // With no current row, the pending shift is dropped so that it cannot attach to a later
    // Update.
    if (m_rs.IsEOF() || m_rs.IsBOF()) {
        m_shift = {};
        return true;
    }
    if (!m_shift.active)
        return m_rs.Update();
    // The order shift that AddNew asked for and the new row go in together.
    const PendingShift shift = m_shift;
    m_shift = {};
    CTransaction transaction(Connection());
    // The shift runs before the insert. RunShift moves every order at or above first, so a new row
    // stored first with order = position would be shifted as well. For example, with position 2
    // the siblings 2 and 3 become 3 and 4, and then the new row takes 2. On failure the pending
    // row is cancelled and Finish receives false.
    const bool ok = transaction.IsOpen() && RunShift(shift) && m_rs.Update();
    if (!ok)
        m_rs.CancelUpdate();
    return transaction.Finish(ok);
}

bool CCatalogCursor::RunShift(const PendingShift &shift)
{
    const CatalogKindInfo *info = CatalogKindInfoOf(shift.kind);
    CADODatabase *db = Connection();
    if (!info || !info->table || !db)
        return false;
    // [order]>first-1 selects the orders at or above first. For example, with first 3 and delta
    // -1, the orders 3, 4 and 7 become 2, 3 and 6, and order 2 stays as it is.
    QString sql = QStringLiteral("UPDATE [") + QLatin1String(info->table) +
                  QStringLiteral("] SET [order]=[order]+? WHERE [order]>?");
    QVariantList params{shift.delta, shift.first - 1};
    // Classifier types are not limited by parent. Other kinds are limited either to the top level
    // (parent_id NULL) or to the given parent.
    if (shift.kind != CatalogClxTypes) {
        if (shift.topLevel) {
            sql += QStringLiteral(" AND [parent_id] IS NULL");
        } else {
            sql += QStringLiteral(" AND [parent_id]=?");
            params << shift.parentId;
        }
    }
    if (shift.kind == CatalogResources || shift.kind == CatalogClassifier || shift.kind == CatalogClxTypes) {
        // A type below 0x10000 selects non-auxiliary rows (subitem_aux 0 or NULL); any other type
        // selects auxiliary rows. Either way, type is compared with the low 16 bits. For example,
        // kAuxiliaryType|ResourceMaterials = 0x10040 selects type 64 with subitem_aux 1. A
        // negative type counts as auxiliary through the unsigned cast.
        sql += unsigned(shift.type) < 0x10000
                   ? QStringLiteral(" AND [type]=? AND ([subitem_aux]=0 OR [subitem_aux] IS NULL)")
                   : QStringLiteral(" AND [type]=? AND [subitem_aux]=1");
        params << (shift.type & 0xFFFF);
        if (shift.kind != CatalogClxTypes) {
            sql += QStringLiteral(" AND [category]=?");
            params << (shift.kind == CatalogClassifier ? 1 : 0);
        }
    }
    return db->Execute(sql, params);
}

bool CCatalogCursor::AddNew(int kind, int position)
{
    if (!m_bOpen || !m_pSource)
        return false;
    if (IsSql()) {
        // The parent id is read before any re-query, because Query below replaces the current
        // record. It is required unless the cursor came from a QueryContainer query, in which case
        // the new row goes to the top level. A price always needs one.
        QString parentId;
        if (m_nQueryMode != QueryContainer || kind == CatalogPrices) {
            if (!GetField("id", parentId) || parentId.isEmpty())
                return false;
        }
        // A different kind re-opens this cursor on that kind's top level with the current type, so
        // the new row is added among that kind's records.
        if (kind && kind != m_nKind && !Query(kind, QueryTopLevel, 0, m_nType))
            return false;
        if (!m_rs.AddNew())
            return false;
        bool ok = parentId.isEmpty() || SetFieldInt("parent_id", LeadingInt(parentId));
        if (ok && position >= 0) {
            // The shift runs with the insert, in Update.
            m_shift = {true, position, 1, m_nKind, parentId.isEmpty(), LeadingInt(parentId), m_nType};
            ok = SetFieldInt("order", position);
        }
        if (ok) {
            // A new row gets its kind's defaults: category 0 or 1 for resources and classifier
            // records, and the network user name for own norms.
            if (m_nKind == CatalogResources)
                ok = SetFieldInt("category", 0);
            else if (m_nKind == CatalogClassifier)
                ok = SetFieldInt("category", 1);
            else if (m_nKind == CatalogOwnNorms)
                ok = SetField("user", m_pSource->Settings().GetNetUserName());
        }
        // Any failed step discards both the new row and the pending shift.
        if (!ok) {
            m_shift = {};
            m_rs.CancelUpdate();
        }
        return ok;
    }

    // The new element becomes a child of the current element. After a QueryContainer query, that
    // element is the container itself, so the new element lands at the top level.
    const int effective = kind ? kind : m_nKind;
    const char *element = ElementOf(effective);
    if (!*element || !m_node)
        return false;
    // Siblings of the new kind at the position and after it are moved down one before the element
    // exists, so the new element is never counted in the shift.
    if (position >= 0) {
        CCatalogCursor siblings(m_pSource);
        if (!siblings.OpenChildren(*this, effective, m_nType) || !siblings.ShiftOrder(position, 1))
            return false;
    }
    CCatalogIndex *index = CatalogIndexIfCurrent(m_doc);
    const pugi::xml_node created = XmlCreateElement(m_node, element, QString(), false);
    if (!created)
        return false;
    if (index) {
        index->AddSubtree(created);
        CatalogIndexChanged(index, created);
    }
    // The cursor now stands on the new element, so the setters that follow write into it.
    m_node = created;
    if (position >= 0 && !WriteAttr("order", QString::number(position)))
        return false;
    return true;
}

bool CCatalogCursor::ShiftOrder(int first, int delta, int kind, bool topLevel, int parentId, int type)
{
    if (!m_pSource)
        return false;
    // In SQL the shift runs at once rather than waiting for Update as AddNew's does; it is only
    // atomic inside a transaction opened by the caller.
    if (IsSql()) {
        const int effective = kind ? kind : m_nKind;
        return RunShift({true, first, delta, effective, topLevel, parentId, type});
    }
    // In XML a nonzero kind re-queries this cursor on the siblings, meaning the top level or the
    // children of parentId, filtered by type. A kind of 0 shifts the current result from the
    // current position on.
    if (kind && !Query(kind, topLevel ? QueryTopLevel : QueryChildren, parentId, type))
        return false;
    if (!m_bOpen)
        return false;
    for (int pos = m_nPos; pos < m_nCount; ++pos) {
        const pugi::xml_node node = ListNodeAt(pos);
        const pugi::xml_attribute a = node ? node.attribute("order") : pugi::xml_attribute();
        bool isNumber = false;
        // Orders are trimmed and read as integers; a missing or non-numeric order is left alone.
        // For example, with first 2 and delta 1, the orders 1, 2, "x" and 5 become 1, 3, "x" and
        // 6.
        const int order = a ? QString::fromUtf8(a.value()).trimmed().toInt(&isNumber) : 0;
        if (isNumber && order >= first)
            XmlSetAttr(node, "order", QString::number(order + delta), false);
    }
    return true;
}

bool CCatalogCursor::DeleteSqlTree()
{
    QString id;
    if (!GetField("id", id))
        return false;
    // The delete is depth-first: each child's subtree goes before the child, and every child goes
    // before this record. Resource kinds query their children over CatalogResourcesAny, so
    // children of either category go along. Any failure stops the walk and returns false, and
    // DeleteRecord's transaction then ends unsuccessfully.
    if (IsTreeKind(m_nKind)) {
        CCatalogCursor children(m_pSource);
        if (!children.Query(IsResourceKind(m_nKind) ? CatalogResourcesAny : m_nKind, QueryChildren, LeadingInt(id)))
            return false;
        while (!children.IsEof()) {
            if (!children.DeleteSqlTree())
                return false;
            children.MoveNext();
        }
    }
    CADODatabase *db = Connection();
    // Norm expenses and resource prices are found by parent_id, and they are deleted before the
    // record row itself.
    if (IsNormKind(m_nKind) &&
        !db->Execute(QStringLiteral("DELETE FROM [tblNormsExpenses] WHERE [parent_id]=?"), {LeadingInt(id)}))
        return false;
    if (IsResourceKind(m_nKind) &&
        !db->Execute(QStringLiteral("DELETE FROM [tblExpensesPrices] WHERE [parent_id]=?"), {LeadingInt(id)}))
        return false;
    return m_rs.Delete();
}

bool CCatalogCursor::DeleteRecord()
{
    if (!m_bOpen)
        return false;
    // In XML, removing the element also frees everything below it.
    if (!IsSql())
        return RemoveNode(m_node);
    if (m_rs.IsEOF() || m_rs.IsBOF())
        return false;
    // In SQL the whole tree is deleted inside one transaction, and Finish receives the outcome.
    CTransaction transaction(Connection());
    return transaction.Finish(transaction.IsOpen() && DeleteSqlTree());
}

// The new parent exists and does not lie in the record's own subtree.
bool CCatalogCursor::IsAllowedSqlParent(int id, int newParentId)
{
    const CatalogKindInfo *info = CatalogKindInfoOf(m_nKind);
    if (!info || !info->table)
        return false;
    const QString sql =
        QStringLiteral("SELECT [parent_id] FROM [") + QLatin1String(info->table) + QStringLiteral("] WHERE [id]=?");
    // The walk goes upward from the new parent through parent_id. For example, moving 5 below 9,
    // whose parent is 5, leads from 9 to 5, which equals id, so the move is refused. A missing row
    // is also refused. A NULL parent_id means the top was reached, so the move is allowed.
    int current = newParentId;
    // Bounded, so that a loop already in the table cannot hang us.
    for (int depth = 0; depth < 100000; ++depth) {
        if (current == id)
            return false;
        CADORecordset rs(Connection());
        if (!rs.Open(sql, CADORecordset::openQuery, {current}) || rs.IsEOF())
            return false;
        if (rs.IsFieldNull(QStringLiteral("parent_id")))
            return true;
        rs.GetFieldValue(QStringLiteral("parent_id"), current);
    }
    // A walk that does not reach the top within the bound is refused.
    return false;
}

bool CCatalogCursor::MoveTo(int newParentId, bool toTopLevel, int ownerKind)
{
    if (!m_bOpen)
        return false;
    if (IsSql()) {
        QString id;
        if (m_rs.IsEOF() || m_rs.IsBOF() || !GetField("id", id))
            return false;
        // The check runs before the transaction opens. A move to the top level needs no check.
        if (!toTopLevel && !IsAllowedSqlParent(LeadingInt(id), newParentId))
            return false;
        CTransaction transaction(Connection());
        if (!transaction.IsOpen())
            return false;
        Edit();
        bool ok = toTopLevel ? ClearField("parent_id") : SetFieldInt("parent_id", newParentId);
        // With an owner kind, the subtree's user is set as well: the current user for own norms,
        // and cleared for any other nonzero owner kind. The row is stored by Update only when
        // every step succeeded; otherwise the edit is cancelled.
        if (ok && ownerKind) {
            const QString user = m_pSource->Settings().GetNetUserName();
            ok = SetUserOnSubtree(ownerKind == CatalogOwnNorms ? &user : nullptr);
        }
        if (ok)
            ok = Update();
        else
            m_rs.CancelUpdate();
        return transaction.Finish(ok);
    }

    // XmlMoveTarget has already refused a bad parent. The element is placed below the target
    // through XmlAppendNodeCopy, and the cursor follows the returned node. The index is told about
    // the target whether or not the call succeeded.
    const pugi::xml_node target = XmlMoveTarget(newParentId, toTopLevel, ownerKind);
    if (!target)
        return false;
    CCatalogIndex *index = CatalogIndexIfCurrent(m_doc);
    const pugi::xml_node moved = XmlAppendNodeCopy(m_node, target, true, false, true, false);
    CatalogIndexChanged(index, target);
    if (!moved)
        return false;
    m_node = moved;
    return true;
}

pugi::xml_node CCatalogCursor::XmlMoveTarget(int newParentId, bool toTopLevel, int ownerKind)
{
    // Only resources, classifier records, norms and own norms can be moved in XML.
    if (m_nKind != CatalogResources && m_nKind != CatalogClassifier && m_nKind != CatalogNorms &&
        m_nKind != CatalogOwnNorms)
        return {};
    if (!m_bOpen || !m_node)
        return {};
    // Norms go below norms of the kind they become; resources and sections
    // below sections.
    int parentKind = CatalogClassifier;
    // Resources and classifier records go below classifier records. Norms go below norms of the
    // kind named by ownerKind when it is norms or own norms, and below their own kind otherwise.
    // The top level is the container element of that kind.
    if (IsNormKind(m_nKind))
        parentKind = ownerKind == CatalogNorms || ownerKind == CatalogOwnNorms ? ownerKind : m_nKind;
    CCatalogCursor parent(m_pSource);
    const bool found =
        toTopLevel ? parent.Query(parentKind, QueryContainer) : parent.Query(parentKind, QueryById, newParentId);
    if (!found || !parent.GetCurrentNode())
        return {};
    // A parent inside the moved subtree is refused (the DOM would refuse it too).
    if (IsWithin(parent.GetCurrentNode(), m_node))
        return {};
    return parent.GetCurrentNode();
}

bool CCatalogCursor::MoveToPosition(int kind, int id, int newKind, bool toTopLevel, int newParentId, int position,
                                    bool fromTopLevel, int oldParentId)
{
    if (!m_pSource)
        return false;
    // Writes the record's order and stores it; it runs after the move.
    const auto store = [this](int order) {
        Edit();
        return SetFieldInt("order", order) && Update();
    };
    if (IsSql()) {
        CTransaction transaction(Connection());
        CCatalogCursor shift(m_pSource), close(m_pSource);
        QString order;
        // The steps run in this order: shift the new siblings from the position on, re-open the
        // record by id (replacing this cursor's query), read its order after the shift, move it,
        // store the position, and close the gap at that order among the old parent's children. For
        // example, a record with order 2 under A moved to position 0 under B: B's orders 0 and 1
        // become 1 and 2, the record takes parent B with order 0, and A's orders 3 and 4 become 2
        // and 3.
        bool ok = transaction.IsOpen() && shift.ShiftOrder(position, 1, newKind, toTopLevel, newParentId) &&
                  Query(kind, QueryById, id) && !IsEof() && GetField("order", order) &&
                  MoveTo(newParentId, toTopLevel, newKind) && store(position);
        ok = ok && close.ShiftOrder(LeadingInt(order), -1, kind, fromTopLevel, oldParentId);
        return transaction.Finish(ok);
    }

    if (!Query(kind, QueryById, id) || IsEof() || !m_node)
        return false;
    const pugi::xml_node from = m_node.parent();
    const pugi::xml_node target = XmlMoveTarget(newParentId, toTopLevel, newKind);
    if (!from || !target)
        return false;
    // The orders of both sibling lists as they were, for a step that fails
    // half way.
    struct SavedOrder
    {
        pugi::xml_node node;
        bool present;
        QString value;
    };
    std::vector<SavedOrder> saved;
    // from and target may be the same element. In that case each child is saved twice, with the
    // same values both times.
    for (const pugi::xml_node parent : {from, target})
        for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
            if (child.type() == pugi::node_element)
                saved.push_back({child, bool(child.attribute("order")), XmlAttr(child, "order")});
    CCatalogCursor shift(m_pSource), close(m_pSource);
    // Shifted first: a move within one parent counts the record among the
    // siblings at the position it was dragged to.
    bool ok = shift.ShiftOrder(position, 1, newKind, toTopLevel, newParentId);
    // The order is read after the shift, because closing the gap must use that value. For example,
    // with orders 0 to 3 under one parent and the record at 3 moved to position 1: the shift makes
    // the record 4 and turns 1 and 2 into 2 and 3, the record is then set to 1, and closing from 4
    // touches nothing, which leaves 0, 1, 2, 3.
    const int shiftedOrder = LeadingInt(XmlAttr(m_node, "order"));
    ok = ok && MoveTo(newParentId, toTopLevel, newKind) && store(position) &&
         close.ShiftOrder(shiftedOrder, -1, kind, fromTopLevel, oldParentId);
    if (ok)
        return true;
    // On failure, the element is put back under its old parent if it left, and then every saved
    // order is restored, or removed where none existed.
    if (m_node && m_node.parent() != from) {
        CCatalogIndex *index = CatalogIndexIfCurrent(m_doc);
        if (const pugi::xml_node back = XmlAppendNodeCopy(m_node, from, true, false, true, false))
            m_node = back;
        CatalogIndexChanged(index, from);
    }
    for (const SavedOrder &s : saved) {
        if (s.present)
            XmlSetAttr(s.node, "order", s.value, false);
        else
            XmlRemoveAttr(s.node, "order", false);
    }
    return false;
}

bool CCatalogCursor::SetUserOnSubtree(const QString *name)
{
    // This is SQL only. The current record's user is set here but stored only by the caller's
    // Update. Children are edited and stored here, recursively, with each level in its own
    // transaction.
    if (!m_bOpen || !IsSql())
        return false;
    const bool first = name ? SetField("user", *name) : ClearField("user");
    if (!first)
        return false;
    QString id;
    if (!GetField("id", id))
        return false;
    CTransaction transaction(Connection());
    bool ok = transaction.IsOpen();
    CCatalogCursor children(m_pSource);
    // Only tree kinds have children in their own table. A children query that fails counts as no
    // children.
    if (ok && IsTreeKind(m_nKind) && children.Query(m_nKind, QueryChildren, LeadingInt(id))) {
        while (ok && !children.IsEof()) {
            children.Edit();
            ok = children.SetUserOnSubtree(name) && children.Update();
            children.MoveNext();
        }
    }
    return transaction.Finish(ok);
}

void CCatalogCursor::CopyFields(pugi::xml_node element, bool subitemMap)
{
    // In XML, attributes are copied when their name is a key of the map, compared exactly. In SQL,
    // columns are matched ignoring case and written under the map's spelling.
    const QHash<QString, int> &map = subitemMap ? m_pSource->GetSubitemAttrTypes() : m_pSource->GetItemAttrTypes();
    if (!IsSql()) {
        for (pugi::xml_attribute a = m_node.first_attribute(); a; a = a.next_attribute()) {
            if (map.contains(QString::fromUtf8(a.name())))
                XmlSetAttr(element, a.name(), QString::fromUtf8(a.value()), false);
        }
        return;
    }
    const QHash<QString, QString> &names = CanonicalNames(map);
    for (int i = 0; i < m_rs.GetFieldCount(); ++i) {
        const auto it = names.constFind(m_rs.GetFieldName(i).toLower());
        if (it == names.cend())
            continue;
        QString value;
        if (GetField(it->toLatin1().constData(), value))
            XmlSetAttr(element, it->toLatin1().constData(), value, false);
    }
}

bool CCatalogCursor::FillItemXml(pugi::xml_node element)
{
    QString id;
    if (!GetField("id", id))
        return false;
    // The record's id is carried as id_db next to its mapped fields.
    XmlSetAttr(element, "id_db", id, false);
    CopyFields(element, false);

    // Only a norm has expenses, and only the kinds of a tree have children
    // of their own kind.
    CCatalogCursor children(m_pSource);
    // In SQL, expenses are read only for norms; in XML, opening expense children is tried for
    // every kind. Each expense becomes a subitem holding the fields of the subitem map.
    if ((IsNormKind(m_nKind) || !IsSql()) && children.OpenChildren(*this, CatalogNormExpenses, 0)) {
        for (; !children.IsEof(); children.MoveNext()) {
            const pugi::xml_node subitem = XmlCreateElement(element, "subitem", QString(), false);
            if (subitem)
                children.CopyFields(subitem, true);
        }
    }
    // Non-tree kinds stop here. Child records become nested item elements. A child that fails is
    // removed again so that no half-filled item stays, and the walk continues with its siblings.
    if (!IsTreeKind(m_nKind))
        return true;
    if (!children.OpenChildren(*this, m_nKind, 0))
        return false;
    for (; !children.IsEof(); children.MoveNext()) {
        pugi::xml_node item = element.append_child("item");
        if (item && !children.FillItemXml(item))
            element.remove_child(item);
    }
    return true;
}

bool CCatalogCursor::ToItemXml(pugi::xml_node &element, XmlDocPtr *holder)
{
    if (!m_bOpen || !m_pSource)
        return false;
    // With a null element, a new document with an item root is made. The holder keeps that
    // document alive because element points into it, so without a holder the call is refused.
    if (!element) {
        if (!holder)
            return false;
        XmlDocPtr document = XmlNewDocument();
        const pugi::xml_node item = document ? document->append_child("item") : pugi::xml_node();
        if (!item)
            return false;
        *holder = document;
        element = item;
    }
    return FillItemXml(element);
}

bool CCatalogCursor::StoreItemXml(pugi::xml_node element, int kind, pugi::xml_node *created)
{
    // A position of -1 shifts no orders. created receives the new element (null in SQL), so
    // FromItemXml can remove it again.
    if (!AddNew(kind, -1))
        return false;
    if (created)
        *created = m_node;
    const int effective = kind ? kind : m_nKind;
    const QHash<QString, int> &map =
        effective == CatalogNormExpenses ? m_pSource->GetSubitemAttrTypes() : m_pSource->GetItemAttrTypes();
    // Attributes are written by the type the map gives them. Unknown names and other types are
    // skipped, and the setters' results are not checked. Prices are rounded to two decimals before
    // they are stored.
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
        const auto it = map.constFind(QString::fromUtf8(a.name()));
        if (it == map.cend())
            continue;
        const QString value = QString::fromUtf8(a.value());
        switch (*it) {
        case CatalogFieldText:
            SetField(a.name(), value);
            break;
        case CatalogFieldInteger:
            SetFieldInt(a.name(), LeadingInt(value));
            break;
        case CatalogFieldQuantity:
            SetFieldDouble(a.name(), ParseNumberBstr(value));
            break;
        case CatalogFieldPrice:
            SetFieldDouble(a.name(), RoundTo(ParseNumberBstr(value), 2));
            break;
        default: // the new record keeps its own id
            break;
        }
    }
    if (!Update())
        return false;
    // An expense has no nested records.
    if (effective == CatalogNormExpenses)
        return true;
    CCatalogCursor second(m_pSource);
    // second re-opens the stored record before each child, because storing a child leaves second
    // standing on that child. Nested items become records below it, and subitems become its
    // expenses.
    for (pugi::xml_node child = element.child("item"); child; child = child.next_sibling("item")) {
        if (!second.OpenSameRecord(*this) || !second.StoreItemXml(child, 0, nullptr))
            return false;
    }
    for (pugi::xml_node child = element.child("subitem"); child; child = child.next_sibling("subitem")) {
        if (!second.OpenSameRecord(*this) || !second.StoreItemXml(child, CatalogNormExpenses, nullptr))
            return false;
    }
    return true;
}

bool CCatalogCursor::FromItemXml(pugi::xml_node element, int kind)
{
    if (!m_bOpen || !m_pSource || !element)
        return false;
    if (IsSql()) {
        // In SQL the whole tree is stored in one transaction, so any failure undoes all of it.
        CTransaction transaction(Connection());
        return transaction.Finish(transaction.IsOpen() && StoreItemXml(element, kind, nullptr));
    }
    // In XML there is no transaction. On failure, the top new element is removed with everything
    // below it, and the cursor goes back to the parent. If AddNew created nothing, created stays
    // null and nothing is removed.
    const pugi::xml_node parent = m_node;
    pugi::xml_node created;
    if (StoreItemXml(element, kind, &created))
        return true;
    if (created) {
        RemoveNode(created);
        m_node = parent;
    }
    return false;
}
