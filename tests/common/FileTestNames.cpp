/*
 * Turns a file path into a gtest case name: the base name without its last extension, with each
 * character outside [A-Za-z0-9_] replaced by '_'; the index is used when nothing is left.
 */
#include "common/FileTestNames.h"

std::string FileTestName(const QString &path, size_t index)
{
    QString name = path.mid(qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // dot > 0 keeps a leading dot, so ".hidden" stays whole and becomes "_hidden".
    if (dot > 0)
        name.truncate(dot);
    std::string result;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        const bool plain = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_';
        result += plain ? char(u) : '_';
    }
    return result.empty() ? std::to_string(index) : result;
}
