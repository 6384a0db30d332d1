/*
 * Keeps usage counters as integer profile values named 'sys' plus a numeric key and increments
 * them one at a time. Builds a space-separated report: a header of installation facts, then every
 * non-zero counter, cut to a fixed length. Reset writes zeros and does not remove the values.
 */
#include "core/FeatureCounters.h"

#include "platform/Profile.h"

#include <QStringList>
#include <cstdint>

namespace {

constexpr qsizetype kMaxReportLength = 3000;
const QString kPrefix = QStringLiteral("sys");

QString Section()
{
    return QString::fromLatin1(kFeatureUseSection);
}

} // namespace

void CountFeatureUse(int code, int subCode)
{
    // The sub-code takes the upper 16 bits; the key wraps as a 32-bit value.
    std::uint32_t key = static_cast<std::uint32_t>(code);
    // Code 12 with sub-code 3 gives key 196620; a sub-code of 0 or below leaves the code alone,
    // and a key with bit 31 set is named as a negative number.
    if (subCode >= 1)
        key += static_cast<std::uint32_t>(subCode) * 65536u;
    const QString name = kPrefix + QString::number(static_cast<std::int32_t>(key));
    WriteProfileInt(Section(), name, GetProfileInt(Section(), name, 0) + 1);
}

QString BuildFeatureUseReport(const FeatureUseFacts &facts)
{
    QString report = QStringLiteral("%1:%2").arg(1808).arg(facts.uiLcid);
    if (facts.hasMainSource)
        report += QStringLiteral(" %1:%2").arg(1824).arg(facts.mainSourceMode);
    report += QStringLiteral(" %1:%2").arg(1840).arg(facts.netUserMode);
    const QString section = Section();
    for (const QString &name : GetProfileValueNames(section)) {
        if (!name.startsWith(kPrefix))
            continue;
        const int count = GetProfileInt(section, name, 0);
        // Zero counters, including reset ones, are left out of the report.
        if (count == 0)
            continue;
        report += QLatin1Char(' ') + QString(name).remove(kPrefix) + QLatin1Char(':') + QString::number(count);
    }
    // The cut can split the last entry.
    return report.left(kMaxReportLength);
}

void ResetFeatureUse()
{
    const QString section = Section();
    for (const QString &name : GetProfileValueNames(section)) {
        if (name.startsWith(kPrefix))
            WriteProfileInt(section, name, 0);
    }
}
