#include "importengine/ImportRows.h"

#include "exchange/ImportEngine.h"
#include "exchange/SpreadsheetReader.h"

#include <QString>
#include <QStringEncoder>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// Field ids of the estimate scenarios.
enum EstimateField {
    kSubcontractor = 0,
    kNumber = 1,
    kName = 2,
    kMotive = 3,
    kUnit = 4,
    kQuantity = 5,
    kLabourPrice = 6,        // 6..9: unit prices of labour, materials, machinery, other
    kLabourConsumption = 16, // 16..19: their consumptions
    kResourcePrice = 20,
    kResourceUnit = 21,
    kCode = 22,
    kCodeNorms = 23,
    kComment = 24,
    kPrivateComment = 25,
};

const int kCostKinds[4] = {32, 64, 128, 256};

// A field's cell of one row, its default where the cell is empty. Field
// ids are small: the mapping is an array by id. Texts are views of the
// sheet's cells: reading a row copies no text.
class CRowFields
{
public:
    CRowFields(const CSheetCells &cells, const pugi::xml_node &params) : m_row(cells)
    {
        for (pugi::xml_node field : params.children("field")) {
            const int id = field.attribute("id").as_int(-1);
            if (!field.attribute("id") || id < 0 || id >= kMaxFieldId)
                continue;
            m_fields[size_t(id)] = {field.attribute("column").as_int(),
                                    QString::fromUtf8(field.attribute("default").value())};
        }
    }
    void SetRow(int row) { m_row.SetRow(row); }
    bool Mapped(int id) const { return m_fields[size_t(id)].column > 0; }
    QStringView Text(int id) const
    {
        const Field &field = m_fields[size_t(id)];
        const QStringView text = field.column > 0 ? m_row.Cell(field.column - 1).trimmed() : QStringView();
        return text.isEmpty() ? QStringView(field.def) : text;
    }
    // A number written with a decimal comma or point, blanks as group
    // separators; none when the text is empty or no number.
    std::optional<double> Number(int id) const
    {
        const QStringView text = Text(id);
        if (text.isEmpty())
            return std::nullopt;
        // Numbers are plain ASCII: parsed in place, without the locale
        // machinery that made this most of an import's time.
        char buffer[64];
        qsizetype n = 0;
        for (QChar c : text) {
            const char16_t u = c.unicode();
            if (u == u' ' || u == 0xA0)
                continue;
            if (u >= 0x80 || n == qsizetype(sizeof buffer))
                return std::nullopt;
            buffer[n++] = u == u',' ? '.' : char(u);
        }
        const char *begin = buffer;
        const char *end = buffer + n;
        if (begin != end && *begin == '+')
            ++begin;
        double value = 0;
        const std::from_chars_result parsed = std::from_chars(begin, end, value);
        if (parsed.ec != std::errc() || parsed.ptr != end || !std::isfinite(value))
            return std::nullopt;
        return value;
    }

private:
    static constexpr int kMaxFieldId = 128;
    struct Field
    {
        int column = 0;
        QString def;
    };
    CSheetCells::CRowCursor m_row;
    std::array<Field, kMaxFieldId> m_fields;
};


// Encodes into one buffer reused for every cell rather than a new array each.
void SetText(pugi::xml_node node, const char *name, QStringView text)
{
    if (text.isEmpty())
        return;
    thread_local std::vector<char> buffer;
    buffer.resize(size_t(text.size()) * 3 + 1);
    QStringEncoder encoder(QStringEncoder::Utf8);
    char *end = encoder.appendToBuffer(buffer.data(), text);
    *end = '\0';
    node.append_attribute(name).set_value(buffer.data());
}

// A number with at most three decimals, as "%.15g" writes it: the double
// nearest to a decimal of at most 15 digits prints as that decimal. False
// for any other number (and for -0, which keeps its sign).
bool WriteShortDecimal(double value, char *text)
{
    const double scaled = value * 1000;
    if (!(std::fabs(scaled) < 1e15))
        return false;
    const auto thousandths = static_cast<long long>(scaled);
    if (static_cast<double>(thousandths) != scaled || static_cast<double>(thousandths) / 1000 != value ||
        (thousandths == 0 && std::signbit(value)))
        return false;
    char *p = text;
    unsigned long long magnitude = static_cast<unsigned long long>(thousandths < 0 ? -thousandths : thousandths);
    if (thousandths < 0)
        *p++ = '-';
    p = std::to_chars(p, p + 24, magnitude / 1000).ptr;
    unsigned fraction = unsigned(magnitude % 1000);
    if (fraction != 0) {
        *p++ = '.';
        for (unsigned unit = 100; fraction != 0; unit /= 10) {
            *p++ = char('0' + fraction / unit);
            fraction %= unit;
        }
    }
    *p = '\0';
    return true;
}

// As "%.15g" writes it. Numbers read from text mostly have few digits: the
// shortest fixed form is then the same text and much quicker to make, and
// prices and quantities mostly have at most three decimals.
void SetNumber(pugi::xml_node node, const char *name, double value)
{
    char text[48];
    if (WriteShortDecimal(value, text)) {
        node.append_attribute(name).set_value(text);
        return;
    }
    const double magnitude = std::fabs(value);
    if (value == 0 || (magnitude >= 1e-4 && magnitude < 1e15)) {
        const std::to_chars_result end = std::to_chars(text, text + sizeof text - 1, value, std::chars_format::fixed);
        int digits = 0;
        bool leading = true;
        for (const char *p = text; p != end.ptr; ++p) {
            if (*p < '0' || *p > '9' || (leading && *p == '0'))
                continue;
            leading = false;
            ++digits;
        }
        if (end.ec == std::errc() && digits <= 15) {
            *end.ptr = '\0';
            node.append_attribute(name).set_value(text);
            return;
        }
    }
    const std::to_chars_result end = std::to_chars(text, text + sizeof text - 1, value, std::chars_format::general, 15);
    *end.ptr = '\0';
    node.append_attribute(name).set_value(text);
}

void BuildEstimateItems(int first, int last, const pugi::xml_node &params, CRowFields &row, pugi::xml_node parent)
{
    const bool mergeNumber = params.attribute("merge_nr_title").as_int() == 1;
    const bool perUnit = params.attribute("resource_multiplyed").as_int() == 1;
    pugi::xml_node work;
    double workQuantity = 0;
    auto consumption = [&](int id) {
        double amount = row.Mapped(id) ? row.Number(id).value_or(0) : 1.0;
        if (perUnit && workQuantity != 0)
            amount /= workQuantity;
        return amount;
    };
    for (int r = first; r <= last; ++r) {
        row.SetRow(r);
        const QStringView name = row.Text(kName);
        const std::optional<double> quantity = row.Number(kQuantity);
        if (!name.isEmpty() && quantity) {
            const QStringView number = row.Text(kNumber);
            work = parent.append_child("item");
            workQuantity = *quantity;
            SetNumber(work, "type", 0);
            if (mergeNumber && !number.isEmpty())
                SetText(work, "name", QString(number.toString() + u' ' + name));
            else
                SetText(work, "name", name);
            SetNumber(work, "amount", workQuantity);
            SetText(work, "unit", row.Text(kUnit));
            SetText(work, "code", row.Text(kCode));
            SetText(work, "code_norms", row.Text(kCodeNorms));
            SetText(work, "motive", row.Text(kMotive));
            SetText(work, "comment", row.Text(kComment));
            SetText(work, "comment_private", row.Text(kPrivateComment));
            SetText(work, "subcontractor", row.Text(kSubcontractor));
            for (int k = 0; k < 4; ++k) {
                const double price = row.Number(kLabourPrice + k).value_or(0);
                if (price == 0)
                    continue;
                pugi::xml_node record = work.append_child("subitem");
                SetNumber(record, "type", kCostKinds[k]);
                SetNumber(record, "count", consumption(kLabourConsumption + k));
                SetNumber(record, "price", price);
            }
            continue;
        }
        // A resource row below a work: one materials record of that work.
        const std::optional<double> resourcePrice = row.Number(kResourcePrice);
        if (work && !quantity && resourcePrice) {
            pugi::xml_node record = work.append_child("subitem");
            SetNumber(record, "type", 64);
            SetText(record, "name", name);
            SetText(record, "unit", row.Text(kResourceUnit));
            SetText(record, "code", row.Text(kCode));
            SetNumber(record, "count", consumption(kLabourConsumption + 1));
            SetNumber(record, "price", *resourcePrice);
        }
    }
}

void BuildActualCostItems(int first, int last, CRowFields &row, pugi::xml_node parent)
{
    static const char *const kAttributes[] = {"name",    "unit",    "obj_num", "obj_txt", "date",
                                              "doc_num", "partner", "amount",  "price"};
    for (int r = first; r <= last; ++r) {
        row.SetRow(r);
        if (row.Text(100).isEmpty())
            continue;
        pugi::xml_node item = parent.append_child("item");
        for (int i = 0; i < 9; ++i) {
            const int id = 100 + i;
            if (id >= 107) {
                if (const std::optional<double> number = row.Number(id))
                    SetNumber(item, kAttributes[i], *number);
                else
                    SetText(item, kAttributes[i], row.Text(id));
            } else {
                SetText(item, kAttributes[i], row.Text(id));
            }
        }
    }
}

} // namespace

void BuildImportData(const CSheetCells &cells, long scenarioType, const pugi::xml_node &params,
                     pugi::xml_node importData)
{
    CRowFields row(cells, params);
    const int rowCount = cells.RowCount();
    const int first = std::max(1, params.attribute("lines_from").as_int(1)) - 1;
    const int to = params.attribute("lines_to").as_int(0);
    const int last = (to <= 0 ? rowCount : std::min(to, rowCount)) - 1;
    if (scenarioType == kImportActualCost) {
        BuildActualCostItems(first, last, row, importData);
        return;
    }
    pugi::xml_node parent = importData;
    const QString section = QString::fromUtf8(params.attribute("new_section").value());
    if (!section.isEmpty()) {
        parent = importData.append_child("item");
        SetNumber(parent, "type", 1);
        SetText(parent, "name", section);
    }
    BuildEstimateItems(first, last, params, row, parent);
}
