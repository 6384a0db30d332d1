/*
 * A modal dialog writes one new amount into a price row of the main catalog source. The
 * constructor builds the widgets and puts the mean of the given prices in the price box. It then
 * fills the resource combo and, from that combo's current entry, the price-row combo; picking
 * another resource refills the rows. The resources offered come from the records' id attributes,
 * from the parents of the price rows those records name, and from the catalog matches of the first
 * record. Accepting parses the typed number, updates the chosen row and closes only when the
 * update succeeded.
 */
#include "catalog/gui/PriceUpdateDlg.h"

#include "core/CatalogCursor.h"
#include "core/GlobalSettings.h"
#include "core/Numbers.h"
#include "core/ResourceMatching.h"
#include "core/XmlHelpers.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "platform/Text.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

CDataSource *Main()
{
    return g_Settings.GetSource(DataSourceMain);
}

QString Field(CCatalogCursor &cursor, const char *name)
{
    QString value;
    cursor.GetField(name, value);
    return value;
}

// Zero ids are skipped along with repeats, so the vector keeps first-seen order with no duplicates
// and no zeros.
void AddOnce(std::vector<int> &ids, int id)
{
    if (id && std::find(ids.begin(), ids.end(), id) == ids.end())
        ids.push_back(id);
}

// Entries sorted by their text, as a sorted combo keeps them.
void AddSorted(QComboBox *combo, const QString &text, int data)
{
    // A linear scan finds the first entry that sorts after text, so equal texts go after existing
    // ones; e.g. inserting B into A, B, C lands at index 2.
    int at = 0;
    while (at < combo->count() && QString::localeAwareCompare(combo->itemText(at), text) <= 0)
        ++at;
    combo->insertItem(at, text, data);
}

// A number typed with a comma or a point.
bool ParseTyped(const QString &text, double &value)
{
    // The comma becomes a point, so 1,5 parses as 1.5; the empty check keeps blank input from
    // counting as a number.
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    value = t.toDouble(&ok);
    return ok && !t.isEmpty();
}

} // namespace

CPriceUpdateDlg::CPriceUpdateDlg(std::vector<PriceUpdateResource> resources, QWidget *parent)
    : QDialog(parent), m_resources(std::move(resources))
{
    setObjectName(QString::number(kIdd));
    setWindowTitle(LoadString(kIdsPriceUpdateDlg));
    m_price = new QLineEdit(this);
    m_price->setObjectName(QString::number(kIdcPrice));
    m_found = new QComboBox(this);
    m_found->setObjectName(QString::number(kIdcResources));
    m_rows = new QComboBox(this);
    m_rows->setObjectName(QString::number(kIdcPriceRows));
    auto *form = new QFormLayout;
    form->addRow(new QLabel(LoadString(kIdsPriceUpdateDlg + 1), this), m_price);
    form->addRow(new QLabel(LoadString(kIdsPriceUpdateDlg + 2), this));
    form->addRow(m_found);
    form->addRow(new QLabel(LoadString(kIdsPriceUpdateDlg + 3), this));
    form->addRow(m_rows);
    auto *buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(LoadString(kIdsPriceUpdateDlg + 4), QDialogButtonBox::AcceptRole);
    m_ok->setObjectName(QStringLiteral("1"));
    QPushButton *cancel = buttons->addButton(LoadString(kIdsPriceUpdateDlg + 5), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CPriceUpdateDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    // The average, formatted through FormatNumber with 10, is only a starting value the user may
    // overwrite.
    m_price->setText(FormatNumber(AveragePrice(), 10));
    FillFoundResources();
    FillPriceRows();
    // This is connected after the first fills, so the setCurrentIndex call inside
    // FillFoundResources does not run FillPriceRows a second time.
    connect(m_found, &QComboBox::currentIndexChanged, this, [this] { FillPriceRows(); });
}

double CPriceUpdateDlg::AveragePrice() const
{
    // An empty list gives 0 rather than a division by zero; e.g. prices 10 and 20 give 15.
    if (m_resources.empty())
        return 0;
    double sum = 0;
    for (const PriceUpdateResource &r : m_resources)
        sum += r.price;
    return sum / double(m_resources.size());
}

void CPriceUpdateDlg::FillFoundResources()
{
    m_found->clear();
    std::vector<int> rowIds, resourceIds;
    for (const PriceUpdateResource &r : m_resources) {
        QString value;
        // id_db names a price row and id_db_exp names a resource; price rows are turned into their
        // owning resource below.
        if (XmlGetAttr(r.record, "id_db", value))
            AddOnce(rowIds, LeadingInt(value));
        if (XmlGetAttr(r.record, "id_db_exp", value))
            AddOnce(resourceIds, LeadingInt(value));
    }
    for (int rowId : rowIds) {
        CCatalogCursor row(Main());
        QString parent;
        // A price row's parent id is the resource that holds it, so each row that loads adds that
        // resource.
        if (row.Query(CatalogPrices, QueryById, rowId) && !row.IsEof() && row.GetParentId(parent))
            AddOnce(resourceIds, LeadingInt(parent));
    }
    if (!m_resources.empty()) {
        QList<int> matches;
        int first = 0;
        // Only the first record is matched against the catalog; first is an output this loop does
        // not use.
        FindCatalogResources(m_resources.front().record, nullptr, first, &matches);
        for (int id : matches)
            AddOnce(resourceIds, id);
    }
    for (int id : resourceIds) {
        CCatalogCursor record(Main());
        QString name, parent;
        // Records that fail to load, have an empty id or lack a name are left out of the combo.
        if (!record.Query(CatalogResourcesAny, QueryById, id) || record.IsEof() || Field(record, "id").isEmpty() ||
            !record.GetField("name", name))
            continue;
        // With two or more candidates, each name gets its parent section's name in parentheses to
        // tell them apart; a missing section gives empty parentheses.
        if (resourceIds.size() >= 2) {
            CCatalogCursor section(Main());
            QString sectionName;
            if (record.GetParentId(parent) && !parent.isEmpty() &&
                section.Query(CatalogClassifier, QueryById, LeadingInt(parent)) && !section.IsEof())
                section.GetField("name", sectionName);
            name += QStringLiteral(" (") + sectionName + QLatin1Char(')');
        }
        AddSorted(m_found, name, id);
    }
    // A single candidate is shown but locked, since there is nothing to choose.
    m_found->setEnabled(m_found->count() >= 2);
    if (m_found->count() > 0)
        m_found->setCurrentIndex(0);
}

void CPriceUpdateDlg::FillPriceRows()
{
    m_rows->clear();
    // The group names are split on '/', and group g shows entry 2*g+1; e.g. group 2 uses entry 5,
    // and only when the list has at least 6 entries.
    const QStringList groups = LoadString(kIdsPriceGroups).split(QLatin1Char('/'));
    CCatalogCursor resource(Main());
    CCatalogCursor rows(Main());
    // currentData is read only when an entry is selected; 0 means no resource and leaves the row
    // list empty.
    const int id = m_found->currentIndex() >= 0 ? m_found->currentData().toInt() : 0;
    if (id && resource.Query(CatalogResourcesAny, QueryById, id) && !resource.IsEof() &&
        rows.OpenChildren(resource, CatalogPrices, 0)) {
        for (; !rows.IsEof(); rows.MoveNext()) {
            QString amount, rowId;
            if (!rows.GetField("amount", amount) || !rows.GetField("id", rowId))
                continue;
            // Each entry shows the amount with 2 decimals, then the group and the source, each
            // after a '|'; it is sorted by that text and carries the row id as data.
            QString text = FormatFixed(ParseNumber(amount), 2);
            const QString group = Field(rows, "price_group");
            const int g = LeadingInt(group);
            if (!group.isEmpty() && g > 0 && 2 * g + 1 < groups.size())
                text += QLatin1Char('|') + groups[2 * g + 1];
            const QString source = Field(rows, "source");
            if (!source.isEmpty())
                text += QLatin1Char('|') + source;
            AddSorted(m_rows, text, LeadingInt(rowId));
        }
    }
    m_rows->setEnabled(m_rows->count() >= 2);
    // OK stays disabled while there is no price row to write to.
    m_ok->setEnabled(m_rows->count() > 0);
    if (m_rows->count() > 0)
        m_rows->setCurrentIndex(0);
}

void CPriceUpdateDlg::accept()
{
    double price = 0;
    // A bad number keeps the dialog open with the focus back on the price box.
    if (!ParseTyped(m_price->text(), price)) {
        VelmMessageBox(kIdsEnterNumber, MB_OK | MB_ICONWARNING);
        m_price->setFocus();
        return;
    }
    const int resourceId = m_found->currentIndex() >= 0 ? m_found->currentData().toInt() : 0;
    const int rowId = m_rows->currentIndex() >= 0 ? m_rows->currentData().toInt() : 0;
    bool stored = false;
    // Both ids must be nonzero; otherwise stored stays false and the save failure is shown.
    if (resourceId && rowId) {
        CCatalogCursor row(Main());
        if (row.Query(CatalogPrices, QueryById, rowId) && !row.IsEof()) {
            row.Edit();
            // Update runs only when the field was set; a failure in either step keeps the dialog
            // open after the warning.
            stored = row.SetFieldDouble("amount", price) && row.Update();
        }
    }
    if (!stored) {
        VelmMessageBox(kIdsDatabaseSaveFailed, MB_OK | MB_ICONWARNING);
        return;
    }
    VelmMessageBox(kIdsDatabaseSaved, MB_OK);
    // The success message comes first, and the dialog then closes as Accepted, which is how
    // StorePrice learns the row was stored.
    QDialog::accept();
}
