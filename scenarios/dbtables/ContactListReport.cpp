/*
 * Fills a contact-list report from the layout chosen by profile and list kind. GetLayoutStringId
 * picks the layout and maps each column id to its cell position and to its field name. Build
 * creates the title and data tables from that layout, AddRows adds one body row per customer or
 * operator record, and columns left empty are then dropped. Rows come from an SQL table when the
 * settings keep contacts in SQL, otherwise from elements of the settings document.
 */
#include "scenarios/dbtables/ContactListReport.h"

#include "core/GlobalSettings.h"
#include "core/XmlHelpers.h"
#include "platform/AdoRecordset.h"
#include "print/PrintTable.h"
#include "records/PrintStyles.h"
#include "scenarios/dbtables/DbTablesStrings.h"
#include "scenarios/dbtables/LayoutTables.h"

namespace {
constexpr int kCustomers = 100;
constexpr int kOperators = 101;
} // namespace

CContactListReport::CContactListReport() = default;

unsigned CContactListReport::GetLayoutStringId()
{
    // Only profile 0 has layouts. Any other profile or list kind leaves the id at 0, and both maps
    // are cleared either way, so a later call keeps no stale entries.
    unsigned id = 0;
    if (profileId == 0 && listKind == kCustomers)
        id = kIdsLayoutCustomers;
    else if (profileId == 0 && listKind == kOperators)
        id = kIdsLayoutOperators;
    m_columns.clear();
    m_fields.clear();
    if (id)
        m_columns = LayoutColumnMap(id, 4, &m_fields);
    return id;
}

bool CContactListReport::Build()
{
    const unsigned layout = GetLayoutStringId();
    if (!layout)
        return true;
    std::vector<bool> alwaysShown;
    CPrintTable *data = AddLayoutTables(*this, layout, alwaysShown);
    if (!data)
        return true;
    // Empty columns can only be judged once the body rows exist, so removal has to follow AddRows.
    AddRows(*data);
    RemoveEmptyColumns(*data, alwaysShown);
    return true;
}

void CContactListReport::AddRows(CPrintTable &table)
{
    if (listKind != kCustomers && listKind != kOperators)
        return;
    const auto newRow = [&table] {
        CPrintTableRow *row = table.AddRow();
        row->m_style = PrintStyle::ITEM;
        row->m_kind = kRowKindBody;
        return row;
    };
    if (g_Settings.IsContactsInSql()) {
        CADODatabase *db = g_Settings.GetMainConnection();
        if (!db)
            return;
        const QString sql =
            QStringLiteral("SELECT * FROM dbo.[%1] ORDER BY [name]")
                .arg(listKind == kCustomers ? QStringLiteral("tblCustomers") : QStringLiteral("tblEmployees"));
        CADORecordset rs(db);
        if (!rs.Open(sql, CADORecordset::openQuery))
            return;
        for (; !rs.IsEOF(); rs.MoveNext()) {
            CPrintTableRow *row = newRow();
            for (const auto &[columnId, field] : m_fields) {
                QString value;
                // A NULL field or a failed read leaves the cell empty.
                if (rs.IsFieldNull(field) || !rs.GetFieldValue(field, value))
                    value.clear();
                // m_columns[columnId] is the spec's position in the layout string, which is also
                // the cell index in the data table built from it.
                row->SetCellText(m_columns[columnId], value);
            }
        }
        return;
    }
    const XmlDocPtr settings = g_Settings.GetSettingsDom();
    if (!settings)
        return;
    const char *xpath = listKind == kCustomers ? "//customer" : "//operator";
    for (const pugi::xpath_node &node : XmlSelectNodes(*settings, xpath)) {
        CPrintTableRow *row = newRow();
        for (const auto &[columnId, field] : m_fields) {
            QString value;
            // The field name is used as the attribute name. The value starts empty before each
            // read.
            XmlGetAttr(node.node(), field.toUtf8().constData(), value);
            row->SetCellText(m_columns[columnId], value);
        }
    }
}
