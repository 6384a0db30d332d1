#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <pugixml.hpp>
#include <variant>
#include <vector>

// Attribute readers and writers shared by the records. Readers change the
// member only when the attribute exists; writers go through XmlSetAttr, so
// an unchanged value is not written and marks nothing.

bool ReadTextAttr(pugi::xml_node node, const char *name, QString &member);
// Leading decimal integer, 0 for a text that is no number.
bool ReadIntAttr(pugi::xml_node node, const char *name, int &member);
// 1 exactly when the leading integer is 1, else 0.
bool ReadFlagAttr(pugi::xml_node node, const char *name, int &member);

bool WriteIntAttr(pugi::xml_node node, const char *name, int value, bool markModified);
// Any non-zero value is written as 1.
bool WriteFlagAttr(pugi::xml_node node, const char *name, int value, bool markModified);

// Whether the children `tag` of the parent hold exactly these rows: one
// row per child with the values of the named attributes. An absent
// attribute counts as an empty one. Unordered compares them as sets.
bool XmlChildrenMatch(pugi::xml_node parent, const char *tag, const std::vector<const char *> &names,
                      const std::vector<QStringList> &rows, bool ordered);
// Makes the children `tag` of the parent hold these rows; children that
// already hold them are left alone, so an unchanged list marks nothing.
void XmlReplaceChildren(pugi::xml_node parent, const char *tag, const std::vector<const char *> &names,
                        const std::vector<QStringList> &rows, bool ordered, bool markModified);

// ---------------------------------------------------------------------------
// Field tables: a record lists its members once, in write order, with the
// attribute that holds each one and, for the user's defaults, its name in
// the profile (section kLocalSettings). Reading keeps a member whose
// attribute is absent; the profile stores integers as they are held.

enum class FieldKind : unsigned char {
    Int,      // int: the leading decimal integer, 0 for a text that is no number
    Flag,     // int: 1 exactly when the leading integer is 1, else 0; written as 0 or 1
    Text,     // QString
    LangText, // QString, read in the record's language
    Bool,     // bool: set by the exact text "1" only; written as 0 or 1
    Number,   // double: either decimal point; written with up to 10 decimals
};

enum FieldOption : unsigned {
    kFieldProfileWhenMissing = 1, // a document without the attribute shows the profile's value
    kFieldNotInProfile = 2,       // documents only
    kFieldRemoveWhenEmpty = 4,    // an empty text removes the attribute
    kFieldWrittenAsInt = 8,       // a flag written as the integer it holds
};

// What a value missing from the profile leaves: the table's default, or
// the member as it was.
enum class ProfileMissing { TableDefault, KeepMember };

// Where a table is read or written: a suffix after every attribute and
// profile name (a report id, an item index), the language of LangText
// fields, and what a value missing from the profile leaves.
struct FieldScope
{
    QByteArray suffix = {};
    int lcid = -1;
    ProfileMissing missing = ProfileMissing::TableDefault;
};

template <class R> struct RecordField
{
    using Member = std::variant<int R::*, bool R::*, QString R::*, double R::*>;

    const char *attr;
    FieldKind kind;
    Member member;
    int defaultValue = 0; // Int, Flag, Number; texts start empty, Bool false
    unsigned options = 0;
    const char *profile = nullptr; // null: the attribute's name

    constexpr RecordField InProfileAs(const char *name) const
    {
        RecordField field = *this;
        field.profile = name;
        return field;
    }
};

template <class R>
constexpr RecordField<R> IntField(const char *attr, int R::*member, int def = 0, unsigned options = 0)
{
    return {attr, FieldKind::Int, member, def, options};
}
template <class R>
constexpr RecordField<R> FlagField(const char *attr, int R::*member, int def = 0, unsigned options = 0)
{
    return {attr, FieldKind::Flag, member, def, options};
}
template <class R> constexpr RecordField<R> TextField(const char *attr, QString R::*member, unsigned options = 0)
{
    return {attr, FieldKind::Text, member, 0, options};
}
template <class R> constexpr RecordField<R> LangTextField(const char *attr, QString R::*member)
{
    return {attr, FieldKind::LangText, member};
}
template <class R> constexpr RecordField<R> BoolField(const char *attr, bool R::*member)
{
    return {attr, FieldKind::Bool, member};
}
template <class R>
constexpr RecordField<R> NumberField(const char *attr, double R::*member, int def = 0, unsigned options = 0)
{
    return {attr, FieldKind::Number, member, def, options};
}

namespace RecordFieldsDetail {

struct Info
{
    const char *attr;
    const char *profile;
    FieldKind kind;
    int defaultValue;
    unsigned options;
};
using Ref = std::variant<int *, bool *, QString *, double *>;
using Value = std::variant<int, bool, QString, double>;

// TRUE when the attribute is there.
bool ReadXml(const Info &field, const Ref &member, pugi::xml_node node, const FieldScope &scope);
void ReadProfile(const Info &field, const Ref &member, const FieldScope &scope);
void Reset(const Info &field, const Ref &member);
void WriteXml(const Info &field, const Value &value, pugi::xml_node node, const FieldScope &scope, bool markModified);
void WriteProfile(const Info &field, const Value &value, const FieldScope &scope);
// The text WriteXml writes; never null.
QString Text(const Info &field, const Value &value);

template <class R> Info InfoOf(const RecordField<R> &field)
{
    return {field.attr, field.profile, field.kind, field.defaultValue, field.options};
}
template <class R> Ref RefOf(R &record, const RecordField<R> &field)
{
    return std::visit([&record](auto member) -> Ref { return &(record.*member); }, field.member);
}
// The value to write: the member's, or for an int member what the hook
// makes of it.
template <class R, class IntValue> Value ValueOf(const R &record, const RecordField<R> &field, IntValue &intValue)
{
    if (const auto *member = std::get_if<int R::*>(&field.member))
        return intValue(*member, record.*(*member));
    return std::visit([&record](auto member) -> Value { return record.*member; }, field.member);
}

struct KeepIntValue
{
    template <class M> int operator()(M, int value) const { return value; }
};

} // namespace RecordFieldsDetail

// The members at the table's defaults.
template <class R, class Rec, std::size_t N> void ResetFields(Rec &record, const RecordField<R> (&fields)[N])
{
    R &r = record;
    for (const RecordField<R> &f : fields)
        RecordFieldsDetail::Reset(RecordFieldsDetail::InfoOf(f), RecordFieldsDetail::RefOf(r, f));
}

// From the node's attributes. A field with kFieldProfileWhenMissing whose
// attribute is absent reads the profile.
template <class R, class Rec, std::size_t N>
void ReadFields(Rec &record, const RecordField<R> (&fields)[N], pugi::xml_node node, const FieldScope &scope = {})
{
    R &r = record;
    for (const RecordField<R> &f : fields) {
        const RecordFieldsDetail::Info info = RecordFieldsDetail::InfoOf(f);
        const RecordFieldsDetail::Ref ref = RecordFieldsDetail::RefOf(r, f);
        if (!RecordFieldsDetail::ReadXml(info, ref, node, scope) && (f.options & kFieldProfileWhenMissing))
            RecordFieldsDetail::ReadProfile(info, ref, scope);
    }
}

// From the profile; fields that are kFieldNotInProfile keep their values.
template <class R, class Rec, std::size_t N>
void ReadProfileFields(Rec &record, const RecordField<R> (&fields)[N], const FieldScope &scope = {})
{
    R &r = record;
    for (const RecordField<R> &f : fields)
        RecordFieldsDetail::ReadProfile(RecordFieldsDetail::InfoOf(f), RecordFieldsDetail::RefOf(r, f), scope);
}

// Into the node's attributes in table order. The hook, when given, is
// called as intValue(int R::*member, int value) and returns the integer
// to store.
template <class R, class Rec, std::size_t N, class IntValue = RecordFieldsDetail::KeepIntValue>
void WriteFields(const Rec &record, const RecordField<R> (&fields)[N], pugi::xml_node node, bool markModified,
                 const FieldScope &scope = {}, IntValue intValue = {})
{
    const R &r = record;
    for (const RecordField<R> &f : fields)
        RecordFieldsDetail::WriteXml(RecordFieldsDetail::InfoOf(f), RecordFieldsDetail::ValueOf(r, f, intValue), node,
                                     scope, markModified);
}

template <class R, class Rec, std::size_t N, class IntValue = RecordFieldsDetail::KeepIntValue>
void WriteProfileFields(const Rec &record, const RecordField<R> (&fields)[N], const FieldScope &scope = {},
                        IntValue intValue = {})
{
    const R &r = record;
    for (const RecordField<R> &f : fields)
        RecordFieldsDetail::WriteProfile(RecordFieldsDetail::InfoOf(f), RecordFieldsDetail::ValueOf(r, f, intValue),
                                         scope);
}

// The settings records' rule: the node's attributes, or the profile for a
// null node. Saving into a node marks the document on a change.
template <class R, class Rec, std::size_t N>
void LoadFields(Rec &record, const RecordField<R> (&fields)[N], pugi::xml_node node, const FieldScope &scope = {})
{
    if (node)
        ReadFields(record, fields, node, scope);
    else
        ReadProfileFields(record, fields, scope);
}

template <class R, class Rec, std::size_t N, class IntValue = RecordFieldsDetail::KeepIntValue>
void SaveFields(const Rec &record, const RecordField<R> (&fields)[N], pugi::xml_node node, const FieldScope &scope = {},
                IntValue intValue = {})
{
    if (node)
        WriteFields(record, fields, node, true, scope, intValue);
    else
        WriteProfileFields(record, fields, scope, intValue);
}

// Rows of child elements (one record per child): the attribute names and
// the texts that WriteFields would write, for XmlChildrenMatch.
template <class R, std::size_t N> std::vector<const char *> FieldAttrNames(const RecordField<R> (&fields)[N])
{
    std::vector<const char *> names;
    for (const RecordField<R> &f : fields)
        names.push_back(f.attr);
    return names;
}

template <class R, class Rec, std::size_t N>
QStringList FieldTexts(const Rec &record, const RecordField<R> (&fields)[N])
{
    const R &r = record;
    RecordFieldsDetail::KeepIntValue keep;
    QStringList texts;
    for (const RecordField<R> &f : fields)
        texts << RecordFieldsDetail::Text(RecordFieldsDetail::InfoOf(f), RecordFieldsDetail::ValueOf(r, f, keep));
    return texts;
}
