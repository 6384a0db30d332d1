#pragma once

#include <QString>
#include <pugixml.hpp>

class CCatalogCursor;
class CDataSource;

// The two ways the four resource kinds are named: the bit of a record's
// `type` (32 labour, 64 materials, 128 machinery, 256 other) and the index
// 1 to 4 (materials, labour, machinery, other) of tables and columns.
// -1 for any other bit.
int SubitemTypeFromMask(int mask);
// 0xFFFF for any other index.
int SubitemMaskFromType(int index);

// Bits of `crypted`: which fields a provider stores enciphered. Only the
// provider component of the record's source turns them into plain values.
enum CryptedField { CryptedName = 1, CryptedCount = 2, CryptedPrice = 4 };

// Replaces the attribute's stored value by the plain one; TRUE when the
// attribute is absent or was replaced by a non-empty plain value.
bool ResolveCryptedAttr(CDataSource *source, pugi::xml_node element, const char *name);
// The enciphered fields of the mask on the element and, with subitems, on
// every subitem below it. A field that stays enciphered keeps its bit in
// `crypted`; the attribute goes once no bit is left.
bool ResolveCryptedFields(CDataSource *source, pugi::xml_node element, int mask, bool withSubitems);
// A value read from the cursor's current record made plain when the record
// marks that field enciphered; FALSE (and an empty value) when it cannot be.
bool GetCatalogFieldPlain(CCatalogCursor &cursor, int field, QString &value);
