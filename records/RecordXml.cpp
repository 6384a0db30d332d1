/*
 * Moves typed values between pugixml attributes, the local-settings profile and record members.
 * The free functions read and write int, flag and text attributes, and rewrite a group of same-tag
 * child elements only when their attribute rows differ. RecordFieldsDetail handles one field at a
 * time from its Info: the kind picks the alternative in Ref (a pointer to the member) or Value
 * (the value itself), the XML and profile names get the scope's suffix, and options skip the
 * profile, drop empty attributes or write flags as raw integers. Text is the formatter WriteXml
 * and WriteProfile share.
 */
#include "records/RecordXml.h"

#include "core/Language.h"
#include "core/Numbers.h"
#include "core/XmlHelpers.h"
#include "platform/Profile.h"
#include "platform/Text.h"

#include <algorithm>
#include <type_traits>

bool ReadTextAttr(pugi::xml_node node, const char *name, QString &member)
{
    return XmlGetAttr(node, name, member);
}

// Returns false and leaves member unchanged when the attribute is absent; otherwise stores the
// integer its text starts with.
bool ReadIntAttr(pugi::xml_node node, const char *name, int &member)
{
    QString text;
    if (!XmlGetAttr(node, name, text))
        return false;
    member = LeadingInt(text);
    return true;
}

// Only an exact 1 becomes 1; any other number, e.g. 2, stores 0.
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

// Any nonzero value is written as "1".
bool WriteFlagAttr(pugi::xml_node node, const char *name, int value, bool markModified)
{
    return XmlSetAttr(node, name, value ? QStringLiteral("1") : QStringLiteral("0"), markModified);
}

// Builds one row per child with the tag, holding the named attributes in order and absent ones as
// null, and requires the counts to agree. Unordered mode sorts both sides, so order is ignored but
// duplicates still count: rows {a},{b} match children b then a only when ordered is false.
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
    // QString counts a null text (an absent attribute) equal to an empty one.
    const auto same = [](const QStringList &a, const QStringList &b) { return a == b; };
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
    // An unchanged set returns early, so the document is not marked modified without reason.
    if (!parent || XmlChildrenMatch(parent, tag, names, rows, ordered))
        return;
    // Every existing child with the tag is removed first; a failed removal stops the whole
    // replacement.
    while (pugi::xml_node child = parent.child(tag)) {
        if (!XmlRemoveChild(parent, child, markModified))
            return;
    }
    for (const QStringList &row : rows) {
        pugi::xml_node element = XmlCreateElement(parent, tag, QString(), markModified, true);
        if (!element)
            return;
        // A row shorter than names leaves the remaining attributes absent, and row values beyond
        // names are ignored.
        for (size_t i = 0; i < names.size() && qsizetype(i) < row.size(); ++i)
            XmlSetAttr(element, names[i], row[qsizetype(i)], markModified);
    }
}

namespace RecordFieldsDetail {

namespace {

// The field's attribute plus the scope suffix, e.g. "width" with "_2" gives "width_2".
QByteArray AttrName(const Info &field, const FieldScope &scope)
{
    return QByteArray(field.attr) + scope.suffix;
}

// Uses the field's own profile name when it has one, else its XML attribute name, with the same
// suffix.
QString ProfileName(const Info &field, const FieldScope &scope)
{
    return QString::fromLatin1(QByteArray(field.profile ? field.profile : field.attr) + scope.suffix);
}

} // namespace

// Returns whether the attribute existed; when absent the member keeps its value. Bool is true only
// for the exact text "1", and LangText is read for scope.lcid.
bool ReadXml(const Info &field, const Ref &member, pugi::xml_node node, const FieldScope &scope)
{
    const QByteArray name = AttrName(field, scope);
    QString text;
    switch (field.kind) {
    case FieldKind::Int:
        return ReadIntAttr(node, name.constData(), *std::get<int *>(member));
    case FieldKind::Flag:
        return ReadFlagAttr(node, name.constData(), *std::get<int *>(member));
    case FieldKind::Text:
        return ReadTextAttr(node, name.constData(), *std::get<QString *>(member));
    case FieldKind::LangText:
        return XmlGetLangText(node, name.constData(), *std::get<QString *>(member), scope.lcid);
    case FieldKind::Bool:
        if (!XmlGetAttr(node, name.constData(), text))
            return false;
        *std::get<bool *>(member) = text == QLatin1String("1");
        return true;
    case FieldKind::Number:
        if (!XmlGetAttr(node, name.constData(), text))
            return false;
        *std::get<double *>(member) = ParseNumber(text);
        return true;
    }
    return false;
}

// With KeepMember the member's current value is the fallback for a missing profile entry;
// otherwise the field default, empty text or false is.
void ReadProfile(const Info &field, const Ref &member, const FieldScope &scope)
{
    if (field.options & kFieldNotInProfile)
        return;
    const QString section = QString::fromLatin1(kLocalSettings);
    const QString name = ProfileName(field, scope);
    const bool keep = scope.missing == ProfileMissing::KeepMember;
    switch (field.kind) {
    case FieldKind::Int:
    case FieldKind::Flag: {
        int &value = *std::get<int *>(member);
        value = GetProfileInt(section, name, keep ? value : field.defaultValue);
        break;
    }
    case FieldKind::Text:
    case FieldKind::LangText: {
        QString &value = *std::get<QString *>(member);
        value = GetProfileString(section, name, keep ? value : QString());
        break;
    }
    case FieldKind::Bool: {
        bool &value = *std::get<bool *>(member);
        // Any nonzero stored integer reads as true.
        value = GetProfileInt(section, name, keep && value ? 1 : 0) != 0;
        break;
    }
    case FieldKind::Number: {
        double &value = *std::get<double *>(member);
        // Numbers go through text: the fallback is formatted with 10 digits by FormatNumber, and
        // the stored or fallback string is parsed back.
        value = ParseNumber(GetProfileString(section, name, FormatNumber(keep ? value : field.defaultValue, 10)));
        break;
    }
    }
}

// QString members are cleared and bool members set false; every other alternative takes the
// field's default converted to its type.
void Reset(const Info &field, const Ref &member)
{
    std::visit(
        [&field](auto *value) {
            using T = std::remove_pointer_t<decltype(value)>;
            if constexpr (std::is_same_v<T, QString>)
                value->clear();
            else if constexpr (std::is_same_v<T, bool>)
                *value = false;
            else
                *value = T(field.defaultValue);
        },
        member);
}

QString Text(const Info &field, const Value &value)
{
    switch (field.kind) {
    case FieldKind::Int:
        return QString::number(std::get<int>(value));
    case FieldKind::Flag:
        // With kFieldWrittenAsInt a flag keeps its stored number, so 2 is written "2" rather than
        // "1".
        if (field.options & kFieldWrittenAsInt)
            return QString::number(std::get<int>(value));
        return std::get<int>(value) ? QStringLiteral("1") : QStringLiteral("0");
    case FieldKind::Bool:
        return std::get<bool>(value) ? QStringLiteral("1") : QStringLiteral("0");
    case FieldKind::Text:
    case FieldKind::LangText: {
        const QString &text = std::get<QString>(value);
        // A null text becomes an empty string.
        return text.isNull() ? QStringLiteral("") : text;
    }
    case FieldKind::Number:
        return FormatNumber(std::get<double>(value), 10);
    }
    return QStringLiteral("");
}

void WriteXml(const Info &field, const Value &value, pugi::xml_node node, const FieldScope &scope, bool markModified)
{
    const QByteArray name = AttrName(field, scope);
    // With kFieldRemoveWhenEmpty an empty formatted value deletes the attribute instead of writing
    // it empty.
    if ((field.options & kFieldRemoveWhenEmpty) && Text(field, value).isEmpty())
        XmlRemoveAttr(node, name.constData(), markModified);
    else
        XmlSetAttr(node, name.constData(), Text(field, value), markModified);
}

void WriteProfile(const Info &field, const Value &value, const FieldScope &scope)
{
    if (field.options & kFieldNotInProfile)
        return;
    const QString section = QString::fromLatin1(kLocalSettings);
    const QString name = ProfileName(field, scope);
    switch (field.kind) {
    case FieldKind::Int:
    case FieldKind::Flag:
        // Flags are written as their raw integer here, whatever kFieldWrittenAsInt says.
        WriteProfileInt(section, name, std::get<int>(value));
        break;
    case FieldKind::Bool:
        WriteProfileInt(section, name, std::get<bool>(value) ? 1 : 0);
        break;
    case FieldKind::Text:
    case FieldKind::LangText:
        WriteProfileString(section, name, std::get<QString>(value));
        break;
    case FieldKind::Number:
        // Numbers are stored as the same FormatNumber text the XML form uses.
        WriteProfileString(section, name, Text(field, value));
        break;
    }
}

} // namespace RecordFieldsDetail
