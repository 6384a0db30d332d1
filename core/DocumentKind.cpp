/*
 * Finds fixed places in a document's XML tree and reads document facts from them: the kind from
 * the root's type attribute, the general, print and income blocks, per-slot print layout
 * attributes, and the timed format flags of items. Layout calls on a null document fall back to
 * the settings DOM supplied through SetMainSettingsDomProvider. Until that provider is set, such
 * calls find no print element: Get keeps its defaults and Set writes nothing.
 */
#include "core/DocumentKind.h"

#include "core/Dates.h"
#include "core/UniqueIds.h"
#include "core/XmlHelpers.h"
#include "platform/Text.h"

#include <QByteArray>
#include <QString>
#include <cstring>

namespace {

// A function-local static exists before its first use, whatever the order of static
// initialisation; it stays empty until a provider is set.
std::function<XmlDocPtr()> &MainSettingsDomProvider()
{
    static std::function<XmlDocPtr()> provider;
    return provider;
}

// The general print element of the document, or of the settings when
// none is given; the DOM is kept alive by the holder.
pugi::xml_node PrintElement(pugi::xml_node document, XmlDocPtr &holder)
{
    // With no document, the provider's DOM is used; holder keeps that DOM alive, so the returned
    // node is valid only while the caller keeps holder in scope.
    if (!document) {
        if (MainSettingsDomProvider())
            holder = MainSettingsDomProvider()();
        // With no provider, or a provider that returns null, there is no print element.
        if (!holder)
            return {};
        document = *holder;
    }
    return GeneralPrintElement(document);
}

QByteArray SlotAttr(int slot, const char *what)
{
    // Slot 2 with 'scenario' gives 'layout_2_scenario'.
    return QByteArray("layout_") + QByteArray::number(slot) + '_' + what;
}

// The value is written only when the attribute exists, so a missing attribute leaves the caller's
// value as it was; GetPrintLayout relies on this for its defaults.
bool ReadInt(pugi::xml_node node, const char *name, int &value)
{
    QString text;
    if (!XmlGetAttr(node, name, text))
        return false;
    value = LeadingInt(text);
    return true;
}

} // namespace

DocumentKind GetDocumentKind(pugi::xml_node document)
{
    document = XmlResolveNode(document);
    if (!document)
        return dkUnknown;
    // The root element by name: a report asks this once per printout, and
    // compiling a query costs more than the look-up.
    const QString type = XmlAttr(document.root().child("data_file"), "type");
    // Compared without regard to case; any other or missing type gives dkUnknown.
    static const struct
    {
        const char *name;
        DocumentKind kind;
    } kinds[] = {
        {"standart", dkEstimate}, {"simple", dkSimple}, {"multi", dkMulti}, {"report", dkReport}, {"object", dkObject}};
    for (const auto &k : kinds) {
        if (type.compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0)
            return k.kind;
    }
    return dkUnknown;
}

pugi::xml_node GeneralElement(pugi::xml_node node)
{
    if (!node)
        return {};
    // The first element child of the document node is the root element, so declarations and
    // comments before it are skipped; only that root's own general child counts.
    for (pugi::xml_node root = node.root().first_child(); root; root = root.next_sibling())
        if (root.type() == pugi::node_element)
            return root.child("general");
    return {};
}

pugi::xml_node GeneralPrintElement(pugi::xml_node node)
{
    if (!node)
        return {};
    const pugi::xml_node root = node.root();
    pugi::xml_node general; // the outermost `general` around the node
    pugi::xml_node n = root.first_child();
    // Iterative depth-first walk in document order. It remembers the outermost general element it
    // enters and returns the first print element met inside it; a print element outside every
    // general is passed over.
    while (n) {
        if (n.type() == pugi::node_element) {
            if (general && std::strcmp(n.name(), "print") == 0)
                return n;
            if (!general && std::strcmp(n.name(), "general") == 0)
                general = n;
            if (n.first_child()) {
                n = n.first_child();
                continue;
            }
        }
        // Leave the node and every ancestor that has no next sibling.
        while (n != root) {
            // Climbing out of the remembered general clears it, so a later general can be entered
            // and searched.
            if (n == general)
                general = pugi::xml_node();
            if (n.next_sibling()) {
                n = n.next_sibling();
                break;
            }
            n = n.parent();
        }
        // The walk climbed back to the document node, so no print element lies below any general
        // element.
        if (n == root)
            return {};
    }
    return {};
}

pugi::xml_node IncomeElement(pugi::xml_node node)
{
    if (const pugi::xml_node income = GeneralElement(node).child("income"))
        return income;
    if (!node)
        return {};
    // This full-tree scan runs only when general/income is missing.
    return node.root().find_node(
        [](pugi::xml_node n) { return n.type() == pugi::node_element && std::strcmp(n.name(), "income") == 0; });
}

pugi::xml_node PlaceIncomeElement(pugi::xml_node node, bool create, bool markModified)
{
    if (const pugi::xml_node income = GeneralElement(node).child("income"))
        return income;
    if (!node)
        return {};
    pugi::xml_node root = node.root().first_child();
    while (root && root.type() != pugi::node_element)
        root = root.next_sibling();
    const pugi::xml_node stray = IncomeElement(node);
    // With no stray block and create false, nothing is written and null is returned.
    if (!root || (!stray && !create))
        return {};
    pugi::xml_node general = root.child("general");
    // A missing general block is created under the root element, and only when there is something
    // to place in it.
    if (!general)
        general = XmlCreateElement(root, "general", QString(), markModified, true);
    if (!general)
        return {};
    if (stray)
        return XmlAppendNodeCopy(stray, general, true, markModified, false, false);
    return XmlCreateElement(general, "income", QString(), markModified, true);
}

void SetMainSettingsDomProvider(std::function<XmlDocPtr()> provider)
{
    MainSettingsDomProvider() = std::move(provider);
}

void GetPrintLayout(pugi::xml_node document, int slot, int &scenario, int &profile)
{
    // Defaults are scenario 0, or 50 for summary and 51 for object documents, and profile 0; each
    // stored attribute overrides its own value.
    scenario = 0;
    profile = 0;
    // Summary and object estimates print through their own scenarios by default.
    const DocumentKind kind = GetDocumentKind(document);
    if (kind == dkMulti)
        scenario = 50;
    else if (kind == dkObject)
        scenario = 51;
    XmlDocPtr holder;
    const pugi::xml_node print = PrintElement(document, holder);
    if (!print)
        return;
    ReadInt(print, SlotAttr(slot, "scenario").constData(), scenario);
    ReadInt(print, SlotAttr(slot, "profile").constData(), profile);
}

void SetPrintLayout(pugi::xml_node document, int slot, int scenario, int profile, bool markModified)
{
    XmlDocPtr holder;
    const pugi::xml_node print = PrintElement(document, holder);
    // With no print element found, nothing is written; this function never creates a print block.
    if (!print)
        return;
    XmlSetAttr(print, SlotAttr(slot, "scenario").constData(), QString::number(scenario), markModified);
    XmlSetAttr(print, SlotAttr(slot, "profile").constData(), QString::number(profile), markModified);
}

int GetItemFormatFlags(pugi::xml_node item, bool useOnDate, const QDate &onDate)
{
    int format = 0;
    // An item without item_fmt has no flags.
    if (!ReadInt(item, "item_fmt", format))
        return 0;
    // Bits 0x40 and 0x80 are copied as stored; the timed bits come only from the checks below, and
    // every other bit is dropped.
    int flags = format & (iff40 | iff80);
    // Day numbers are whole and the reference day has begun, so a date of
    // the reference day itself counts as reached.
    const int reference = DayNumber(useOnDate ? onDate : QDate::currentDate());
    int isDate = 0, day = 0;
    // The flag stays only when the on-date is given as a date and lies after the reference day:
    // against reference 40000, a stored 40001 keeps it and 40000 drops it.
    if (format & iffNotOnYet) {
        if (ReadInt(item, "item_fmt_tim_on_is_date", isDate) && isDate == 1 &&
            ReadInt(item, "item_fmt_tim_on_date", day) && day > reference)
            flags |= iffNotOnYet;
    }
    // The flag drops only when an off-date is given as a date and is still ahead: against
    // reference 40000, a stored 40001 clears it and 40000 keeps it.
    if (format & iffSwitchedOff) {
        // Switched off without a date: off for good.
        if (!ReadInt(item, "item_fmt_tim_off_is_date", isDate) || isDate != 1 ||
            !ReadInt(item, "item_fmt_tim_off_date", day) || day <= reference)
            flags |= iffSwitchedOff;
    }
    return flags;
}

int SumDecimals(int precisionMode)
{
    return precisionMode == 1 ? 4 : 2;
}
