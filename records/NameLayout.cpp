#include "records/NameLayout.h"

#include "core/XmlHelpers.h"
#include "platform/Profile.h"
#include "records/RecordXml.h"

#include <algorithm>

namespace {

QByteArray AttrName(const char *base, int index)
{
    return QByteArray("lyt_name_item_") + base + '_' + QByteArray::number(index);
}

QString ProfileName(const char *base, int index)
{
    return QStringLiteral("opt_prn_") + QString::fromLatin1(AttrName(base, index));
}

} // namespace

CNameLayoutItem::CNameLayoutItem(int index) : index(index), active(index == 0 || index == 1 ? 1 : 0) {}

void CNameLayoutItem::Load(pugi::xml_node node)
{
    if (node) {
        ReadFlagAttr(node, AttrName("active", index).constData(), active);
        ReadIntAttr(node, AttrName("order", index).constData(), order);
        ReadTextAttr(node, AttrName("prefix", index).constData(), prefix);
        ReadTextAttr(node, AttrName("postfix", index).constData(), postfix);
        ReadIntAttr(node, AttrName("special", index).constData(), special);
        return;
    }
    active = GetProfileInt(kLocalSettings, ProfileName("active", index), index == 0 || index == 1 ? 1 : 0);
    order = GetProfileInt(kLocalSettings, ProfileName("order", index), -1);
    prefix = GetProfileString(kLocalSettings, ProfileName("prefix", index), QString());
    postfix = GetProfileString(kLocalSettings, ProfileName("postfix", index), QString());
    special = GetProfileInt(kLocalSettings, ProfileName("special", index), 0);
}

void CNameLayoutItem::Save(pugi::xml_node node) const
{
    if (node) {
        WriteFlagAttr(node, AttrName("active", index).constData(), active, true);
        WriteIntAttr(node, AttrName("order", index).constData(), order, true);
        XmlSetAttr(node, AttrName("prefix", index).constData(), prefix, true);
        XmlSetAttr(node, AttrName("postfix", index).constData(), postfix, true);
        WriteIntAttr(node, AttrName("special", index).constData(), special, true);
        return;
    }
    WriteProfileInt(kLocalSettings, ProfileName("active", index), active);
    WriteProfileInt(kLocalSettings, ProfileName("order", index), order);
    WriteProfileString(kLocalSettings, ProfileName("prefix", index), prefix);
    WriteProfileString(kLocalSettings, ProfileName("postfix", index), postfix);
    WriteProfileInt(kLocalSettings, ProfileName("special", index), special);
}

void CNameLayout::ClearNameLayout()
{
    items.clear();
}

void CNameLayout::NumberNameLayoutItems()
{
    // Start above the highest order present, so that a newly numbered item
    // never shares its position with an ordered one.
    int next = 0;
    for (const auto &item : items) {
        if (item && item->order >= 0)
            next = std::max(next, item->order + 1);
    }
    for (const auto &item : items) {
        if (item && item->order < 0)
            item->order = next++;
    }
}

void CNameLayout::LoadItems(pugi::xml_node node)
{
    ClearNameLayout();
    for (int i = 0; i < CNameLayoutItem::kCount; ++i) {
        auto item = std::make_unique<CNameLayoutItem>(i);
        item->Load(node);
        items.push_back(std::move(item));
    }
    NumberNameLayoutItems();
}

void CNameLayout::SaveItems(pugi::xml_node node) const
{
    for (const auto &item : items) {
        if (item)
            item->Save(node);
    }
}
