#pragma once

#include <QString>
#include <QStringView>

// A number's text written in place, for the writers of many numbers (the
// cells of a large printout): no string is made unless one is asked for.
class CNumberText
{
public:
    QStringView View() const { return m_long.isNull() ? QStringView(m_chars, m_size) : QStringView(m_long); }
    operator QStringView() const { return View(); }
    QString ToString() const { return m_long.isNull() ? View().toString() : m_long; }
    bool isEmpty() const { return View().isEmpty(); }
    void clear()
    {
        m_size = 0;
        m_long = QString();
    }
    // Room for the text's size characters, which the caller writes.
    char16_t *Reserve(qsizetype size);

private:
    static constexpr qsizetype kCapacity = 48;
    char16_t m_chars[kCapacity];
    qsizetype m_size = 0;
    // A text longer than the room.
    QString m_long;
};
// FormatNumber and FormatFixed of Numbers.h, in place.
void FormatNumber(CNumberText &out, double value, int decimals, bool grouping = false);
void FormatFixed(CNumberText &out, double value, int decimals, bool grouping = false, int zeroMode = 0);
