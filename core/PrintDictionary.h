#pragma once

#include <QHash>
#include <QString>
#include <pugixml.hpp>
#include <vector>

// The word list of the program settings document that turns names and unit
// names into the print language: dictionary items first, then units, in
// document order. The first entry whose text in the source language equals
// the input decides the result.
class CPrintDictionary
{
public:
    struct Entry
    {
        int id = 0;
        // Units always carry type 0.
        int type = 0;
        QString text1062;
        QString text1033;
        QString text1049;
    };

    // Reads "settings/dictionary" and "settings/units" of the settings
    // document; a null document leaves the dictionary empty.
    void Load(pugi::xml_node settingsDom);
    // A negative from language stands for the interface language setting.
    // Type 0 considers every entry; any other type only entries of that type.
    QString Translate(const QString &text, int fromLcid, int toLcid, int type) const;

private:
    // Per source language: the first entry with a given text, and the first
    // with a given text and type. Together they keep the first-match rule
    // without walking the entries.
    struct TypedKey
    {
        QString text;
        int type;
        bool operator==(const TypedKey &other) const = default;
        friend size_t qHash(const TypedKey &key, size_t seed = 0) noexcept
        {
            return qHashMulti(seed, key.text, key.type);
        }
    };
    struct LanguageIndex
    {
        QHash<QString, int> first;
        QHash<TypedKey, int> firstOfType;
    };

    void BuildIndex();

    std::vector<Entry> m_entries;
    LanguageIndex m_index[3];
};

extern CPrintDictionary thePrintDictionary;

// While one lives, a text of no stated language is taken as written in the
// interface language read when it was made, not read again at every call:
// a report translates every name of an estimate. Scopes nest.
class CInterfaceLanguageScope
{
public:
    CInterfaceLanguageScope();
    ~CInterfaceLanguageScope();
    CInterfaceLanguageScope(const CInterfaceLanguageScope &) = delete;
    CInterfaceLanguageScope &operator=(const CInterfaceLanguageScope &) = delete;

private:
    int m_previous;
};
