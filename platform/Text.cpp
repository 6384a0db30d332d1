/*
 * Reads a leading decimal integer the way C's atoi does, but clamps the result to the int range
 * instead of overflowing; both overloads share one template over the character type.
 */
#include "platform/Text.h"

#include <climits>

namespace {
template <typename Ch> int LeadingIntImpl(const Ch *p, const Ch *end)
{
    while (p != end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f'))
        ++p;
    bool negative = false;
    if (p != end && (*p == '-' || *p == '+')) {
        negative = *p == '-';
        ++p;
    }
    long long v = 0;
    while (p != end && *p >= '0' && *p <= '9') {
        v = v * 10 + (*p - '0');
        // Capping at 2^31 keeps long digit runs from overflowing and still lets "-2147483648" come
        // out exact, while "99999999999" gives INT_MAX.
        if (v > 2147483648LL)
            v = 2147483648LL;
        ++p;
    }
    if (negative)
        v = -v;
    if (v > INT_MAX)
        v = INT_MAX;
    if (v < INT_MIN)
        v = INT_MIN;
    return static_cast<int>(v);
}
} // namespace

int LeadingInt(const QString &text)
{
    const char16_t *p = reinterpret_cast<const char16_t *>(text.utf16());
    return LeadingIntImpl(p, p + text.size());
}

int LeadingInt(const char *text)
{
    if (!text)
        return 0;
    const char *end = text;
    while (*end)
        ++end;
    return LeadingIntImpl(text, end);
}
