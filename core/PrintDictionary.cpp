/*
 * Loads the settings document's dictionary items and then its units into one flat list of entries,
 * each with a text per language slot. It also builds, for each slot, hash tables from text (and
 * from text plus type) to the earliest entry holding that text, so Translate finds the first match
 * without a scan. Load must run before Translate, and a reload rebuilds the tables.
 * CInterfaceLanguageScope saves and restores a file-wide language that Translate uses when no
 * source language is given.
 */
#include "core/PrintDictionary.h"

#include "core/XmlHelpers.h"
#include "platform/Profile.h"
#include "platform/Text.h"

CPrintDictionary thePrintDictionary;

namespace {

// Slot of a language in the index; -1 for a language the dictionary lacks.
int LanguageSlot(int lcid)
{
    // The slot fixes which of m_index's three tables and which of TextOf's texts a language uses;
    // any other code makes Translate return its input unchanged.
    switch (lcid) {
    case 1062:
        return 0;
    case 1033:
        return 1;
    case 1049:
        return 2;
    default:
        return -1;
    }
}

const QString &TextOf(const CPrintDictionary::Entry &entry, int slot)
{
    // Slot 0 and any unexpected slot both fall through to the first text.
    switch (slot) {
    case 1:
        return entry.text1033;
    case 2:
        return entry.text1049;
    default:
        return entry.text1062;
    }
}

QString AttrText(pugi::xml_node node, const char *name)
{
    // A missing attribute gives an empty text, which BuildIndex leaves out of every table.
    return QString::fromUtf8(node.attribute(name).value());
}

} // namespace

void CPrintDictionary::Load(pugi::xml_node settingsDom)
{
    // Cleared first so that a reload replaces the old entries rather than adding to them.
    m_entries.clear();
    if (settingsDom) {
        if (const pugi::xml_node dictionary = XmlSelectNode(settingsDom, "settings/dictionary")) {
            for (const pugi::xml_node item : dictionary.children("dic_item")) {
                const pugi::xml_attribute id = item.attribute("id");
                if (!id)
                    continue;
                m_entries.push_back({LeadingInt(id.value()), LeadingInt(item.attribute("type").value()),
                                     AttrText(item, "value_1062"), AttrText(item, "value_1033"),
                                     AttrText(item, "value_1049")});
            }
        }
        if (const pugi::xml_node units = XmlSelectNode(settingsDom, "settings/units")) {
            for (const pugi::xml_node unit : units.children("unit")) {
                const pugi::xml_attribute id = unit.attribute("id");
                if (!id)
                    continue;
                // Units get type 0, so a lookup with a nonzero type can never land on a unit.
                m_entries.push_back({LeadingInt(id.value()), 0, AttrText(unit, "name"), AttrText(unit, "name_1033"),
                                     AttrText(unit, "name_1049")});
            }
        }
    }
    // The tables store positions in m_entries, so they are rebuilt after every change to the
    // entries.
    BuildIndex();
}

void CPrintDictionary::BuildIndex()
{
    for (LanguageIndex &index : m_index) {
        index.first.clear();
        index.firstOfType.clear();
        index.first.reserve(static_cast<qsizetype>(m_entries.size()));
        index.firstOfType.reserve(static_cast<qsizetype>(m_entries.size()));
    }
    // Backwards, so that the earliest entry of equal texts is the one kept.
    for (int i = static_cast<int>(m_entries.size()) - 1; i >= 0; --i) {
        const Entry &entry = m_entries[static_cast<size_t>(i)];
        for (int slot = 0; slot < 3; ++slot) {
            const QString &text = TextOf(entry, slot);
            if (text.isEmpty())
                continue;
            // insert overwrites, so the last write wins: with "X" at entries 2 and 5, i=5 is
            // stored first and then i=2 replaces it, leaving entry 2.
            m_index[slot].first.insert(text, i);
            m_index[slot].firstOfType.insert(TypedKey{text, entry.type}, i);
        }
    }
}

namespace {
// The interface language of the innermost CInterfaceLanguageScope; -1 outside any.
int g_scopedInterfaceLcid = -1;

int InterfaceLcidSetting()
{
    // Read from the profile on each call; 1062 when the setting is absent.
    return GetProfileInt(QString::fromLatin1(kLocalSettings), QStringLiteral("opt_lcid_ui"), 1062);
}
} // namespace

CInterfaceLanguageScope::CInterfaceLanguageScope() : m_previous(g_scopedInterfaceLcid)
{
    // The setting is read once here, and the outer value is kept so that nested scopes unwind in
    // order.
    g_scopedInterfaceLcid = InterfaceLcidSetting();
}

CInterfaceLanguageScope::~CInterfaceLanguageScope()
{
    g_scopedInterfaceLcid = m_previous;
}

QString CPrintDictionary::Translate(const QString &text, int fromLcid, int toLcid, int type) const
{
    // A scope's language wins over a fresh read of the setting.
    if (fromLcid < 0)
        fromLcid = g_scopedInterfaceLcid >= 0 ? g_scopedInterfaceLcid : InterfaceLcidSetting();
    // An empty name has nothing to translate; it would otherwise match the
    // first entry that lacks a text in the source language.
    if (fromLcid == toLcid || text.isEmpty())
        return text;
    const int from = LanguageSlot(fromLcid);
    if (from < 0)
        return text;
    const LanguageIndex &index = m_index[from];
    int found = -1;
    // Type 0 uses the text-only table, so entries of every type compete and the earliest wins.
    if (type == 0) {
        const auto it = index.first.constFind(text);
        if (it != index.first.cend())
            found = it.value();
    } else {
        const auto it = index.firstOfType.constFind(TypedKey{text, type});
        if (it != index.firstOfType.cend())
            found = it.value();
    }
    const int to = LanguageSlot(toLcid);
    if (found < 0 || to < 0)
        return text;
    const QString &translated = TextOf(m_entries[static_cast<size_t>(found)], to);
    // An entry with no text in the target language leaves the input as it was, never blank.
    return translated.isEmpty() ? text : translated;
}
