#include "records/AltSettings.h"

#include "core/XmlHelpers.h"
#include "platform/Profile.h"
#include "platform/Text.h"
#include "records/RecordXml.h"

#include <QStringList>

namespace {

// Flags are read as flags but stored as the integers they hold. The
// comparison choice belongs to a document, never to the user's defaults.
using Alt = CAltSettings;
constexpr unsigned kFlag = kFieldWrittenAsInt;
constexpr unsigned kDocumentFlag = kFieldWrittenAsInt | kFieldNotInProfile;
constexpr RecordField<Alt> kFields[] = {
    FlagField("clr_default", &Alt::clr_default, 1, kFlag),
    FlagField("clr_max", &Alt::clr_max, 1, kFlag),
    FlagField("clr_min", &Alt::clr_min, 1, kFlag),
    FlagField("min_max_indep_cat", &Alt::min_max_indep_cat, 0, kFlag),
    IntField("clr_default_clr", &Alt::clr_default_clr, 16711680),
    IntField("clr_min_clr", &Alt::clr_min_clr, 14742501),
    IntField("clr_min_clr_cat", &Alt::clr_min_clr_cat, 13226173),
    IntField("clr_max_clr", &Alt::clr_max_clr, 15133173),
    IntField("clr_max_clr_cat", &Alt::clr_max_clr_cat, 13616845),
    FlagField("compare", &Alt::compare, 0, kDocumentFlag),
    IntField("compare1", &Alt::compare1, 0, kFieldNotInProfile),
    IntField("compare2", &Alt::compare2, 0, kFieldNotInProfile),
    FlagField("compare_clr_neg", &Alt::compare_clr_neg, 1, kFlag),
    IntField("compare_clr_neg_clr", &Alt::compare_clr_neg_clr, 255),
    FlagField("compare_clr_diff_up", &Alt::compare_clr_diff_up, 0, kFlag),
    IntField("compare_clr_diff_up_clr", &Alt::compare_clr_diff_up_clr, 658120),
    IntField("compare_clr_diff_up_perc", &Alt::compare_clr_diff_up_perc, 10),
    FlagField("compare_clr_diff_down", &Alt::compare_clr_diff_down, 0, kFlag),
    IntField("compare_clr_diff_down_clr", &Alt::compare_clr_diff_down_clr, 658120),
    IntField("compare_clr_diff_down_perc", &Alt::compare_clr_diff_down_perc, 10),
    IntField("totals_mode", &Alt::totals_mode, 1),
};

// The per-offer maps: child element, and the attribute that holds the
// value (none for the hidden offers, whose value is always 1).
struct MapField
{
    const char *tag;
    const char *valueName;
    std::map<int, int> CAltSettings::*member;
};
const MapField kMaps[] = {
    {"alt_hidden", nullptr, &CAltSettings::hidden},
    {"alt_order", "order", &CAltSettings::order},
    {"alt_special", "special", &CAltSettings::special},
};

pugi::xml_node Element(pugi::xml_node document)
{
    return XmlSelectFirst(document, "data_file/general/alt_settings");
}

} // namespace

bool CAltSettings::Load(pugi::xml_node document)
{
    if (const pugi::xml_node e = Element(document)) {
        ReadFields(*this, kFields, e);
        for (const MapField &m : kMaps) {
            std::map<int, int> &map = this->*m.member;
            map.clear();
            for (pugi::xml_node child = e.child(m.tag); child; child = child.next_sibling(m.tag)) {
                QString id, value = QStringLiteral("1");
                if (!XmlGetAttr(child, "id", id) || (m.valueName && !XmlGetAttr(child, m.valueName, value)))
                    continue;
                map[LeadingInt(id)] = LeadingInt(value);
            }
        }
        return true;
    }
    ReadProfileFields(*this, kFields);
    return false;
}

bool CAltSettings::Save(pugi::xml_node document) const
{
    if (document) {
        // A document's settings go into the document, never into the
        // user's defaults: its element is made when missing.
        pugi::xml_node e = Element(document);
        if (!e)
            e = XmlCreateElement(XmlSelectFirst(document, "data_file/general"), "alt_settings", QString(), true, true);
        if (!e)
            return false;
        WriteFields(*this, kFields, e, true);
        for (const MapField &m : kMaps) {
            std::vector<const char *> names = {"id"};
            if (m.valueName)
                names.push_back(m.valueName);
            std::vector<QStringList> rows;
            for (const auto &[id, value] : this->*m.member) {
                QStringList row = {QString::number(id)};
                if (m.valueName)
                    row << QString::number(value);
                rows.push_back(row);
            }
            // Entries carry no order of their own: the same entries in
            // another order are no change.
            XmlReplaceChildren(e, m.tag, names, rows, false, true);
        }
        return true;
    }
    WriteProfileFields(*this, kFields);
    return false;
}
