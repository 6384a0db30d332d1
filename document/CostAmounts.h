#pragma once

#include "core/Numbers.h"

#include <QString>
#include <cstdint>
#include <optional>

// Components of CCostAmounts, by resource kind.
enum CostComponent : int {
    ccMaterials = 0, // kind 64
    ccLabour = 1,    // kind 32
    ccMachinery = 2, // kind 128
    ccOther = 3,     // kind 256 and every other kind
    ccFifth = 4,     // filled by no resource kind
};
inline constexpr int kCostComponents = 5;

// Component of a resource kind.
inline int CostComponentOfKind(int kind)
{
    switch (kind) {
    case 64:
        return ccMaterials;
    case 32:
        return ccLabour;
    case 128:
        return ccMachinery;
    default:
        return ccOther;
    }
}

// Money rounds by the one rule of RoundTo, so a shown amount and the same
// amount summed never differ by a cent.
inline double RoundMoney(double value, int decimals)
{
    return RoundTo(value, decimals);
}

// Money (or unit prices) split by resource kind.
struct CCostAmounts
{
    double m_amounts[kCostComponents] = {};

    double &operator[](int component) { return m_amounts[component]; }
    double operator[](int component) const { return m_amounts[component]; }

    void Clear() { SetAll(0.0); }
    void SetAll(double value)
    {
        for (double &a : m_amounts)
            a = value;
    }
    // Component 4 first, down to component 0.
    double Total() const { return m_amounts[4] + m_amounts[3] + m_amounts[2] + m_amounts[1] + m_amounts[0]; }
    void Copy(const CCostAmounts &other) { *this = other; }
    void Add(const CCostAmounts &other)
    {
        for (int i = 0; i < kCostComponents; ++i)
            m_amounts[i] += other.m_amounts[i];
    }
    // Divides every component; a divisor of 0 leaves the record as it is.
    void Divide(double divisor)
    {
        if (divisor == 0)
            return;
        for (double &a : m_amounts)
            a /= divisor;
    }
    // To n decimals, or to 10 when no decimals are given.
    void Round(bool decimalsGiven, int decimals);

    // With fixed set: exactly n decimals (FormatFixed); otherwise at most 10
    // decimals without grouping, n and grouping ignored.
    QString FormatMaterials(bool fixed, int decimals, bool grouping) const;
    QString FormatLabour(bool fixed, int decimals, bool grouping) const;
    QString FormatMachinery(bool fixed, int decimals, bool grouping) const;
    QString FormatOther(bool fixed, int decimals, bool grouping) const;
    // The fifth amount, which holds the VAT of a total line.
    QString FormatTotal(bool fixed, int decimals, bool grouping) const;

    bool operator==(const CCostAmounts &other) const = default;
};

QString FormatAmountsTotal(const CCostAmounts &amounts, bool fixed, int decimals, bool grouping);

// A resource (name and unit) or a subcontractor (name and kind of work),
// with the CRC-32 of the two texts as UTF-16. The key is what documents
// store (subcontractor ids); because the texts are joined without a
// separator, two different pairs can share it: where records are grouped,
// compare with SameAs.
class CResourceKey
{
public:
    CResourceKey() = default;
    CResourceKey(const QString &name, const QString &unit);

    // Replaces each text given, then recomputes the key.
    void Set(const std::optional<QString> &name, const std::optional<QString> &unit);
    // Copies texts and key as they are, without recomputing.
    CResourceKey &SetFrom(const CResourceKey &other);

    QString GetName() const { return m_strName; }
    QString GetUnit() const { return m_strUnit; }
    uint32_t GetKey() const { return m_nKey; }
    void ComputeKey();

    // The same key and the same texts.
    bool SameAs(const CResourceKey &other) const
    {
        return m_nKey == other.m_nKey && m_strName == other.m_strName && m_strUnit == other.m_strUnit;
    }
    bool IsEmpty() const { return m_strName.isEmpty() && m_strUnit.isEmpty(); }

private:
    uint32_t m_nKey = 0;
    QString m_strName;
    QString m_strUnit;
};

// CRC-32 of the texts joined, as little-endian UTF-16 code units; 0 for
// two empty texts.
uint32_t ResourceKeyOf(const QString &name, const QString &unit);
