#include "core/Numbers.h"

#include "core/NumberText.h"

#include "platform/StringIds.h"
#include "platform/StringTable.h"

#include <QLocale>
#include <algorithm>
#include <cctype>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>

QString g_GroupSeparator;

namespace {
NumberLocale g_locale;

QChar Recognised(QChar c) { return (c == QLatin1Char('.') || c == QLatin1Char(',')) ? c : QChar(); }

// C-locale conversions: the process locale (which Qt sets from the
// environment) must not change how numbers are written.
QString ToChars(double value, std::chars_format format, int precision)
{
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, format, precision);
    if (r.ec != std::errc())
        return QStringLiteral("0");
    return QString::fromLatin1(buf, r.ptr - buf);
}

// '.'/',' exchange towards the given point.
void UsePoint(QString &text, QChar point)
{
    if (point == QLatin1Char('.'))
        text.replace(QLatin1Char(','), QLatin1Char('.'));
    else if (point == QLatin1Char(','))
        text.replace(QLatin1Char('.'), QLatin1Char(','));
}

// The Latin-1 text, grouped as Group groups it when asked.
void Grouped(CNumberText &out, const char *buf, qsizetype size, char point, bool grouping)
{
    const bool exponent = std::find_if(buf, buf + size, [](char c) { return c == 'e' || c == 'E'; }) != buf + size;
    if (!grouping || exponent || g_GroupSeparator.isEmpty()) {
        std::copy_n(buf, size, out.Reserve(size));
        return;
    }
    qsizetype end = size;
    for (qsizetype i = size; i > 0; --i)
        if (buf[i - 1] == point) {
            end = i - 1;
            break;
        }
    qsizetype begin = end;
    while (begin > 0 && buf[begin - 1] >= '0' && buf[begin - 1] <= '9')
        --begin;
    // A separator before every third digit from the point leftwards.
    const qsizetype groups = end - begin > 3 ? (end - begin - 1) / 3 : 0;
    const qsizetype separator = g_GroupSeparator.size();
    char16_t *o = out.Reserve(size + groups * separator);
    const auto *separatorChars = reinterpret_cast<const char16_t *>(g_GroupSeparator.utf16());
    for (qsizetype i = 0; i < size; ++i) {
        if (i > begin && i < end && (end - i) % 3 == 0) {
            std::copy_n(separatorChars, separator, o);
            o += separator;
        }
        *o++ = char16_t(uchar(buf[i]));
    }
}

double Pow10(int n)
{
    static constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    return n >= 0 && n < 16 ? kPow10[n] : std::pow(10.0, n);
}

// The digits of 00..99, two by two.
constexpr char16_t kDigitPairs[] = u"00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                   u"40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                   u"8081828384858687888990919293949596979899";

// A count of units of the last of `decimals` places as a fixed-point text,
// straight into its place: the minus, the digits, the point given, and
// grouped as Grouped groups.
void WriteUnits(CNumberText &out, std::uint64_t count, int decimals, bool negative, char16_t point, bool grouping)
{
    // The digits from the last, two at a time, and zeros before them up
    // to the one before the point.
    char16_t digits[24];
    char16_t *const end = digits + std::size(digits);
    char16_t *d = end;
    while (count >= 100) {
        const auto pair = unsigned(count % 100) * 2;
        count /= 100;
        *--d = kDigitPairs[pair + 1];
        *--d = kDigitPairs[pair];
    }
    if (count >= 10) {
        *--d = kDigitPairs[count * 2 + 1];
        *--d = kDigitPairs[count * 2];
    } else {
        *--d = char16_t(u'0' + count);
    }
    while (end - d <= decimals)
        *--d = u'0';
    const int whole = int(end - d) - decimals;
    const QStringView separator = grouping ? QStringView(g_GroupSeparator) : QStringView();
    const int groups = separator.isEmpty() || whole <= 3 ? 0 : (whole - 1) / 3;
    char16_t *o =
        out.Reserve((negative ? 1 : 0) + whole + groups * separator.size() + (decimals > 0 ? decimals + 1 : 0));
    if (negative)
        *o++ = u'-';
    // A separator before every third digit from the point leftwards.
    const int first = whole - 3 * groups;
    o = std::copy_n(d, first, o);
    d += first;
    for (int g = 0; g < groups; ++g, d += 3) {
        o = std::copy_n(separator.utf16(), separator.size(), o);
        o = std::copy_n(d, 3, o);
    }
    if (decimals > 0) {
        *o++ = point;
        std::copy_n(d, decimals, o);
    }
}
} // namespace

void SetNumberLocale(const NumberLocale &locale) { g_locale = locale; }

void SetNumberLocale(const QLocale &locale)
{
    NumberLocale l;
    const QString point = locale.decimalPoint();
    l.decimalPoint = point.isEmpty() ? QLatin1Char('.') : point[0];
    l.monetaryPoint = l.decimalPoint;
    g_locale = l;
}

NumberLocale CurrentNumberLocale() { return g_locale; }

void LoadGroupSeparator()
{
    g_GroupSeparator = LoadString(kIdsDigitGroupSeparator);
}

namespace {
// The value's size as a whole count of units of the last place (1/scale),
// rounded as RoundTo rounds.
double RoundedUnits(double value, double scale)
{
    const double scaled = std::fabs(value) * scale;
    // Truncation is the floor of a positive number, and much cheaper.
    double whole = scaled < 9e15 ? double(static_cast<int64_t>(scaled)) : std::floor(scaled);
    // A product of two decimal amounts is off its decimal value by a few
    // units of the last place at most; within that, a half is a half. The
    // allowance stays far below a half, so that near the end of the double's
    // precision a quarter does not round up.
    const double noise = std::min(scaled * 8 * DBL_EPSILON, 1.0 / 16);
    if (scaled - whole >= 0.5 - noise)
        whole += 1;
    return whole;
}
} // namespace

double RoundTo(double value, int decimals)
{
    const double scale = Pow10(decimals);
    const double rounded = RoundedUnits(value, scale) / scale;
    // + 0.0 turns a negative zero into zero, so it never prints as "-0".
    return (value < 0 ? -rounded : rounded) + 0.0;
}

char16_t *CNumberText::Reserve(qsizetype size)
{
    m_size = size;
    if (size <= kCapacity) {
        if (!m_long.isNull())
            m_long = QString();
        return m_chars;
    }
    m_long = QString(size, Qt::Uninitialized);
    return reinterpret_cast<char16_t *>(m_long.data());
}

void FormatNumber(CNumberText &out, double value, int decimals, bool grouping)
{
    const QChar point = Recognised(g_locale.decimalPoint);
    const double scaled = decimals >= 0 && decimals <= 15 ? std::fabs(value) * Pow10(decimals) : 0x1p60;
    if (scaled < 0x1p50) {
        // Below 2^50 the product is off the exact one by a sixteenth of a
        // unit at most: away from a half, its nearest whole count of units
        // is the exact value's, whose digits the conversion below writes.
        const double whole = std::floor(scaled);
        const double fraction = scaled - whole;
        if (std::fabs(fraction - 0.5) > 0.125) {
            auto count = static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
            const bool negative = value < 0 && count != 0;
            while (decimals > 0 && count % 10 == 0) {
                count /= 10;
                --decimals;
            }
            WriteUnits(out, count, decimals, negative, point.isNull() ? u'.' : point.unicode(), grouping);
            return;
        }
    }
    // Written in a buffer behind room for a sign.
    char buffer[401];
    char *const digits = buffer + 1;
    const bool general = decimals < 0;
    const auto r = general ? std::to_chars(digits, digits + 400, value, std::chars_format::general, 6)
                           : std::to_chars(digits, digits + 400, std::fabs(value), std::chars_format::fixed, decimals);
    qsizetype size = r.ec == std::errc() ? r.ptr - digits : 1;
    if (r.ec != std::errc())
        digits[0] = '0';
    char *text = digits;
    if (!general) {
        const bool allZero = std::none_of(digits, digits + size, [](char c) { return c >= '1' && c <= '9'; });
        if (value < 0 && !allZero) {
            text = buffer;
            text[0] = '-';
            ++size;
        }
    }
    if (!point.isNull())
        std::replace(text, text + size, '.', char(point.unicode()));
    const char p = point.isNull() ? '.' : char(point.unicode());
    if (std::find(text, text + size, p) != text + size && std::find(text, text + size, 'e') == text + size) {
        while (size > 1 && text[size - 1] == '0')
            --size;
        if (size > 0 && text[size - 1] == p)
            --size;
    }
    Grouped(out, text, size, p, grouping);
}

QString FormatNumber(double value, int decimals, bool grouping)
{
    CNumberText text;
    FormatNumber(text, value, decimals, grouping);
    return text.ToString();
}

void FormatFixed(CNumberText &out, double value, int decimals, bool grouping, int zeroMode)
{
    if (value == 0) {
        if (zeroMode == 1) {
            *out.Reserve(1) = u'0';
            return;
        }
        if (zeroMode >= 2 && zeroMode <= 4) {
            out.clear();
            return;
        }
    }
    if (decimals < 0)
        decimals = 0;
    const QChar point = Recognised(g_locale.monetaryPoint);
    const double units = decimals <= 15 ? RoundedUnits(value, Pow10(decimals)) : 0x1p60;
    if (units < 0x1p50) {
        // The rounded value is this count of units of its last place over
        // the place's power of ten, to within a quarter of a unit, so the
        // count's digits are what the exact conversion below writes, only
        // much sooner.
        WriteUnits(out, static_cast<std::uint64_t>(units), decimals, value < 0 && units != 0,
                   point.isNull() ? u'.' : point.unicode(), grouping);
        return;
    }
    const double rounded = RoundTo(value, decimals);
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, rounded, std::chars_format::fixed, decimals);
    qsizetype size = r.ec == std::errc() ? r.ptr - buf : 1;
    if (r.ec != std::errc())
        buf[0] = '0';
    const char from = point == QLatin1Char(',') ? '.' : ',';
    if (!point.isNull())
        std::replace(buf, buf + size, from, char(point.unicode()));
    Grouped(out, buf, size, point.isNull() ? '.' : char(point.unicode()), grouping);
}

QString FormatFixed(double value, int decimals, bool grouping, int zeroMode)
{
    if (value == 0) {
        if (zeroMode == 1)
            return QStringLiteral("0");
        if (zeroMode >= 2 && zeroMode <= 4)
            return QString(QLatin1String(""));
    }
    CNumberText text;
    FormatFixed(text, value, decimals, grouping, zeroMode);
    return text.ToString();
}

QString FormatPercent(double value)
{
    QString text = ToChars(RoundTo(value, 2), std::chars_format::fixed, 2) + QLatin1Char('%');
    UsePoint(text, Recognised(g_locale.decimalPoint));
    return text;
}

double ParseNumber(const QString &text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && (text[b] == QLatin1Char(' ') || text[b] == QLatin1Char('\t')))
        ++b;
    while (e > b && (text[e - 1] == QLatin1Char(' ') || text[e - 1] == QLatin1Char('\t')))
        --e;
    std::string s;
    s.reserve(size_t(e - b));
    for (qsizetype i = b; i < e; ++i) {
        const char16_t c = text[i].unicode();
        if (c == ',' || c == '.')
            s += '.';
        else if (c < 128)
            s += char(c);
        else
            return 0;
    }
    // Optional sign, digits with an optional point, optional exponent.
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    const size_t numberStart = i;
    size_t digits = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
        ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
            ++i, ++digits;
    }
    if (digits == 0)
        return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            ++j;
        size_t expDigits = 0;
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j])))
            ++j, ++expDigits;
        if (expDigits == 0)
            return 0;
        i = j;
    }
    if (i != s.size())
        return 0;
    double v = 0;
    const char *first = s.data() + numberStart;
    const auto r = std::from_chars(first, s.data() + s.size(), v);
    if (r.ec != std::errc() && r.ec != std::errc::result_out_of_range)
        return 0;
    if (s[0] == '-')
        v = -v;
    return v + 0.0;
}

double ParseNumberBstr(const QString &text) { return text.isNull() ? 0 : ParseNumber(text); }

QString VariantNumberText(double value)
{
    QString text = QString::number(value, 'g', 15);
    const QChar point = CurrentNumberLocale().decimalPoint;
    if (point != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), point);
    return text;
}
