#include "records/AltSettings.h"

#include "core/XmlHelpers.h"
#include "platform/Profile.h"
#include "platform/Text.h"
#include "records/RecordXml.h"

#include <QStringList>

namespace {

struct Field
{
    const char *name;
    int CAltSettings::*member;
    int defaultValue;
    bool flag;
    bool inProfile;
};
const Field kFields[] = {
    {"clr_default", &CAltSettings::clr_default, 1, true, true},
    {"clr_max", &CAltSettings::clr_max, 1, true, true},
    {"clr_min", &CAltSettings::clr_min, 1, true, true},
    {"min_max_indep_cat", &CAltSettings::min_max_indep_cat, 0, true, true},
    {"clr_default_clr", &CAltSettings::clr_default_clr, 16711680, false, true},
    {"clr_min_clr", &CAltSettings::clr_min_clr, 14742501, false, true},
    {"clr_min_clr_cat", &CAltSettings::clr_min_clr_cat, 13226173, false, true},
    {"clr_max_clr", &CAltSettings::clr_max_clr, 15133173, false, true},
    {"clr_max_clr_cat", &CAltSettings::clr_max_clr_cat, 13616845, false, true},
    {"compare", &CAltSettings::compare, 0, true, false},
    {"compare1", &CAltSettings::compare1, 0, false, false},
    {"compare2", &CAltSettings::compare2, 0, false, false},
    {"compare_clr_neg", &CAltSettings::compare_clr_neg, 1, true, true},
    {"compare_clr_neg_clr", &CAltSettings::compare_clr_neg_clr, 255, false, true},
    {"compare_clr_diff_up", &CAltSettings::compare_clr_diff_up, 0, true, true},
    {"compare_clr_diff_up_clr", &CAltSettings::compare_clr_diff_up_clr, 658120, false, true},
    {"compare_clr_diff_up_perc", &CAltSettings::compare_clr_diff_up_perc, 10, false, true},
    {"compare_clr_diff_down", &CAltSettings::compare_clr_diff_down, 0, true, true},
    {"compare_clr_diff_down_clr", &CAltSettings::compare_clr_diff_down_clr, 658120, false, true},
    {"compare_clr_diff_down_perc", &CAltSettings::compare_clr_diff_down_perc, 10, false, true},
    {"totals_mode", &CAltSettings::totals_mode, 1, false, true},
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
        for (const Field &f : kFields) {
            if (f.flag)
                ReadFlagAttr(e, f.name, this->*f.member);
            else
                ReadIntAttr(e, f.name, this->*f.member);
        }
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
    for (const Field &f : kFields) {
        if (f.inProfile)
            this->*f.member = GetProfileInt(kLocalSettings, QLatin1String(f.name), f.defaultValue);
    }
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
        for (const Field &f : kFields)
            WriteIntAttr(e, f.name, this->*f.member, true);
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
    for (const Field &f : kFields) {
        if (f.inProfile)
            WriteProfileInt(kLocalSettings, QLatin1String(f.name), this->*f.member);
    }
    return false;
}
