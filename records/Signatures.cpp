/*
 * Stores a printout's signature block: its option flags go through the kBlockFields table, and its
 * user-defined lines are kept as signature children tagged with the block's report id. A block
 * given a node reads and writes that print element. Without a node, the flags go to the profile
 * and the lines go to the general print element of the settings document. The suffix leaves the
 * general block's names bare and appends "_<id>" for a report's own block, so several blocks can
 * share one element or one profile section.
 */
#include "records/Signatures.h"

#include "core/DocumentKind.h"
#include "core/GlobalSettings.h"
#include "core/SortedIndex.h"
#include "core/XmlHelpers.h"
#include "platform/Profile.h"
#include "platform/Text.h"
#include "records/RecordXml.h"

namespace {

// number() compares the scenario attribute as a number, so "7" and "7.0" both match report 7.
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

// The block's values in their stored order, each name followed by the
// block's suffix; in the profile the flags carry "opt_prn_" before it.
using Block = CSignatureBlock;
constexpr RecordField<Block> kBlockFields[] = {
    FlagField("properties", &Block::properties, 1).InProfileAs("opt_prn_properties"),
    FlagField("prepared", &Block::prepared, 1).InProfileAs("opt_prn_prepared"),
    FlagField("auditor", &Block::auditor, 1).InProfileAs("opt_prn_auditor"),
    FlagField("responsible", &Block::responsible, 0).InProfileAs("opt_prn_responsible"),
    FlagField("signature", &Block::signature, 1).InProfileAs("opt_prn_signature"),
    FlagField("properties_customer", &Block::properties_customer, 1).InProfileAs("opt_prn_properties_customer"),
    FlagField("responsible_customer", &Block::responsible_customer, 0).InProfileAs("opt_prn_responsible_customer"),
    FlagField("signature_customer", &Block::signature_customer, 1).InProfileAs("opt_prn_signature_customer"),
    FlagField("opt_prn_sign_par", &Block::sign_par, 0),
    FlagField("opt_prn_prop_par", &Block::prop_par, 0),
    IntField("opt_prn_sign_mode", &Block::sign_mode, 0),
    TextField("opt_prn_title_comp", &Block::title_comp),
    TextField("opt_prn_title_cust", &Block::title_cust),
};

} // namespace

void CSignatureList::Load(pugi::xml_node node, int reportId)
{
    if (!node)
        return;
    // The old lines are dropped even when no stored line matches, so an empty result leaves an
    // empty list.
    lines.clear();
    const pugi::xpath_node_set stored = StoredLines(node, reportId);
    CSortedIndex index;
    // The index orders the selected nodes, and each entry's payload is the position of its node in
    // stored.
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
        // order is the position in the sorted sequence, not the stored attribute, so dropped lines
        // leave gaps: if the second of three lines is dropped, the kept ones get 0 and 2.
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
    // Every stored line of this report is removed first, so lines deleted from the list disappear
    // and no line is written twice; lines of other reports stay.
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
        // position advances even when the element could not be made, so the written order values
        // always match list indices.
        ++position;
    }
}

QString CSignatureBlock::Suffix() const
{
    // Report 42 gives "_42", so the attribute properties becomes properties_42 and the profile key
    // becomes opt_prn_properties_42.
    return reportId == kGeneralReportId ? QString() : QStringLiteral("_%1").arg(reportId);
}

void CSignatureBlock::Load(pugi::xml_node node)
{
    const QByteArray suffix = Suffix().toLatin1();
    if (node) {
        ReadFields(*this, kBlockFields, node, {.suffix = suffix});
        list.Load(node, reportId);
        return;
    }
    // Flags with no profile value fall back to the table defaults, because the scope keeps
    // ProfileMissing::TableDefault.
    ReadProfileFields(*this, kBlockFields, {.suffix = suffix});
    // The lines of the user's defaults live in the settings document.
    list.Load(SettingsPrintElement(), reportId);
}

void CSignatureBlock::Save(pugi::xml_node node) const
{
    const QByteArray suffix = Suffix().toLatin1();
    if (node) {
        WriteFields(*this, kBlockFields, node, true, {.suffix = suffix});
        // The lines are written with markModified false, so changing only the lines does not mark
        // the document; the flags written above do.
        list.Save(node, reportId, false);
        return;
    }
    WriteProfileFields(*this, kBlockFields, {.suffix = suffix});
    // Without a settings document the element is null, and the lines are not written.
    list.Save(SettingsPrintElement(), reportId, false);
}
