/*
 * Rounds and formats the five cost components and derives the resource key, a CRC-32 over the name
 * and unit texts fed as little-endian UTF-16 bytes. CResourceKey's constructor and Set recompute
 * that key from the texts each time, while SetFrom copies a key as it stands.
 */
#include "document/CostAmounts.h"

#include "core/Crc32.h"
#include "core/Numbers.h"

namespace {
// With fixed set, FormatFixed gets the caller's decimals and grouping; otherwise FormatNumber with
// 10 digits, so decimals and grouping have no effect.
QString FormatComponent(double value, bool fixed, int decimals, bool grouping)
{
    return fixed ? FormatFixed(value, decimals, grouping, 0) : FormatNumber(value, 10, false);
}
} // namespace

// Each of the five components is rounded on its own; no total is rounded.
void CCostAmounts::Round(bool decimalsGiven, int decimals)
{
    const int n = decimalsGiven ? decimals : 10;
    for (double &a : m_amounts)
        a = RoundTo(a, n);
}

QString CCostAmounts::FormatMaterials(bool fixed, int decimals, bool grouping) const
{
    return FormatComponent(m_amounts[ccMaterials], fixed, decimals, grouping);
}

QString CCostAmounts::FormatLabour(bool fixed, int decimals, bool grouping) const
{
    return FormatComponent(m_amounts[ccLabour], fixed, decimals, grouping);
}

QString CCostAmounts::FormatMachinery(bool fixed, int decimals, bool grouping) const
{
    return FormatComponent(m_amounts[ccMachinery], fixed, decimals, grouping);
}

QString CCostAmounts::FormatOther(bool fixed, int decimals, bool grouping) const
{
    return FormatComponent(m_amounts[ccOther], fixed, decimals, grouping);
}

QString CCostAmounts::FormatTotal(bool fixed, int decimals, bool grouping) const
{
    return FormatComponent(m_amounts[ccFifth], fixed, decimals, grouping);
}

// Formats the sum of all five components, unlike FormatTotal, which shows only the fifth.
QString FormatAmountsTotal(const CCostAmounts &amounts, bool fixed, int decimals, bool grouping)
{
    return FormatComponent(amounts.Total(), fixed, decimals, grouping);
}

// Name and unit are fed one after the other with no separator; the character U+0041 goes in as the
// bytes 0x41 then 0x00 on any host.
uint32_t ResourceKeyOf(const QString &name, const QString &unit)
{
    CCrc32 crc;
    crc.Init();
    // QString holds UTF-16 in host order; the key is defined over
    // little-endian code units.
    for (const QString *text : {&name, &unit}) {
        for (const QChar c : *text) {
            const char16_t u = c.unicode();
            const unsigned char bytes[2] = {static_cast<unsigned char>(u & 0xFF), static_cast<unsigned char>(u >> 8)};
            crc.Update(bytes, 2);
        }
    }
    return crc.Final();
}

CResourceKey::CResourceKey(const QString &name, const QString &unit) : m_strName(name), m_strUnit(unit)
{
    ComputeKey();
}

// A nullopt keeps that text as it was, yet the key is recomputed either way, which also brings a
// key copied in by SetFrom back in step with the texts.
void CResourceKey::Set(const std::optional<QString> &name, const std::optional<QString> &unit)
{
    if (name)
        m_strName = *name;
    if (unit)
        m_strUnit = *unit;
    ComputeKey();
}

CResourceKey &CResourceKey::SetFrom(const CResourceKey &other)
{
    m_nKey = other.m_nKey;
    m_strName = other.m_strName;
    m_strUnit = other.m_strUnit;
    return *this;
}

void CResourceKey::ComputeKey()
{
    m_nKey = ResourceKeyOf(m_strName, m_strUnit);
}
