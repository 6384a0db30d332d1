#include "records/RecordXml.h"

#include "core/XmlHelpers.h"
#include "platform/Text.h"

#include <algorithm>

bool ReadTextAttr(pugi::xml_node node, const char *name, QString &member)
{
    return XmlGetAttr(node, name, member);
}

bool ReadIntAttr(pugi::xml_node node, const char *name, int &member)
{
    QString text;
    if (!XmlGetAttr(node, name, text))
        return false;
    member = LeadingInt(text);
    return true;
}

bool ReadFlagAttr(pugi::xml_node node, const char *name, int &member)
{
    QString text;
    if (!XmlGetAttr(node, name, text))
        return false;
    member = LeadingInt(text) == 1 ? 1 : 0;
    return true;
}

bool WriteIntAttr(pugi::xml_node node, const char *name, int value, bool markModified)
{
    return XmlSetAttr(node, name, QString::number(value), markModified);
}

bool WriteFlagAttr(pugi::xml_node node, const char *name, int value, bool markModified)
{
    return XmlSetAttr(node, name, value ? QStringLiteral("1") : QStringLiteral("0"), markModified);
}

bool XmlChildrenMatch(pugi::xml_node parent, const char *tag, const std::vector<const char *> &names,
                      const std::vector<QStringList> &rows, bool ordered)
{
    std::vector<QStringList> present;
    for (pugi::xml_node child = parent.child(tag); child; child = child.next_sibling(tag)) {
        QStringList values;
        for (const char *name : names) {
            const pugi::xml_attribute a = child.attribute(name);
            values << (a ? QString::fromUtf8(a.value()) : QString());
        }
        present.push_back(values);
    }
    if (present.size() != rows.size())
        return false;
    const auto same = [](const QStringList &a, const QStringList &b) {
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i) {
            // An absent attribute never equals a written one, even an empty one.
            if (a[i].isNull() != b[i].isNull() || a[i] != b[i])
                return false;
        }
        return true;
    };
    if (ordered)
        return std::equal(present.begin(), present.end(), rows.begin(), same);
    std::vector<QStringList> wanted = rows;
    std::sort(present.begin(), present.end());
    std::sort(wanted.begin(), wanted.end());
    return std::equal(present.begin(), present.end(), wanted.begin(), same);
}

void XmlReplaceChildren(pugi::xml_node parent, const char *tag, const std::vector<const char *> &names,
                        const std::vector<QStringList> &rows, bool ordered, bool markModified)
{
    if (!parent || XmlChildrenMatch(parent, tag, names, rows, ordered))
        return;
    while (pugi::xml_node child = parent.child(tag)) {
        if (!XmlRemoveChild(parent, child, markModified))
            return;
    }
    for (const QStringList &row : rows) {
        pugi::xml_node element = XmlCreateElement(parent, tag, QString(), markModified, true);
        if (!element)
            return;
        for (size_t i = 0; i < names.size() && qsizetype(i) < row.size(); ++i)
            XmlSetAttr(element, names[i], row[qsizetype(i)], markModified);
    }
}
