// The report run: the records, the options of the scenario, the selected
// act and price profiles, then the report's tables in their fixed order.
#include "scenarios/default/EstimateTableReport.h"

#include "core/DocumentKind.h"
#include "core/Language.h"
#include "core/Numbers.h"
#include "core/PrintDictionary.h"
#include "core/ResourceStrings.h"
#include "core/XmlHelpers.h"
#include "document/EstimateCalc.h"
#include "document/NodeInfo.h"
#include "document/VelmDoc.h"
#include "platform/Text.h"
#include "print/PrintStrings.h"
#include "print/PrintTable.h"
#include "print/ReportInParam.h"
#include "records/PrintOptionsEx.h"
#include "records/PrintStyles.h"
#include "records/Signatures.h"
#include "scenarios/default/ReportDefaultStrings.h"

#include <cstring>
#include <iterator>

namespace {
// The position_id values passed to AddCustomTextBlocks: texts before the title block and texts
// after the signatures.
constexpr int kCustomTextsBeforeTitle = 1;
constexpr int kCustomTextsAtEnd = 40;
// The sign_mode under which a consumption report still prints its signatures and closing texts.
constexpr int kUserSignatures = 1;
// Report ids of the option records.
constexpr int kStandardReport = 0;
// The report ids passed to GetPrintOptionsEx to pick the options record. kDocChangesReport also
// serves as the scenario id given to AddChangeActSignatures.
constexpr int kPriceProfilesReport = 2;
constexpr int kAmountReport = 8;
constexpr int kConsumptionReport = 9;
constexpr int kLbnReport = 10;
constexpr int kDocChangesReport = 11;
constexpr int kLbnSummaryReport = 12;
constexpr int kLbnMultipleReport = 13;
// The table kind of the one-line consumption period table.
constexpr int kPeriodTableKind = 3;

// The child of the document's `holder` element that its last_selected names.
pugi::xml_node SelectedChild(pugi::xml_node document, const char *holderName, const char *childName)
{
    // The holder is searched anywhere in the document by a "//holderName" expression.
    const pugi::xml_node holder =
        XmlSelectNode(document, QStringLiteral("//%1").arg(QLatin1String(holderName)).toUtf8().constData());
    // A missing holder or a missing last_selected yields a null node.
    if (!holder || !holder.attribute("last_selected"))
        return {};
    const int selected = ParseIntUtf8(holder.attribute("last_selected").value());
    // The result is the first child with that name whose id parses to the selected value. Children
    // without an id are passed over.
    for (pugi::xml_node child : holder.children(childName))
        if (child.attribute("id") && ParseIntUtf8(child.attribute("id").value()) == selected)
            return child;
    return {};
}
} // namespace

void CItemFormat::Read(pugi::xml_node node)
{
    itemFmt = ParseIntUtf8(node.attribute("item_fmt").value());
}

namespace {
// What follows "item_fmt" in the names of the format attributes, in the
// order of CElementAttributes::format.
constexpr const char *kFormatSwitches[] = {"", "_prn_exp", "_prn_sal", "_prn_mat", "_prn_amo", "_prn_oth"};
// This table runs parallel to kFormatSwitches, so format[i] of CElementAttributes feeds the member
// at index i. For example, "item_fmt_prn_sal" matches index 2 and sets prnSal.
constexpr int CItemFormat::*kFormatMembers[] = {&CItemFormat::itemFmt, &CItemFormat::prnExp, &CItemFormat::prnSal,
                                                &CItemFormat::prnMat,  &CItemFormat::prnAmo, &CItemFormat::prnOth};

// Whether the text is the literal; reads no further than the text's end.
template <size_t N> bool NameIs(const char *text, const char (&literal)[N])
{
    // The comparison covers all N characters, the literal's NUL included, so "type" matches only
    // "type" and not "types". A shorter text fails at its own NUL, before any read past it.
    for (size_t i = 0; i < N; ++i)
        if (text[i] != literal[i])
            return false;
    return true;
}

// Keeps the attribute's value when none was kept yet.
void Keep(const char *&kept, pugi::xml_attribute a)
{
    // With duplicate attribute names, the first one in element order wins.
    if (!kept)
        kept = a.value();
}
} // namespace

void CElementAttributes::Read(pugi::xml_node element, const char *printSuffix)
{
    *this = {};
    // Past the last attribute the name is empty too; telling the two apart
    // only then saves a call per attribute.
    for (pugi::xml_attribute a = element.first_attribute();; a = a.next_attribute()) {
        const char *n = a.name();
        switch (*n) {
        // An empty name means either the end of the list (a null attribute, which returns) or a
        // real attribute with an empty name, which is skipped.
        case 0:
            if (!a)
                return;
            break;
        case 't':
            if (NameIs(n, "type"))
                Keep(type, a);
            break;
        case 'o':
            if (NameIs(n, "order"))
                Keep(order, a);
            break;
        case 'l':
            if (NameIs(n, "lcid"))
                Keep(lcid, a);
            break;
        case 'n':
            // A name in the print language may be the plain name itself.
            if (n[1] == 'a' && n[2] == 'm' && n[3] == 'e') {
                const char *rest = n + 4;
                if (!*rest)
                    Keep(name, a);
                if (std::strcmp(rest, printSuffix) == 0)
                    Keep(printName, a);
                if (rest[0] == '_' && rest[1] == '2') {
                    if (!rest[2])
                        Keep(name2, a);
                    if (std::strcmp(rest + 2, printSuffix) == 0)
                        Keep(printName2, a);
                }
            }
            break;
        case 'c':
            if (NameIs(n, "code"))
                Keep(code, a);
            else if (NameIs(n, "code_norms"))
                Keep(codeNorms, a);
            else if (NameIs(n, "comment"))
                Keep(comment, a);
            break;
        case 'm':
            if (NameIs(n, "motive"))
                Keep(motive, a);
            break;
        case 'u':
            if (NameIs(n, "unit"))
                Keep(unit, a);
            else if (NameIs(n, "unit_id"))
                Keep(unitId, a);
            break;
        case 'i':
            // Most names here are the ids'.
            if (n[1] == 't' && std::strncmp(n, "item_fmt", 8) == 0)
                for (size_t i = 0; i < std::size(kFormatSwitches); ++i)
                    if (std::strcmp(n + 8, kFormatSwitches[i]) == 0) {
                        Keep(format[i], a);
                        break;
                    }
            break;
        default:
            break;
        }
    }
}

int CElementAttributes::Lcid() const
{
    // -1 when the element has no lcid attribute; otherwise the value's leading integer.
    return lcid ? LeadingInt(lcid) : -1;
}

void CItemFormat::ReadElement(pugi::xml_node node)
{
    CElementAttributes attributes;
    // An empty suffix, so only the plain names and item_fmt switches matter here.
    attributes.Read(node, "");
    ReadElement(attributes);
}

void CItemFormat::ReadElement(const CElementAttributes &attributes)
{
    // Only switches present on the element overwrite their members. Absent ones keep the values
    // already in this object.
    for (size_t i = 0; i < std::size(kFormatMembers); ++i)
        if (const char *value = attributes.format[i])
            this->*kFormatMembers[i] = ParseIntUtf8(value);
    // item_fmt itself is never inherited.
    if (!attributes.format[0])
        itemFmt = ParseIntUtf8("");
}

CEstimateTableReport::CEstimateTableReport() = default;
CEstimateTableReport::~CEstimateTableReport() = default;

CVelmDoc *CEstimateTableReport::Document() const
{
    return pInParam ? pInParam->pDoc : nullptr;
}

CEstimateCalc *CEstimateTableReport::Calculator() const
{
    return pInParam ? pInParam->pCalc : nullptr;
}

const CPrintOptionsExStandard &CEstimateTableReport::ItemOptions() const
{
    // All three LBN modes read the item layouts from the LBN options record.
    if (lbn || lbn_summary || lbn_multiple)
        return printSettings.ex_lbn501;
    return printSettings.ex_standard;
}

QString CEstimateTableReport::Currency() const
{
    return GetCurrencyName(printSettings.currency_code);
}

int CEstimateTableReport::Prepare()
{
    if (!pInParam)
        return 0;
    // Without a document or DOM, the loaders receive a null node.
    pugi::xml_node dom;
    if (CVelmDoc *doc = Document(); doc && doc->GetDom())
        dom = *doc->GetDom();
    printSettings.Load(dom);
    header.Load(dom);
    company.LoadFromDom(dom);
    // Report fields copied from the loaded settings. Prepare must run before any table is built.
    titlePage = printSettings.title_page;
    hideEmptyColumns = printSettings.no_nulls;
    mulSubitems = printSettings.mul_subitems;
    profitType = printSettings.profit_type;
    currencyDecPlaces = printSettings.currency_dec_places;
    noAmount = printSettings.no_amount;
    return 1;
}

unsigned CEstimateTableReport::GetLayoutStringId() const
{
    // The profile id indexes the mode's list. A negative or too-large id gives kLayoutNone; for
    // example, amount mode with profileId 2 has a list of 2, so it has no layout.
    const auto pick = [this](std::initializer_list<unsigned> byProfile) {
        if (profileId < 0 || size_t(profileId) >= byProfile.size())
            return kLayoutNone;
        return *(byProfile.begin() + profileId);
    };
    // The mode checks go in fixed precedence: price profiles first, and amount with consumption
    // before amount alone.
    if (price_profiles)
        return pick({kLayoutPriceProfiles});
    if (amount && consumption)
        return pick({kLayoutConsumption, kLayoutConsumptionDetailed});
    if (amount)
        return pick({kLayoutAmount, kLayoutAmountDetailed});
    if (lbn)
        return pick(
            {kLayoutLbn, kLayoutLbnDetailed, kLayoutLbnSummed, kLayoutLbnCategories, kLayoutLbnCategoriesSummed});
    if (lbn_summary)
        return pick({kLayoutLbnSummary, kLayoutNone, kLayoutNone, kLayoutLbnSummaryCategories});
    if (lbn_multiple)
        return pick({kLayoutNone, kLayoutNone, kLayoutNone, kLayoutNone, kLayoutLbnMultiple});
    return pick({kLayoutStandard, kLayoutStandardDetailed, kLayoutStandardSummed, kLayoutCategories,
                 kLayoutCategoriesSummed, kLayoutStandardProfile5});
}

int CEstimateTableReport::Run()
{
    // Every name and unit of the estimate goes through the print dictionary.
    const CInterfaceLanguageScope interfaceLanguage;
    // The reset comes before Prepare, so even a run without a report record leaves bodyTotal at 0.
    bodyTotal = 0;
    if (!Prepare())
        return 0;

    int reportId = kStandardReport;
    // A change act takes precedence over every other mode. The rest follow the same order as
    // GetLayoutStringId.
    if (doc_changes)
        reportId = kDocChangesReport;
    else if (price_profiles)
        reportId = kPriceProfilesReport;
    else if (amount && consumption)
        reportId = kConsumptionReport;
    else if (amount)
        reportId = kAmountReport;
    else if (lbn)
        reportId = kLbnReport;
    else if (lbn_summary)
        reportId = kLbnSummaryReport;
    else if (lbn_multiple)
        reportId = kLbnMultipleReport;
    m_options = printSettings.GetPrintOptionsEx(reportId);
    // The report's own signature block is used only when it has an options record with
    // ccc_settings set; otherwise the common block of the print settings.
    m_signatures = m_options && m_options->ccc_settings ? &m_options->signatures : &printSettings.signatures;

    pugi::xml_node dom;
    if (CVelmDoc *doc = Document(); doc && doc->GetDom())
        dom = *doc->GetDom();
    // An acceptance act has options of its own, and their signature block
    // when they carry their own settings.
    pugi::xml_node acts;
    // Acceptance acts always use the outer F2 options record, whatever the report mode.
    const CPrintOptionsExF2 *actOptions = &printSettings.ex_f2_outer;
    const CSignatureBlock *actSignatures =
        actOptions->ccc_settings ? &actOptions->signatures : &printSettings.signatures;
    // An act is selected only when the in-param asks for acts. A change act report then replaces
    // that selection with its own.
    if (pInParam->bActs && dom) {
        acts = XmlSelectNode(dom, "//t_o_certificates");
        selectedAct = SelectedChild(dom, "t_o_certificates", "t_o_certificate");
    }
    if (doc_changes && dom)
        selectedAct = SelectedChild(dom, "doc_changes_reports", "doc_changes_report");

    if (price_profiles) {
        priceProfileIds.clear();
        // With visibleOnly, a profile is skipped unless its display attribute parses to 1. A
        // profile without an id is never listed.
        const bool visibleOnly = printSettings.ex_price_profiles.price_profiles_include_visible_only != 0;
        const pugi::xml_node profiles = GeneralElement(dom).child("price_profiles");
        for (pugi::xml_node profile : profiles.children("price_profile")) {
            if (visibleOnly && ParseIntUtf8(profile.attribute("display").value()) != 1)
                continue;
            if (const pugi::xml_attribute id = profile.attribute("id"))
                priceProfileIds.push_back(ParseIntUtf8(id.value()));
        }
    }

    // 0 when there is no DOM.
    documentKind = dom ? int(GetDocumentKind(dom)) : 0;
    // bNoBody suppresses the opening custom texts, the title block and the header, and further
    // down the signatures and the closing custom texts.
    if (!pInParam->bNoBody) {
        AddCustomTextBlocks(kCustomTextsBeforeTitle);
        AddTitleBlock(m_signatures, m_options, selectedAct);
        // A title page replaces both the act's header part and the report header.
        if (!titlePage && pInParam->bActs)
            AddActBlock(acts, selectedAct, true, false, m_options, actOptions);
        else if (!titlePage)
            AddReportHeader(m_options, selectedAct);
    }

    if (consumption) {
        const int width = pInParam->pPageRect ? pInParam->pPageRect->width() : 0;
        // The period line appears only in consumption reports, and only when the table could be
        // added.
        if (CPrintTable *period = AddTable(1, width, kPeriodTableKind)) {
            period->m_defaultStyle = PrintStyle::GENERAL_FP;
            period->AddRow()->SetCellText(0, LoadLangString(kIdsConsumptionPeriod));
        }
    }

    // A change act report prints its own tables in place of the report table.
    if (doc_changes)
        AddChangeActTables(selectedAct);
    else
        BuildTable();
    // The act's closing part follows the table, under the same conditions as its header part.
    if (!pInParam->bNoBody && !titlePage && pInParam->bActs)
        AddActBlock(acts, selectedAct, false, true, m_options, actOptions);

    // The totals are read only after the tables are built, since building fills reportTotals.
    const double total = reportTotals.Total();
    const bool grouping = printSettings.opt_currency_grouping != 0;
    if (lbnTotalCell && (lbn || lbn_summary)) {
        const QString sum = FormatFixed(total, 2, grouping);
        // The argument order differs: the summary text takes the currency first, the estimate text
        // the sum first.
        lbnTotalCell->m_text = lbn_summary ? FillTextArguments(LoadLangString(kIdsLbnSummaryTotal), {Currency(), sum})
                                           : FillTextArguments(LoadLangString(kIdsLbnEstimateCosts), {sum, Currency()});
    }
    // Labour hours are always shown with 2 decimals and no grouping.
    if (lbnLabourCell && lbn_summary)
        lbnLabourCell->m_text =
            FillTextArguments(LoadLangString(kIdsLbnTotalLabour), {FormatFixed(rootItem.totalHours, 2, false)});

    // A consumption report prints signatures and closing texts only in the user signature mode.
    if (!pInParam->bNoBody && (!consumption || m_signatures->sign_mode == kUserSignatures)) {
        if (!titlePage && pInParam->bActs) {
            AddActSignatures(acts, selectedAct, actSignatures);
        } else if (!titlePage) {
            if (doc_changes)
                AddChangeActSignatures(selectedAct, kDocChangesReport, m_signatures->sign_par != 0);
            else
                AddSignatureBlock(m_signatures);
        }
        // Closing texts sit inside the same condition, so a report that skips its signatures also
        // skips them.
        AddCustomTextBlocks(kCustomTextsAtEnd);
    }
    return 1;
}

int CEstimateTableReport::ItemFormatFlags(pugi::xml_node item) const
{
    return GetItemFormatFlags(item, m_useOnDate, m_onDate);
}

int CEstimateTableReport::Charset(pugi::xml_node element)
{
    // An element without a language id is looked up as -1.
    return CharsetOf(XmlGetLcid(element, -1));
}

int CEstimateTableReport::CharsetOf(int lcid)
{
    CBodyScratch &scratch = Scratch();
    // The rows mostly come in one language.
    if (scratch.lastCharsetKnown && lcid == scratch.lastCharsetLcid)
        return scratch.lastCharset;
    const auto found = scratch.charsets.constFind(lcid);
    // A charset not yet in the hash is computed once and stored. Scratch() gives each body-part
    // thread a cache of its own.
    const int charset = found != scratch.charsets.constEnd() ? *found : GetLanguageCharset(lcid);
    if (found == scratch.charsets.constEnd())
        scratch.charsets.insert(lcid, charset);
    scratch.lastCharsetKnown = true;
    scratch.lastCharsetLcid = lcid;
    scratch.lastCharset = charset;
    return charset;
}

QString CEstimateTableReport::FormatAmount(double value, int decimals) const
{
    return FormatFixed(value, decimals, printSettings.opt_currency_grouping != 0, printSettings.opt_currency_zero_mode);
}

QString CEstimateTableReport::FormatAmountTotal(const CCostAmounts &amounts, int decimals) const
{
    return FormatAmount(amounts.Total(), decimals);
}

QString CEstimateTableReport::FormatQuantity(double value, int decimals) const
{
    QString text = FormatNumber(value, decimals);
    // Zero mode 4 blanks a quantity only when its whole text is "0". A text such as "0.00" is
    // kept.
    if (printSettings.opt_currency_zero_mode == 4 && text == QLatin1String("0"))
        text.clear();
    return text;
}

QString CEstimateTableReport::FormatHours(double value, int decimals) const
{
    QString text = FormatNumber(value, decimals);
    const int zeroMode = printSettings.opt_currency_zero_mode;
    // Hours are blanked in zero modes 3 and 4, while quantities are blanked only in mode 4.
    if ((zeroMode == 3 || zeroMode == 4) && text == QLatin1String("0"))
        text.clear();
    return text;
}

QStringView CEstimateTableReport::FormatAmount(CNumberText &text, double value, int decimals) const
{
    FormatFixed(text, value, decimals, printSettings.opt_currency_grouping != 0, printSettings.opt_currency_zero_mode);
    // The view refers to the caller's text buffer and is valid only while that buffer is
    // unchanged.
    return text;
}

QStringView CEstimateTableReport::FormatQuantity(CNumberText &text, double value, int decimals) const
{
    FormatNumber(text, value, decimals);
    if (printSettings.opt_currency_zero_mode == 4 && text.View() == u"0")
        text.clear();
    return text;
}

QStringView CEstimateTableReport::FormatHours(CNumberText &text, double value, int decimals) const
{
    FormatNumber(text, value, decimals);
    const int zeroMode = printSettings.opt_currency_zero_mode;
    if ((zeroMode == 3 || zeroMode == 4) && text.View() == u"0")
        text.clear();
    return text;
}

const CReportItemData *CEstimateTableReport::GetItemData(int elementId) const
{
    // The id map is built on the first call with an empty map, from the entries present at that
    // time.
    if (m_entryById.empty())
        for (size_t i = 0; i < m_entries.size(); ++i)
            m_entryById[m_entries[i].node->m_nId] = int(i);
    const auto found = m_entryById.find(elementId);
    return found == m_entryById.end() ? nullptr : &m_entries[size_t(found->second)].data;
}

const CRecordValues *CEstimateTableReport::GetRecordValues(const CSubitemInfo *record) const
{
    // Null when there is no record, the record has no owner, or the owner has no printed entry.
    if (!record || !record->m_pOwner || !GetItemData(record->m_pOwner->m_nId))
        return nullptr;
    const CEntry &entry = m_entries[size_t(m_entryById.find(record->m_pOwner->m_nId)->second)];
    // Only a work entry whose node is the record's owner has record values.
    if (entry.kind != tikWork || entry.node != record->m_pOwner)
        return nullptr;
    const std::vector<CSubitemInfo *> &linked = record->m_pOwner->m_linked;
    // The record's position k among the owner's linked records is its offset from firstRecord. For
    // example, firstRecord 12 and k 3 give index 15.
    for (size_t k = 0; k < linked.size(); ++k) {
        if (linked[k] != record)
            continue;
        if (entry.firstRecord >= 0)
            return &m_recordValues[size_t(entry.firstRecord) + k];
        // Values the walk did not keep are computed on first request and kept per record, so later
        // requests return the same object.
        CRecordValues &values = m_askedValues[record];
        ComputeRecordValues(values, record, static_cast<const CItemInfo *>(entry.node));
        return &values;
    }
    return nullptr;
}
