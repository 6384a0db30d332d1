/*
 * Turns catalogue fields that a provider stores enciphered into plain values, both in XML elements
 * and in cursor records, and converts between the two numberings of resource kinds. Every decoding
 * goes through Decode, which asks the source's provider component and gives an empty result when
 * there is no source, no provider or a failed call. Callers read an empty plain value as failure.
 * The `crypted` attribute is a bit set of CryptedField values, and each pass rewrites it to hold
 * only the bits still enciphered.
 */
#include "core/CatalogFields.h"

#include "core/CatalogCursor.h"
#include "core/DataSource.h"
#include "core/XmlHelpers.h"
#include "platform/Text.h"

namespace {

// A failed call counts as no plain value.
QString Decode(CDataSource *source, const QString &stored)
{
    ICatalogProvider *provider = source ? source->GetProvider() : nullptr;
    QString plain;
    if (!provider || FAILED(provider->DecodeValue(stored, &plain)))
        return {};
    return plain;
}

int CryptedBits(pugi::xml_node node)
{
    return LeadingInt(node.attribute("crypted").value());
}

void StoreCryptedBits(pugi::xml_node node, int bits)
{
    // A zero set removes the attribute instead of writing "0", so an element with nothing left
    // enciphered carries no `crypted` at all.
    if (bits)
        XmlSetAttr(node, "crypted", QString::number(bits), true);
    else
        XmlRemoveAttr(node, "crypted", true);
}

constexpr struct
{
    int bit;
    const char *name;
} kFields[] = {{CryptedName, "name"}, {CryptedCount, "count"}, {CryptedPrice, "price"}};

} // namespace

int SubitemTypeFromMask(int mask)
{
    switch (mask) {
    case 64:
        return 1;
    case 32:
        return 2;
    case 128:
        return 3;
    case 256:
        return 4;
    default:
        return -1;
    }
}

int SubitemMaskFromType(int index)
{
    switch (index) {
    case 1:
        return 64;
    case 2:
        return 32;
    case 3:
        return 128;
    case 4:
        return 256;
    default:
        return 0xFFFF;
    }
}

bool ResolveCryptedAttr(CDataSource *source, pugi::xml_node element, const char *name)
{
    QString stored;
    if (!XmlGetAttr(element, name, stored))
        return true;
    // An empty plain value cannot be told apart from a failed decode, so it also counts as failure
    // and the stored value is left in place.
    const QString plain = Decode(source, stored);
    if (plain.isEmpty())
        return false;
    return XmlSetAttr(element, name, plain, true);
}

bool ResolveCryptedFields(CDataSource *source, pugi::xml_node element, int mask, bool withSubitems)
{
    if (!element)
        return false;
    // Example: crypted 5 (name and price) with mask 7. The name decodes, so left becomes 4. The
    // price fails, so result turns false and the attribute is rewritten as 4.
    const int crypted = CryptedBits(element);
    int left = crypted;
    bool result = true;
    // The name first; a field that fails stops the fields after it.
    for (const auto &f : kFields) {
        if (!result || !(mask & f.bit) || !(crypted & f.bit))
            continue;
        if (ResolveCryptedAttr(source, element, f.name))
            left &= ~f.bit;
        else
            result = false;
    }
    if (element.attribute("crypted"))
        StoreCryptedBits(element, left);
    if (!result || !withSubitems)
        return result;

    // Only the element's own subitems: the rest of the document is not ours.
    const pugi::xpath_node_set subitems = XmlSelectNodes(element, ".//subitem");
    for (const pugi::xpath_node &x : subitems) {
        // A failure inside one subitem still lets that subitem's other fields be tried; only the
        // subitems after it are skipped.
        if (!result)
            break;
        const pugi::xml_node subitem = x.node();
        const int bits = CryptedBits(subitem);
        int rest = bits;
        for (const auto &f : kFields) {
            if (!(mask & f.bit) || !(bits & f.bit))
                continue;
            if (ResolveCryptedAttr(source, subitem, f.name))
                rest &= ~f.bit;
            else
                result = false;
        }
        if (subitem.attribute("crypted"))
            StoreCryptedBits(subitem, rest);
    }
    return result;
}

bool GetCatalogFieldPlain(CCatalogCursor &cursor, int field, QString &value)
{
    QString crypted;
    if (!cursor.GetField("crypted", crypted) || (LeadingInt(crypted) & field) == 0)
        return true;
    // The decoded text replaces the caller's value in place. A record with no `crypted`, or one
    // without this field's bit, leaves the value as it was and counts as success.
    value = Decode(cursor.GetSource(), value);
    return !value.isEmpty();
}
