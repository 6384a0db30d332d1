// The user's defaults in a document freshly copied from its template.

#include "core/DocumentKind.h"
#include "core/GlobalSettings.h"
#include "core/Numbers.h"
#include "core/XmlHelpers.h"
#include "document/IncomeLines.h"
#include "document/LoadSteps.h"
#include "document/VelmDoc.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "platform/Text.h"
#include "records/CompanyInfo.h"
#include "records/DocumentHeader.h"
#include "records/PageSetup.h"
#include "records/PrintSettings.h"

#include <QDate>
#include <cstring>

namespace {

bool HasText(pugi::xml_node node, const char *name)
{
    const pugi::xml_attribute a = node.attribute(name);
    return a && *a.value();
}

// Today in the three attributes of a date, when any of them is missing.
bool FillDateWhenIncomplete(pugi::xml_node node, const char *day, const char *month, const char *year)
{
    if (HasText(node, day) && HasText(node, month) && HasText(node, year))
        return true;
    const QDate today = QDate::currentDate();
    bool ok = XmlSetAttr(node, day, QString::number(today.day()), false);
    ok = XmlSetAttr(node, month, QString::number(today.month()), false) && ok;
    return XmlSetAttr(node, year, QString::number(today.year()), false) && ok;
}

bool FillDatesAndStamps(pugi::xml_node header)
{
    bool ok = FillDateWhenIncomplete(header, "day", "month", "year");
    ok = XmlSetAttr(header, "doc_created", FormatNumber(OleDateNow(), 10), false) && ok;
    ok = XmlSetAttr(header, "doc_created_version", LoadString(kIdsVersionText), false) && ok;
    // Without the attribute the period counts as not fixed.
    const pugi::xml_attribute unknown = header.attribute("cycle_time_unknown");
    if (unknown && QString::fromUtf8(unknown.value()).compare(QLatin1String("1"), Qt::CaseInsensitive) != 0) {
        ok = FillDateWhenIncomplete(header, "day_from", "month_from", "year_from") && ok;
        ok = FillDateWhenIncomplete(header, "day_to", "month_to", "year_to") && ok;
    }
    return ok;
}

struct PartyDefault
{
    const char *text;    // attribute of the shown name
    const char *id;      // attribute of the chosen record's id
    const char *profile; // LocalSettings value naming the default record
    const char *record;  // element of the settings' contact list
};

// Checkers are chosen from the estimators' list.
constexpr PartyDefault kParties[] = {
    {"customer", "customer_id", "CustomerID", "customer"},
    {"operator", "operator_id", "OperatorID", "operator"},
    {"auditor", "auditor_id", "AuditorID", "operator"},
};

// The first element of the name whose id reads as the text, anywhere in the
// settings, compared in code: no query needs memory of its own.
pugi::xml_node FindRecord(pugi::xml_node settings, const char *tag, const QByteArray &id)
{
    pugi::xml_node n = settings.first_child();
    while (n) {
        if (n.type() == pugi::node_element && std::strcmp(n.name(), tag) == 0) {
            const pugi::xml_attribute a = n.attribute("id");
            if (a && std::strcmp(a.value(), id.constData()) == 0)
                return n;
        }
        if (n.first_child()) {
            n = n.first_child();
            continue;
        }
        while (n && n != settings && !n.next_sibling())
            n = n.parent();
        if (!n || n == settings)
            break;
        n = n.next_sibling();
    }
    return {};
}

// The templates say "no record chosen" with -1; drawn ids are never 0 or -1.
bool PartyChosen(pugi::xml_node header, const char *idAttr)
{
    const pugi::xml_attribute a = header.attribute(idAttr);
    const int id = a ? LeadingInt(a.value()) : 0;
    return id != 0 && id != -1;
}

bool FillParties(pugi::xml_node header, pugi::xml_node settings)
{
    bool ok = true;
    for (const PartyDefault &party : kParties) {
        if (PartyChosen(header, party.id) || HasText(header, party.text))
            continue;
        const int id = GetProfileInt(QString::fromLatin1(kLocalSettings), QString::fromLatin1(party.profile), 0);
        const pugi::xml_node record = FindRecord(settings, party.record, QByteArray::number(id));
        const pugi::xml_attribute name = record.attribute("name");
        if (!name)
            continue;
        // The id alone would name a party the document does not show.
        if (!XmlSetAttr(header, party.text, QString::fromUtf8(name.value()), false)) {
            ok = false;
            continue;
        }
        ok = XmlSetAttr(header, party.id, QString::number(id), false) && ok;
    }
    return ok;
}

// The template's own texts stay; the user's follow.
bool CopyCustomTexts(pugi::xml_node document, pugi::xml_node settings)
{
    pugi::xml_node target = XmlSelectNode(document, "//print_custom_strings");
    if (!target || !settings)
        return true;
    bool ok = true;
    for (const pugi::xpath_node &x : XmlSelectNodes(settings, "//print_custom_string"))
        if (!target.append_copy(x.node()))
            ok = false;
    XmlNoteChange(target);
    return ok;
}

} // namespace

void CVelmDoc::InitNewDocument()
{
    if (!m_pDom)
        return;
    const pugi::xml_node document = *m_pDom;
    const DocumentKind kind = GetDocumentKind(document);
    const XmlDocPtr settingsDom = g_Settings.GetSettingsDom();
    const pugi::xml_node settings = settingsDom ? pugi::xml_node(*settingsDom) : pugi::xml_node();
    const pugi::xml_node header = document.child("data_file").child("general").child("document");

    bool failed = false;
    {
        // The defaults are no edit: what the records' writes mark is dropped.
        const CNoMarks noMarks(*this);
        if (header) {
            RunDocumentStep(failed, [&] { return FillDatesAndStamps(header); });
            if (settings)
                RunDocumentStep(failed, [&] { return FillParties(header, settings); });
        }
        // Summary and object estimates take their overheads from the
        // estimates they sum.
        if (kind != dkMulti && kind != dkObject && settings)
            RunDocumentStep(failed, [&] {
                CIncomeLines lines;
                return lines.Load(settings, false) && lines.Save(document, false, false);
            });
        if (kind == dkEstimate && settings)
            RunDocumentStep(failed, [&] {
                CDocumentHeader variables;
                variables.LoadVariables(settings);
                variables.SaveVariables(document);
                return true;
            });
        RunDocumentStep(failed, [&] { return CopyCustomTexts(document, settings); });
        RunDocumentStep(failed, [&] {
            CPrintSettings print;
            print.Load();
            print.Save(document);
            CPageSetup page;
            page.Load();
            page.Save(document);
            return true;
        });
        RunDocumentStep(failed, [&] {
            CCompanyInfo company;
            company.Reset();
            company.LoadFromDomOrSettings();
            company.SaveToDom(document, false);
            return true;
        });
        RunDocumentStep(failed, [&] { return CreateGeneralElements(document); });
    }
    if (failed)
        VelmMessageBox(kIdsNewDocumentDefaultsFailed, MB_ICONWARNING);
}
