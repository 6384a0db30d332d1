#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

// The printed forms of a report's names and units, by their text in the
// document, its language and its kind: the print dictionary's translation
// is made once per distinct text. The texts are the document's own and are
// not copied, so the document must stay as it is while the cache is used;
// a report's build keeps it only while it runs. A report asks for every
// record's name and unit, mostly the same few, so a lookup hashes the text
// once and probes a small open table.
class CPrintedTextCache
{
public:
    // The entry of the text; a new one is a null string and sets made.
    QString &Find(const char *text, int lcid, int type, bool &made);
    void clear();
    std::size_t size() const { return m_values.size(); }

private:
    struct Slot
    {
        std::uint64_t hash = 0;
        const char *text = nullptr;
        std::size_t length = 0;
        int lcid = 0;
        int type = 0;
        QString *value = nullptr;
    };
    void Grow();

    std::vector<Slot> m_slots;
    // The entries' texts, where a reference stays while the cache grows.
    std::deque<QString> m_values;
};
