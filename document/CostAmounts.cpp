#include "document/CostAmounts.h"

#include "core/Crc32.h"
#include "core/Numbers.h"

#include <cfloat>
#include <cmath>

namespace {
double Pow10(int n)
{
    static constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    return n >= 0 && n < 16 ? kPow10[n] : std::pow(10.0, n);
}

QString FormatComponent(double value, bool fixed, int decimals, bool grouping)
{
    return fixed ? FormatFixed(value, decimals, grouping, 0) : FormatNumber(value, 10, false);
}
} // namespace

double RoundMoney(double value, int decimals)
{
    const double scale = Pow10(decimals);
    const double scaled = std::fabs(value) * scale;
    // Truncation is the floor of a positive number, and much cheaper.
    double whole = scaled < 9e15 ? double(static_cast<int64_t>(scaled)) : std::floor(scaled);
    // A product of two decimal amounts is off its decimal value by a few
    // units of the last place at most; within that, a half is a half.
    if (scaled - whole >= 0.5 - scaled * 8 * DBL_EPSILON)
        whole += 1;
    const double rounded = whole / scale;
    return (value < 0 ? -rounded : rounded) + 0.0;
}

void CCostAmounts::Round(bool decimalsGiven, int decimals)
{
    const int n = decimalsGiven ? decimals : 10;
    for (double &a : m_amounts)
        a = RoundMoney(a, n);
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

QString FormatAmountsTotal(const CCostAmounts &amounts, bool fixed, int decimals, bool grouping)
{
    return FormatComponent(amounts.Total(), fixed, decimals, grouping);
}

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
