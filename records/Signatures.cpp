#include "records/Signatures.h"

#include "core/DocumentKind.h"
#include "core/GlobalSettings.h"
#include "core/SortedIndex.h"
#include "core/XmlHelpers.h"
#include "platform/Profile.h"
#include "platform/Text.h"
#include "records/RecordXml.h"

namespace {

constexpr const char *kLinesOfReport = "signature[@scenario=number($r)]";

pugi::xpath_node_set StoredLines(pugi::xml_node node, int reportId)
{
    return XmlSelectNodes(node, kLinesOfReport, {{"r", QString::number(reportId)}});
}

pugi::xml_node SettingsPrintElement()
{
    const XmlDocPtr settings = g_Settings.GetSettingsDom();
    return settings ? GeneralPrintElement(*settings) : pugi::xml_node();
}

// The block's flags in their stored order: name in the document, and
// without the suffix in the profile with "opt_prn_" before it.
struct FlagField
{
    const char *name;
    int CSignatureBlock::*member;
    int defaultValue;
};
const FlagField kFlags[] = {
    {"properties", &CSignatureBlock::properties, 1},
    {"prepared", &CSignatureBlock::prepared, 1},
    {"auditor", &CSignatureBlock::auditor, 1},
    {"responsible", &CSignatureBlock::responsible, 0},
    {"signature", &CSignatureBlock::signature, 1},
    {"properties_customer", &CSignatureBlock::properties_customer, 1},
    {"responsible_customer", &CSignatureBlock::responsible_customer, 0},
    {"signature_customer", &CSignatureBlock::signature_customer, 1},
    {"opt_prn_sign_par", &CSignatureBlock::sign_par, 0},
    {"opt_prn_prop_par", &CSignatureBlock::prop_par, 0},
};

QString ProfileName(const char *name, const QString &suffix)
{
    const QString base = QLatin1String(name);
    return (base.startsWith(QLatin1String("opt_prn_")) ? base : QStringLiteral("opt_prn_") + base) + suffix;
}

} // namespace

void CSignatureList::Load(pugi::xml_node node, int reportId)
{
    if (!node)
        return;
    lines.clear();
    const pugi::xpath_node_set stored = StoredLines(node, reportId);
    CSortedIndex index;
    index.SetNodeList(&stored, CSortedIndex::SortOrder);
    index.Build();
    for (int p = 0; p < index.GetCount(); ++p) {
        const pugi::xml_node element = stored[size_t(index.GetAt(p)->payload)].node();
        QString id, type;
        // A line without id or type is dropped but keeps its position.
        if (!XmlGetAttr(element, "id", id) || !XmlGetAttr(element, "type", type))
            continue;
        CSignature line;
        line.id = LeadingInt(id);
        line.type = LeadingInt(type);
        line.scenario = reportId;
        line.state = 1;
        line.order = p;
        XmlGetAttr(element, "name", line.name);
        XmlGetAttr(element, "title", line.title);
        ReadIntAttr(element, "special", line.special);
        ReadIntAttr(element, "format", line.format);
        lines.push_back(line);
    }
}

void CSignatureList::Save(pugi::xml_node node, int reportId, bool markModified) const
{
    if (!node)
        return;
    for (const pugi::xpath_node &stored : StoredLines(node, reportId))
        XmlRemoveChild(node, stored.node(), markModified);
    int position = 0;
    for (const CSignature &line : lines) {
        pugi::xml_node element = XmlCreateElement(node, "signature", QString(), markModified, true);
        if (element) {
            WriteIntAttr(element, "id", line.id, markModified);
            WriteIntAttr(element, "order", position, markModified);
            WriteIntAttr(element, "scenario", reportId, markModified);
            WriteIntAttr(element, "type", line.type, markModified);
            XmlSetAttr(element, "name", line.name, markModified);
            XmlSetAttr(element, "title", line.title, markModified);
            WriteIntAttr(element, "special", line.special, markModified);
            WriteIntAttr(element, "format", line.format, markModified);
        }
        ++position;
    }
}

QString CSignatureBlock::Suffix() const
{
    return reportId == kGeneralReportId ? QString() : QStringLiteral("_%1").arg(reportId);
}

void CSignatureBlock::Load(pugi::xml_node node)
{
    const QString s = Suffix();
    if (node) {
        for (const FlagField &f : kFlags)
            ReadFlagAttr(node, (QLatin1String(f.name) + s).toUtf8().constData(), this->*f.member);
        ReadIntAttr(node, (QStringLiteral("opt_prn_sign_mode") + s).toUtf8().constData(), sign_mode);
        ReadTextAttr(node, (QStringLiteral("opt_prn_title_comp") + s).toUtf8().constData(), title_comp);
        ReadTextAttr(node, (QStringLiteral("opt_prn_title_cust") + s).toUtf8().constData(), title_cust);
        list.Load(node, reportId);
        return;
    }
    for (const FlagField &f : kFlags)
        this->*f.member = GetProfileInt(kLocalSettings, ProfileName(f.name, s), f.defaultValue);
    sign_mode = GetProfileInt(kLocalSettings, QStringLiteral("opt_prn_sign_mode") + s, 0);
    title_comp = GetProfileString(kLocalSettings, QStringLiteral("opt_prn_title_comp") + s, QString());
    title_cust = GetProfileString(kLocalSettings, QStringLiteral("opt_prn_title_cust") + s, QString());
    // The lines of the user's defaults live in the settings document.
    list.Load(SettingsPrintElement(), reportId);
}

void CSignatureBlock::Save(pugi::xml_node node) const
{
    const QString s = Suffix();
    if (node) {
        for (const FlagField &f : kFlags)
            WriteFlagAttr(node, (QLatin1String(f.name) + s).toUtf8().constData(), this->*f.member, true);
        WriteIntAttr(node, (QStringLiteral("opt_prn_sign_mode") + s).toUtf8().constData(), sign_mode, true);
        XmlSetAttr(node, (QStringLiteral("opt_prn_title_comp") + s).toUtf8().constData(), title_comp, true);
        XmlSetAttr(node, (QStringLiteral("opt_prn_title_cust") + s).toUtf8().constData(), title_cust, true);
        list.Save(node, reportId, false);
        return;
    }
    for (const FlagField &f : kFlags)
        WriteProfileInt(kLocalSettings, ProfileName(f.name, s), this->*f.member);
    WriteProfileInt(kLocalSettings, QStringLiteral("opt_prn_sign_mode") + s, sign_mode);
    WriteProfileString(kLocalSettings, QStringLiteral("opt_prn_title_comp") + s, title_comp);
    WriteProfileString(kLocalSettings, QStringLiteral("opt_prn_title_cust") + s, title_cust);
    list.Save(SettingsPrintElement(), reportId, false);
}
