// The signatures at the end of a report (and on the title page): who
// prepared and checked it, the parties' responsible persons and heads, or a
// user-defined list.
#include "scenarios/default/EstimateTableReport.h"

#include "core/LangModules.h"
#include "print/PrintTable.h"
#include "print/ReportInParam.h"
#include "records/PrintStyles.h"
#include "records/Signatures.h"
#include "scenarios/default/ReportDefaultStrings.h"

namespace {
// Signature tables carry m_kind 12. Each half of a table is kRightSide (6) columns wide, its
// fourth column is set to width 50, and a right half starts at column 6.
constexpr int kSignatureTableKind = 12;
constexpr int kStampColumnWidth = 50;
constexpr int kRightSide = 6;
// Values of sign_mode: 1 prints a user-defined list, 2 prints no signatures. Values of an entry's
// kind: 1 is a text line only, 2 adds the stamp place.
constexpr int kUserDefined = 1;
constexpr int kNoSignatures = 2;
constexpr int kTextLine = 1;
constexpr int kWithStamp = 2;

CPrintTableCell *SetCell(CPrintTableRow *row, int index, const QString &text, quint16 style = 0)
{
    CPrintTableCell *cell = row->SetCellText(index, text);
    if (cell && style)
        cell->m_style = style;
    return cell;
}

// Formats 1 to 8 pick their own user style. Any other value, 0 included, uses SIGNATURE_USER.
quint16 UserStyle(int format)
{
    using namespace PrintStyle;
    switch (format) {
    case 1:
        return SIGNATURE_USER_CENTER;
    case 2:
        return SIGNATURE_USER_RIGHT;
    case 3:
        return SIGNATURE_USER_BIG;
    case 4:
        return SIGNATURE_USER_CENTER_BIG;
    case 5:
        return SIGNATURE_USER_RIGHT_BIG;
    case 6:
        return SIGNATURE_USER_SMALL;
    case 7:
        return SIGNATURE_USER_CENTER_SMALL;
    case 8:
        return SIGNATURE_USER_RIGHT_SMALL;
    default:
        return SIGNATURE_USER;
    }
}

// Two thirds of a line, for the side-by-side layout.
QString Shortened(const QString &line)
{
    // Integer division rounds down first. Example: 30 characters keep 20, and 31 characters also
    // keep 20.
    return line.left(line.size() / 3 * 2);
}
} // namespace

CPrintTable *CEstimateTableReport::AddSignatureBlock(const CSignatureBlock *block)
{
    if (!pInParam)
        return nullptr;
    // A null block falls back to the block in the print settings.
    if (!block)
        block = &printSettings.signatures;
    const bool fp = printSettings.title_page != 0;
    const bool lbnReport = lbn || lbn_summary || lbn_multiple;
    const int width = pInParam->pPageRect ? pInParam->pPageRect->width() : 0;
    const quint16 tableStyle = fp ? PrintStyle::SIGNATURE_FP : PrintStyle::SIGNATURE;
    const quint16 smallStyle = fp ? PrintStyle::SIGNATURE_SMALL_FP : PrintStyle::SIGNATURE_SMALL;
    const quint16 partyStyle = fp ? PrintStyle::SIGNATURE_TITLE_FP_B : PrintStyle::SIGNATURE_TITLE;
    const quint16 personStyle = fp ? PrintStyle::SIGNATURE_TITLE_FP : PrintStyle::SIGNATURE_TITLE;
    const quint16 titleStyle = fp ? PrintStyle::SIGNATURE_TITLE_SMALL_FP : PrintStyle::SIGNATURE_TITLE_SMALL;
    const quint16 approvalStyle = fp ? PrintStyle::ACCEPTED_FP : PrintStyle::ACCEPTED;
    const QString line = LoadLangString(kIdsLongBlank);
    const QString nameLine = LoadLangString(kIdsNameBlank);
    const QString signatureCaption = LoadLangString(kIdsSignatureCaption);
    const QString nameCaption = LoadLangString(kIdsNameCaption);

    // Each 6-column half gets width 0 for its first three columns and kStampColumnWidth for the
    // fourth, so a 12-column table sets both halves.
    const auto newTable = [&](int columns) {
        CPrintTable *table = AddTable(columns, width, kSignatureTableKind);
        if (!table)
            return table;
        for (int side = 0; side < columns; side += kRightSide) {
            for (int c = 0; c < 3; ++c)
                table->SetColumnWidth(side + c, 0);
            table->SetColumnWidth(side + 3, kStampColumnWidth);
        }
        table->m_keepTogether = 1;
        table->m_defaultStyle = tableStyle;
        return table;
    };
    // This table holds the prepared/checked rows. In the side-by-side and user-defined paths
    // another table may be returned instead.
    CPrintTable *table = newTable(6);
    if (!table)
        return nullptr;

    const auto newRow = [](CPrintTable *t, quint16 style) {
        CPrintTableRow *row = t->AddRow();
        row->m_style = style;
        return row;
    };
    // With no signatures selected, even the prepared and checked rows are skipped, leaving this
    // table without rows.
    if (block->sign_mode != kNoSignatures) {
        // Writes a label row with a blank line and the name, or a name blank, and a caption row
        // below it. A date blank and caption are added when dateLine is set. A certificate row
        // follows only when the person has one.
        const auto person = [&](unsigned label, const CPerson &who, bool dateLine) {
            CPrintTableRow *row = table->AddRow();
            SetCell(row, 0, LoadLangString(label), fp ? PrintStyle::SIGNATURE_FP_B : 0);
            SetCell(row, 1, line);
            SetCell(row, 2, who.name.isEmpty() ? nameLine : who.name);
            SetCell(row, 3, dateLine ? line : QString());
            if (dateLine)
                SetCell(row, 4, QString());
            CPrintTableRow *caption = newRow(table, smallStyle);
            SetCell(caption, 0, QString());
            SetCell(caption, 1, signatureCaption);
            SetCell(caption, 2, who.name.isEmpty() ? nameCaption : QString());
            SetCell(caption, 3, dateLine ? LoadLangString(kIdsDateCaption) : QString());
            if (dateLine)
                SetCell(caption, 4, QString());
            if (!who.sertif.isEmpty()) {
                CPrintTableRow *certificate =
                    newRow(table, fp ? PrintStyle::SIGNATURE_SERTIF_FP : PrintStyle::SIGNATURE_SERTIF);
                SetCell(certificate, 0, QString());
                SetCell(certificate, 1, who.sertif);
            }
        };
        if (block->prepared)
            person(kIdsPreparedBy, header.operator_record, lbnReport);
        if (block->auditor)
            person(kIdsCheckedBy, header.auditor_record, true);
    }

    if (block->sign_mode == kUserDefined) {
        CPrintTable *list = AddSignatureList(block->list, block->sign_par != 0);
        // An empty user list yields null, and the prepared/checked table is returned instead.
        return list ? list : table;
    }
    if (block->sign_mode == kNoSignatures)
        return table;

    const CCompanyInfo &customer = header.customer_record;
    const bool side = block->sign_par != 0;
    const QString sideLine = side ? Shortened(line) : line;
    const QString sideNameLine = side ? Shortened(nameLine) : nameLine;
    // A person's signature row and its caption row at cell c.
    const auto signatureRows = [&](CPrintTableRow *row, CPrintTableRow *caption, int c, const QString &title,
                                   const QString &name, const QString &captionTitle, bool stamp) {
        SetCell(row, c, title, titleStyle);
        SetCell(row, c + 1, sideLine);
        SetCell(row, c + 2, name.isEmpty() ? sideNameLine : name);
        SetCell(row, c + 3, QString());
        if (stamp)
            SetCell(row, c + 4, LoadLangString(kIdsStampPlace));
        if (stamp)
            SetCell(caption, c, captionTitle, titleStyle);
        else
            SetCell(caption, c, QString());
        SetCell(caption, c + 1, signatureCaption);
        SetCell(caption, c + 2, name.isEmpty() ? nameCaption : QString());
        SetCell(caption, c + 3, QString());
    };
    const auto spacer = [&](CPrintTable *t, quint16 style, const QString &text) { SetCell(newRow(t, style), 0, text); };

    if (side) {
        table = newTable(12);
        if (!table)
            return nullptr;
        // Either flag prints the customer's responsible person on the left next to the company's
        // first. The company's second and third print on the right only. A side is written when it
        // has a name or a title.
        if (block->responsible || block->responsible_customer) {
            const struct
            {
                QString leftName, leftTitle, rightName, rightTitle;
            } pairs[] = {
                {customer.responsible, customer.responsibletitle, company.responsible, company.responsibletitle},
                {QString(), QString(), company.responsible2, company.responsibletitle2},
                {QString(), QString(), company.responsible3, company.responsibletitle3}};
            for (const auto &pair : pairs) {
                const bool left = !pair.leftName.isEmpty() || !pair.leftTitle.isEmpty();
                const bool right = !pair.rightName.isEmpty() || !pair.rightTitle.isEmpty();
                if (!left && !right)
                    continue;
                spacer(table, 0, QString());
                CPrintTableRow *row = newRow(table, personStyle);
                CPrintTableRow *caption = newRow(table, smallStyle);
                if (left)
                    signatureRows(row, caption, 0, pair.leftTitle, pair.leftName, QString(), false);
                if (right)
                    signatureRows(row, caption, kRightSide, pair.rightTitle, pair.rightName, QString(), false);
            }
        }
        // Default captions are used when the block's titles are empty. The customer's head goes on
        // the left and the contractor's on the right, sharing one row and one caption row.
        if (block->signature_customer || block->signature) {
            spacer(table, partyStyle, QStringLiteral(" "));
            CPrintTableRow *captions = newRow(table, partyStyle);
            if (block->signature_customer)
                SetCell(captions, 0, block->title_cust.isEmpty() ? LoadLangString(kIdsCustomer) : block->title_cust);
            if (block->signature)
                SetCell(captions, kRightSide,
                        block->title_comp.isEmpty() ? LoadLangString(kIdsContractor) : block->title_comp);
            CPrintTableRow *row = newRow(table, personStyle);
            CPrintTableRow *caption = newRow(table, smallStyle);
            if (block->signature_customer)
                signatureRows(row, caption, 0, customer.name, customer.boss, customer.bosstitle, true);
            if (block->signature)
                signatureRows(row, caption, kRightSide, company.name, company.boss, company.bosstitle, true);
        }
        if (printSettings.approved_bottom)
            spacer(table, approvalStyle, LoadLangString(kIdsAgreedLine));
        return table;
    }

    // In the single column the order is: company responsible persons, contractor head, approval
    // line, customer responsible person, customer head.
    const auto personRows = [&](const QString &title, const QString &name) {
        spacer(table, 0, QString());
        CPrintTableRow *row = newRow(table, personStyle);
        signatureRows(row, newRow(table, smallStyle), 0, title, name, QString(), false);
    };
    const auto headRows = [&](unsigned captionId, const CCompanyInfo &party) {
        spacer(table, partyStyle, QStringLiteral(" "));
        spacer(table, partyStyle, LoadLangString(captionId));
        CPrintTableRow *row = newRow(table, personStyle);
        signatureRows(row, newRow(table, smallStyle), 0, party.name, party.boss, party.bosstitle, true);
    };
    if (block->responsible) {
        const std::pair<QString, QString> persons[] = {{company.responsibletitle, company.responsible},
                                                       {company.responsibletitle2, company.responsible2},
                                                       {company.responsibletitle3, company.responsible3}};
        for (const auto &[title, name] : persons)
            if (!title.isEmpty() || !name.isEmpty())
                personRows(title, name);
    }
    if (block->signature)
        headRows(kIdsContractor, company);
    if (printSettings.approved_bottom)
        spacer(table, approvalStyle, LoadLangString(kIdsAgreedLine));
    if (block->responsible_customer)
        personRows(customer.responsibletitle, customer.responsible);
    if (block->signature_customer)
        headRows(kIdsCustomer, customer);
    return table;
}

CPrintTable *CEstimateTableReport::AddSignatureList(const CSignatureList &list, bool sideBySide)
{
    if (!pInParam || list.lines.empty())
        return nullptr;
    std::vector<CSignatureEntry> left, right;
    // Only side by side do entries of type 1 go to the right. Otherwise every entry goes to the
    // left.
    for (const CSignature &signature : list.lines) {
        const CSignatureEntry entry{signature.name, signature.title, signature.special, signature.format};
        (sideBySide && signature.type == 1 ? right : left).push_back(entry);
    }
    const bool fp = printSettings.title_page != 0;
    const int columns = sideBySide ? 12 : 6;
    const int width = pInParam->pPageRect ? pInParam->pPageRect->width() : 0;
    CPrintTable *table = AddTable(columns, width, kSignatureTableKind);
    if (!table)
        return nullptr;
    for (int side = 0; side < columns; side += kRightSide) {
        for (int c = 0; c < 3; ++c)
            table->SetColumnWidth(side + c, 0);
        table->SetColumnWidth(side + 3, kStampColumnWidth);
    }
    table->m_keepTogether = 1;
    table->m_defaultStyle = fp ? PrintStyle::SIGNATURE_FP : PrintStyle::SIGNATURE;
    // Rows pair entries by position up to the longer side. Example: 3 left and 1 right give 3
    // rows, with the right half blank in the last two.
    const size_t count = std::max(left.size(), right.size());
    for (size_t i = 0; i < count; ++i) {
        const CSignatureEntry *l = i < left.size() ? &left[i] : nullptr;
        const CSignatureEntry *r = i < right.size() ? &right[i] : nullptr;
        CPrintTableRow *row = table->AddRow();
        // A caption row is added only when one present entry is more than a text line.
        const bool textOnly = (!l || l->kind == kTextLine) && (!r || r->kind == kTextLine);
        CPrintTableRow *caption = nullptr;
        if (!textOnly) {
            caption = table->AddRow();
            caption->m_style = fp ? PrintStyle::SIGNATURE_SMALL_FP : PrintStyle::SIGNATURE_SMALL;
        }
        if (l)
            WriteSignatureEntry(*l, row, caption, 0);
        if (r)
            WriteSignatureEntry(*r, row, caption, kRightSide);
        if (sideBySide) {
            // A missing side keeps a blank cell in the other side's style.
            const auto blank = [&](int c, const CSignatureEntry *other) {
                SetCell(row, c, QStringLiteral(" "), UserStyle(other->format));
                if (caption)
                    SetCell(caption, c, QStringLiteral(" "));
            };
            if (!l)
                blank(kRightSide - 1, r);
            if (!r)
                blank(kRightSide, l);
        }
    }
    return table;
}

// A text line writes only its title, plus an empty caption cell. Other entries add the signature
// blank, the name or a name blank, and for kind 2 the stamp place, all in the entry's style.
void CEstimateTableReport::WriteSignatureEntry(const CSignatureEntry &entry, CPrintTableRow *row,
                                               CPrintTableRow *caption, int c)
{
    if (!row)
        return;
    const quint16 style = UserStyle(entry.format);
    SetCell(row, c, entry.title, style);
    if (entry.kind == kTextLine) {
        if (caption)
            SetCell(caption, c, QString(), style);
        return;
    }
    SetCell(row, c + 1, LoadLangString(kIdsLongBlank), style);
    SetCell(row, c + 2, entry.name.isEmpty() ? LoadLangString(kIdsNameBlank) : entry.name, style);
    SetCell(row, c + 3, QString(), style);
    if (entry.kind == kWithStamp)
        SetCell(row, c + 4, LoadLangString(kIdsStampPlace), style);
    if (!caption)
        return;
    const bool fp = printSettings.title_page != 0;
    SetCell(caption, c, QString(), fp ? PrintStyle::SIGNATURE_TITLE_SMALL_FP : PrintStyle::SIGNATURE_TITLE_SMALL);
    SetCell(caption, c + 1, LoadLangString(kIdsSignatureCaption));
    SetCell(caption, c + 2, entry.name.isEmpty() ? LoadLangString(kIdsNameCaption) : QString());
    SetCell(caption, c + 3, QString());
}

// Returns null when the act has no signature lines for the scenario, so no empty table is added.
CPrintTable *CEstimateTableReport::AddChangeActSignatures(pugi::xml_node act, int scenarioId, bool sideBySide)
{
    if (!pInParam || !act)
        return nullptr;
    CSignatureList list;
    list.Load(act, scenarioId);
    return list.lines.empty() ? nullptr : AddSignatureList(list, sideBySide);
}
