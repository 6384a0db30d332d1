/*
 * Maps an estimate's header between the first `document` element of an XML document and a
 * CDocumentHeader, together with its document variables. Load reads the plain fields through two
 * field tables, then the dates that the just-read unknown flags allow, then each party's block,
 * and finally the variables. Save writes in the same order. When saving, a party chosen by id is
 * fetched again through FetchContact, from the database table or the settings document, and its
 * block is rewritten, so the document carries the contact as the lists now hold it.
 */
#include "records/DocumentHeader.h"

#include "core/GlobalSettings.h"
#include "core/Language.h"
#include "core/Numbers.h"
#include "core/XmlHelpers.h"
#include "platform/AdoDatabase.h"
#include "platform/Text.h"
#include "records/RecordXml.h"

#include <type_traits>

namespace {

// Load, Save and the variable methods all find their element through this, so they address the
// same first `document` element below the resolved node. A node without one yields null, and each
// caller then skips its work on the element.
pugi::xml_node HeaderElement(pugi::xml_node document)
{
    return XmlSelectNode(XmlResolveNode(document), "//document");
}

// In write order: the dates come between the two tables. Texts read in the
// document's language; flags are set only by the exact text "1".
using Header = CDocumentHeader;
constexpr RecordField<Header> kHeaderFields[] = {
    LangTextField("nr", &Header::number),
    LangTextField("title", &Header::title),
    LangTextField("location", &Header::location),
    LangTextField("object", &Header::object),
    IntField("p_period", &Header::p_period),
    BoolField("p_subitems", &Header::p_subitems),
    BoolField("p_subitems_by_amount", &Header::p_subitems_by_amount),
    BoolField("p_enter_percentage", &Header::p_enter_percentage),
    BoolField("p_apply_on_mat_meh", &Header::p_apply_on_mat_meh),
    IntField("use_price_profiles", &Header::use_price_profiles),
    TextField("current_price_profiles_title", &Header::current_price_profiles_title),
    LangTextField("building", &Header::building),
    LangTextField("order", &Header::order),
    LangTextField("drawing_part", &Header::drawing_part),
    LangTextField("price_year", &Header::price_year),
    BoolField("cycle_time_unknown", &Header::cycle_time_unknown),
    BoolField("date_unknown", &Header::date_unknown),
};
// The parties as shown and as chosen from the contact lists.
constexpr RecordField<Header> kPartyFields[] = {
    LangTextField("comment", &Header::comment),        LangTextField("customer", &Header::customer_text),
    LangTextField("operator", &Header::operator_text), LangTextField("auditor", &Header::auditor_text),
    IntField("customer_id", &Header::customer_id),     IntField("operator_id", &Header::operator_id),
    IntField("auditor_id", &Header::auditor_id),
};

// Builds an attribute name from a base and a suffix; for example "day" and "_from" give
// "day_from".
QString Prefixed(const char *base, const char *suffix)
{
    return QLatin1String(base) + QLatin1String(suffix);
}

// The date of the day/month/year attributes with the suffix, when all three
// are there and not empty; midnight of that day.
void ReadDate(pugi::xml_node element, const char *suffix, QDateTime &member)
{
    QString day, month, year;
    const bool present = XmlGetAttr(element, Prefixed("day", suffix).toUtf8().constData(), day) &&
                         XmlGetAttr(element, Prefixed("month", suffix).toUtf8().constData(), month) &&
                         XmlGetAttr(element, Prefixed("year", suffix).toUtf8().constData(), year);
    // A partial date changes nothing, so the member keeps its earlier value; for a new header that
    // is the creation time.
    if (!present || day.isEmpty() || month.isEmpty() || year.isEmpty())
        return;
    // Each part is read as its leading integer, and the time of day is set to midnight.
    member = QDateTime(QDate(LeadingInt(year), LeadingInt(month), LeadingInt(day)), QTime(0, 0));
}

// Writes only the calendar day under the three suffixed names. The time is dropped, which matches
// the midnight that ReadDate restores.
void WriteDate(pugi::xml_node element, const char *suffix, const QDateTime &date)
{
    const QDate d = date.date();
    WriteIntAttr(element, Prefixed("day", suffix).toUtf8().constData(), d.day(), true);
    WriteIntAttr(element, Prefixed("month", suffix).toUtf8().constData(), d.month(), true);
    WriteIntAttr(element, Prefixed("year", suffix).toUtf8().constData(), d.year(), true);
}

// Removes all three parts, so a later Load finds the date absent and keeps the member as it is.
void RemoveDate(pugi::xml_node element, const char *suffix)
{
    for (const char *part : {"day", "month", "year"})
        XmlRemoveAttr(element, Prefixed(part, suffix).toUtf8().constData(), true);
}

// The contact list entry with this id: a row of the contact table when the
// contacts live in the database, else an element of the settings document.
template <typename Record> bool FetchContact(const char *table, const char *xpath, int contactId, Record &found)
{
    // The database path returns false when there is no connection or no matching row. The settings
    // path returns false when there is no settings document or no matching element.
    if (g_Settings.IsContactsInSql()) {
        CADODatabase *db = g_Settings.GetMainConnection();
        if (!db)
            return false;
        CADORecordset rs(db);
        // The table name is put into the query text, while the id is bound as a query parameter.
        const QString sql = QStringLiteral("SELECT * FROM dbo.[%1] WHERE [id]=?").arg(QLatin1String(table));
        if (!rs.Open(sql, CADORecordset::openQuery, {contactId}) || rs.IsEOF())
            return false;
        // Chosen at compile time: a company has Reset, which keeps its bank accounts, and a person
        // has Clear. The record is emptied only after the row is found, so a failed lookup leaves
        // it as it was passed in.
        if constexpr (std::is_same_v<Record, CCompanyInfo>)
            found.Reset();
        else
            found.Clear();
        // LoadFromRecordset reads no bank accounts, so a company found here keeps the accounts of
        // the record it was copied from.
        return found.LoadFromRecordset(&rs);
    }
    const XmlDocPtr settings = g_Settings.GetSettingsDom();
    if (!settings)
        return false;
    // The id is passed as the $id variable in text form; for id 7 the expression selects the entry
    // whose id attribute is 7.
    const pugi::xml_node entry = XmlSelectNode(*settings, xpath, {{"id", QString::number(contactId)}});
    if (!entry)
        return false;
    if constexpr (std::is_same_v<Record, CCompanyInfo>)
        found.Reset();
    else
        found.Clear();
    return found.Load(entry);
}

// The party's block: the first child of that name, others removed; a new
// one when there is none.
pugi::xml_node PartyBlock(pugi::xml_node element, const char *tag)
{
    // Extra blocks of the same name are removed, so the rewritten block is the only one that a
    // later Load reads.
    pugi::xml_node block = element.child(tag);
    if (block) {
        while (pugi::xml_node extra = block.next_sibling(tag))
            XmlRemoveChild(element, extra, true);
        return block;
    }
    return XmlCreateElement(element, tag, QString(), true, false);
}

} // namespace

CDocumentHeader::CDocumentHeader()
{
    // All three dates start at the current time; Load replaces only those present in the document.
    const QDateTime now = QDateTime::currentDateTime();
    date = date_to = date_from = now;
}

void CDocumentHeader::Load(pugi::xml_node document)
{
    const pugi::xml_node element = HeaderElement(document);
    if (element) {
        // The language is read first because the field reads below pick language-dependent texts
        // by it; -1 is used when the element has none.
        lcid = XmlGetLcid(element, -1);
        charset = GetLanguageCharset(lcid);

        ReadFields(*this, kHeaderFields, element, {.lcid = lcid});
        ReadFields(*this, kPartyFields, element, {.lcid = lcid});
        // The flags come from kHeaderFields read just above, so the fields must be read before the
        // dates.
        if (!date_unknown)
            ReadDate(element, "", date);
        if (!cycle_time_unknown) {
            ReadDate(element, "_from", date_from);
            ReadDate(element, "_to", date_to);
        }

        // A party whose block cannot be loaded counts as text only, and its record's name takes
        // the shown text, so callers can use the record in either case.
        customer_is_text = !customer_record.Load(element.child("customer"));
        if (customer_is_text)
            customer_record.name = customer_text;
        operator_is_text = !operator_record.Load(element.child("operator"));
        if (operator_is_text)
            operator_record.name = operator_text;
        auditor_is_text = !auditor_record.Load(element.child("auditor"));
        if (auditor_is_text)
            auditor_record.name = auditor_text;
    }
    // Runs even without a header element; in that case LoadVariables only empties the variables.
    LoadVariables(document);
}

void CDocumentHeader::Save(pugi::xml_node document)
{
    const pugi::xml_node element = HeaderElement(document);
    if (element) {
        XmlSetLcid(element, true);
        WriteFields(*this, kHeaderFields, element, true);
        // An unknown date has its attributes removed, so stale values cannot come back on the next
        // Load.
        if (date_unknown)
            RemoveDate(element, "");
        else
            WriteDate(element, "", date);
        if (cycle_time_unknown) {
            RemoveDate(element, "_from");
            RemoveDate(element, "_to");
        } else {
            WriteDate(element, "_from", date_from);
            WriteDate(element, "_to", date_to);
        }
        WriteFields(*this, kPartyFields, element, true);

        // Only parties chosen by id are refreshed; a text-only party's block is not touched here.
        if (!customer_is_text)
            SaveCustomer(element);
        if (!operator_is_text)
            SavePerson(element, "operator", operator_id, operator_record);
        if (!auditor_is_text)
            SavePerson(element, "auditor", auditor_id, auditor_record);
    }
    SaveVariables(document);
}

// A contact that cannot be fetched (no entry, no database) leaves the
// document's block and the record as they were: the last good copy stays.
void CDocumentHeader::SaveCustomer(pugi::xml_node element)
{
    CCompanyInfo found = customer_record;
    if (!FetchContact("tblCustomers", "//customers/customer[@id=number($id)]", customer_id, found))
        return;
    customer_record = found;
    // The single block is rewritten from the fresh copy, with the modified mark set.
    customer_record.Save(PartyBlock(element, "customer"), true);
}

void CDocumentHeader::SavePerson(pugi::xml_node element, const char *tag, int personId, CPerson &record)
{
    CPerson found = record;
    // Operator and auditor both come from the same employee table or operator list; only the tag
    // decides which block receives the copy.
    if (!FetchContact("tblEmployees", "//operators/operator[@id=number($id)]", personId, found))
        return;
    record = found;
    record.Save(PartyBlock(element, tag), true);
}

void CDocumentHeader::LoadVariables(pugi::xml_node document)
{
    // Cleared first, so variables that are absent from the document do not survive a reload.
    variables.clear();
    const pugi::xml_node element = HeaderElement(document);
    if (!element)
        return;
    for (pugi::xml_node child = element.child("global_variable"); child;
         child = child.next_sibling("global_variable")) {
        QString text;
        // An entry without an id is skipped.
        if (!XmlGetAttr(child, "id", text))
            continue;
        CDocVariable variable;
        variable.id = LeadingInt(text);
        // A missing value gives 1.0, the same as a new CDocVariable.
        variable.value = XmlGetAttr(child, "value", text) ? ParseNumberBstr(text) : 1.0;
        XmlGetAttr(child, "comment", variable.comment);
        // Keyed by id, so a later entry with the same id replaces an earlier one.
        variables[variable.id] = variable;
    }
}

void CDocumentHeader::SaveVariables(pugi::xml_node document) const
{
    const pugi::xml_node element = HeaderElement(document);
    if (!element)
        return;
    // The old entries go first, so variables removed from the map do not stay in the document.
    XmlRemoveAllSelected(element, "global_variable", false);
    // Written in ascending id order, which is the map's order; the id attribute comes from the map
    // key.
    for (const auto &[id, variable] : variables) {
        pugi::xml_node child = XmlCreateElement(element, "global_variable", QString(), false, true);
        // If a child cannot be created the loop stops, and the remaining variables are not
        // written.
        if (!child)
            return;
        WriteIntAttr(child, "id", id, false);
        XmlSetAttr(child, "value", FormatNumber(variable.value, 10), false);
        XmlSetAttr(child, "comment", variable.comment, false);
    }
}
