/*
 * Searches the catalog's price sources for work records whose name, code or norm code contains a
 * text, and lets the user pick one. DoModal reads the saved options, disables sources that are not
 * loaded and fills the controls. OnSearch copies the controls into members, which also saves the
 * options, then runs Search once per ticked source. Each search adds rows tagged with the record
 * id and the source's image number. On OK, DoDataExchange(true) turns the selected row back into a
 * record id, catalog kind and source id.
 */
#include "view/AddItemFindDlg.h"

#include "core/CatalogCursor.h"
#include "core/CatalogFields.h"
#include "core/FeatureCounters.h"
#include "core/GlobalSettings.h"
#include "core/Language.h"
#include "platform/AppServices.h"
#include "platform/Profile.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/controls/DialogPlacement.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <map>

namespace {

// Dialog and control ids, set as object names so the widgets can be found by number.
constexpr int kIdd = 301;
constexpr int kIdcText = 1327;
constexpr int kIdcSearch = 1415;
constexpr int kIdcCase = 1418;
constexpr int kIdcList = 1041;
constexpr int kIdcTitle = 1419;
constexpr int kIdcCode = 1524;
constexpr int kIdcCodeNorm = 1526;
// Feature counter id passed to CountFeatureUse after each search.
constexpr int kFeatureFindWork = 1072;
// Each row holds its record id under Qt::UserRole and its source's image number under this role.
constexpr int kImageRole = Qt::UserRole + 1;

CAddItemFindDlg::Runner &DialogRunner()
{
    // A single runner shared by all these dialogs; it stays empty until SetRunner is called.
    static CAddItemFindDlg::Runner runner;
    return runner;
}

QString Text(int offset)
{
    // Strings of this dialog lie at consecutive ids from kIdsAddItemFind.
    return LoadString(kIdsAddItemFind + unsigned(offset));
}

template <typename T> T *Named(T *widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

// The record's field, or null when it has none.
bool ReadField(CCatalogCursor &cursor, const char *name, QString &value)
{
    value.clear();
    return cursor.GetField(name, value);
}

} // namespace

QString AddItemFindCaption(const QString &name, const QString *code, const QString *codeNorms)
{
    // With neither a code nor a norm code the caption is the bare name. Example: code "A1", norms
    // "N2" and name "Wall" give "A1; N2 Wall", while code "A1" alone gives "A1 Wall". The
    // separator is added only when both are non-empty.
    if (!code && !codeNorms)
        return name;
    const QString c = code ? *code : QString();
    const QString n = codeNorms ? *codeNorms : QString();
    QString caption = c;
    if (!c.isEmpty() && !n.isEmpty())
        caption += QStringLiteral("; ");
    return caption + n + QLatin1Char(' ') + name;
}

const std::array<CAddItemFindDlg::SourceOption, 7> &CAddItemFindDlg::Sources()
{
    // Each entry holds a checkbox id, a catalog kind, a data source, the image number that tags
    // result rows, and a profile key. The same index selects the checkbox, the flag in m_bSources
    // and the displayed name. Indexes 0 and 1 use the main source.
    static const std::array<SourceOption, 7> sources{{
        {1422, CatalogNorms, DataSourceMain, 1, "opt_add_items_with_find_db_norms"},
        {1423, CatalogOwnNorms, DataSourceMain, 2, "opt_add_items_with_find_db_user"},
        {1427, CatalogNorms, DataSourceProvider1, 3, "opt_add_items_with_find_db_lumo_online"},
        {1424, CatalogNorms, DataSourceProvider2, 4, "opt_add_items_with_find_db_lumo_2006"},
        {1425, CatalogNorms, DataSourceProvider3, 5, "opt_add_items_with_find_db_lumo_2007"},
        {1426, CatalogNorms, DataSourceProvider4, 6, "opt_add_items_with_find_db_lumo_2008"},
        {1428, CatalogNorms, DataSourceProvider5, 7, "opt_add_items_with_find_db_lumo_2009"},
    }};
    return sources;
}

CAddItemFindDlg::CAddItemFindDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::number(kIdd));
    setWindowTitle(Text(0));
    setSizeGripEnabled(true);
    new CDialogPlacement(this, kIdd);

    auto *layout = new QGridLayout(this);
    auto *findLabel = Named(new QLabel(Text(1), this), 1414);
    layout->addWidget(findLabel, 0, 0);
    m_editText = Named(new QLineEdit(this), kIdcText);
    findLabel->setBuddy(m_editText);
    layout->addWidget(m_editText, 0, 1);
    auto *search = Named(new QPushButton(Text(2), this), kIdcSearch);
    // Not auto-default, so a Return in the edit box is left to eventFilter rather than pressing
    // this button.
    search->setAutoDefault(false);
    layout->addWidget(search, 0, 2);
    m_checkCase = Named(new QCheckBox(Text(3), this), kIdcCase);
    layout->addWidget(m_checkCase, 1, 1, 1, 2, Qt::AlignRight);
    layout->addWidget(Named(new QLabel(Text(4), this), 1522), 2, 0, 1, 3);

    m_list = Named(new QTreeWidget(this), kIdcList);
    m_list->setColumnCount(1);
    m_list->setHeaderLabels({LoadString(kIdsNameColumn)});
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->header()->setSectionsClickable(false);
    // Rows are sorted by caption, whatever order Search adds them in.
    m_list->setSortingEnabled(true);
    m_list->sortByColumn(0, Qt::AscendingOrder);
    m_list->setColumnWidth(0, 220);
    m_list->installEventFilter(this);
    layout->addWidget(m_list, 3, 0, 1, 3);
    layout->setRowStretch(3, 1);

    auto *fields = Named(new QGroupBox(Text(5), this), 1420);
    auto *fieldsLayout = new QVBoxLayout(fields);
    m_checkTitle = Named(new QCheckBox(Text(6), fields), kIdcTitle);
    m_checkCode = Named(new QCheckBox(Text(7), fields), kIdcCode);
    m_checkCodeNorm = Named(new QCheckBox(Text(8), fields), kIdcCodeNorm);
    for (QCheckBox *c : {m_checkTitle, m_checkCode, m_checkCodeNorm})
        fieldsLayout->addWidget(c);
    fieldsLayout->addStretch();
    auto *sources = Named(new QGroupBox(Text(9), this), 1421);
    auto *sourcesLayout = new QGridLayout(sources);
    // The price sources go by their product names in every language.
    const QString names[] = {Text(10),
                             Text(11),
                             QStringLiteral("Lumo online"),
                             QStringLiteral("Lumo 2006"),
                             QStringLiteral("Lumo 2007"),
                             QStringLiteral("Lumo 2008"),
                             QStringLiteral("Lumo 2009")};
    for (size_t i = 0; i < Sources().size(); ++i) {
        m_checkSources[i] = Named(new QCheckBox(names[i], sources), Sources()[i].control);
        // Four checkboxes per column: index i goes to row i % 4 of column i / 4, so indexes 0 to 3
        // fill the first column and 4 to 6 the second.
        sourcesLayout->addWidget(m_checkSources[i], int(i % 4), int(i / 4));
    }
    layout->addWidget(fields, 4, 0);
    layout->addWidget(sources, 4, 1, 1, 2);

    auto *buttons = new QDialogButtonBox(this);
    m_buttonOk = Named(buttons->addButton(Text(12), QDialogButtonBox::AcceptRole), 1);
    // OK stays disabled until a search finds at least one record.
    m_buttonOk->setEnabled(false);
    Named(buttons->addButton(Text(13), QDialogButtonBox::RejectRole), 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons, 5, 0, 1, 3);

    m_editText->installEventFilter(this);
    connect(search, &QPushButton::clicked, this, &CAddItemFindDlg::OnSearch);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &CAddItemFindDlg::OnDblClkList);
}

void CAddItemFindDlg::SetRunner(Runner runner)
{
    DialogRunner() = std::move(runner);
}

int CAddItemFindDlg::DoModal()
{
    OnInitDialog();
    // When a runner is set it runs the dialog in place of exec, and its return is taken as the
    // result. Only QDialog::Accepted saves the choice and the options.
    const int result = DialogRunner() ? DialogRunner()(*this) : exec();
    if (result == QDialog::Accepted)
        DoDataExchange(true);
    return result;
}

void CAddItemFindDlg::ReadOptions()
{
    const auto read = [](const char *key, bool fallback) {
        // Each option is stored as 0 or 1 in the local settings section; a missing key takes the
        // fallback.
        return GetProfileInt(QLatin1String(kLocalSettings), QLatin1String(key), fallback ? 1 : 0) != 0;
    };
    m_bCaseSensitive = read("opt_add_items_with_find_case_sensitive", false);
    m_bFieldTitle = read("opt_add_items_with_find_field_title", true);
    m_bFieldCode = read("opt_add_items_with_find_field_code", true);
    m_bFieldCodeNorm = read("opt_add_items_with_find_field_code_norm", true);
    for (size_t i = 0; i < Sources().size(); ++i)
        m_bSources[i] = read(Sources()[i].profileKey, true);
}

void CAddItemFindDlg::WriteOptions() const
{
    const auto write = [](const char *key, bool value) {
        WriteProfileInt(QLatin1String(kLocalSettings), QLatin1String(key), value ? 1 : 0);
    };
    write("opt_add_items_with_find_case_sensitive", m_bCaseSensitive);
    write("opt_add_items_with_find_field_title", m_bFieldTitle);
    write("opt_add_items_with_find_field_code", m_bFieldCode);
    write("opt_add_items_with_find_field_code_norm", m_bFieldCodeNorm);
    for (size_t i = 0; i < Sources().size(); ++i)
        write(Sources()[i].profileKey, m_bSources[i]);
}

void CAddItemFindDlg::OnInitDialog()
{
    ReadOptions();
    QFont font = m_editText->font();
    int special = 0;
    // CreateInputFont adjusts the font and sets special; the edit box takes the font only when
    // special is non-zero.
    CreateInputFont(font, special);
    if (special)
        m_editText->setFont(font);
    FitColumn();
    // A price source that is not loaded cannot be searched.
    for (size_t i = 2; i < Sources().size(); ++i) {
        if (!g_Settings.GetSource(uint32_t(Sources()[i].source))) {
            m_checkSources[i]->setEnabled(false);
            m_bSources[i] = false;
        }
    }
    // Runs after the loop so the cleared flags of disabled sources reach their checkboxes.
    DoDataExchange(false);
}

bool CAddItemFindDlg::DoDataExchange(bool save)
{
    // Each checkbox is paired with the member it loads from and saves to.
    const std::pair<QCheckBox *, bool *> checks[] = {{m_checkCase, &m_bCaseSensitive},
                                                     {m_checkTitle, &m_bFieldTitle},
                                                     {m_checkCode, &m_bFieldCode},
                                                     {m_checkCodeNorm, &m_bFieldCodeNorm}};
    if (!save) {
        for (const auto &[check, member] : checks)
            check->setChecked(*member);
        for (size_t i = 0; i < Sources().size(); ++i)
            m_checkSources[i]->setChecked(m_bSources[i]);
        m_editText->setText(m_strText);
        return true;
    }
    for (const auto &[check, member] : checks)
        *member = check->isChecked();
    for (size_t i = 0; i < Sources().size(); ++i)
        m_bSources[i] = m_checkSources[i]->isChecked();
    m_strText = m_editText->text();
    WriteOptions();

    // With no selection the record id stays 0.
    m_nRecordId = 0;
    const QList<QTreeWidgetItem *> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return true;
    m_nRecordId = selected.front()->data(0, Qt::UserRole).toInt();
    m_nKind = CatalogNorms;
    m_nSourceId = DataSourceMain;
    // Image 0 or 1 keeps the main norms. Image 2 selects the own norms of the main source. Image 3
    // and above selects the price source whose entry has that image. The placeholder row from
    // OnSearch carries image 0 and id 0.
    const int image = selected.front()->data(0, kImageRole).toInt();
    if (image == 2)
        m_nKind = CatalogOwnNorms;
    for (const SourceOption &source : Sources())
        if (image >= 3 && source.image == image)
            m_nSourceId = source.source;
    return true;
}

void CAddItemFindDlg::OnSearch()
{
    // Saving first makes the search use the current text and ticks, and stores them as options.
    if (!DoDataExchange(true))
        return;
    m_list->clear();
    int flags = 0;
    for (size_t i = 0; i < Sources().size(); ++i) {
        if (!m_bSources[i])
            continue;
        Search(Sources()[i].kind, Sources()[i].source);
        // The first source adds 0x10, the second 0x20 and every other source 0x40; the combined
        // flags go to the feature counter.
        flags |= i == 0 ? 0x10 : i == 1 ? 0x20 : 0x40;
    }
    // With no hits a placeholder row is shown and OK is disabled. Otherwise the first row in
    // sorted order is selected.
    if (m_list->topLevelItemCount() == 0) {
        auto *row = new QTreeWidgetItem(QStringList{LoadString(kIdsNothingFound)});
        row->setData(0, Qt::UserRole, 0);
        row->setData(0, kImageRole, 0);
        m_list->addTopLevelItem(row);
        m_buttonOk->setEnabled(false);
    } else {
        QTreeWidgetItem *first = m_list->topLevelItem(0);
        m_list->setCurrentItem(first);
        first->setSelected(true);
        m_buttonOk->setEnabled(true);
    }
    CountFeatureUse(kFeatureFindWork, flags);
}

void CAddItemFindDlg::Search(int kind, int sourceId)
{
    QString needle = m_strText;
    // For case-insensitive matching, both the needle and each field are upper-cased before
    // contains.
    if (!m_bCaseSensitive)
        needle = needle.toUpper();
    const auto matches = [&](QString text) {
        if (!m_bCaseSensitive)
            text = text.toUpper();
        return text.contains(needle);
    };
    CCatalogCursor cursor(g_Settings.GetSourceOrMain(uint32_t(sourceId)));
    // If the query fails, this source adds nothing.
    if (!cursor.Query(kind, QueryDescendants))
        return;
    CWaitCursor wait(m_nBusy);
    std::map<int, QString> captions;
    for (; !cursor.IsEof(); cursor.MoveNext()) {
        QString type, name, id, code, codeNorms;
        // Only records whose trimmed type field reads "0" are taken; records missing a name or an
        // id are skipped.
        if (!ReadField(cursor, "type", type) || type.trimmed() != QStringLiteral("0"))
            continue;
        if (!cursor.GetName(name) || !ReadField(cursor, "id", id))
            continue;
        // The name is also run through GetCatalogFieldPlain with CryptedName, and the record is
        // skipped if that fails.
        if (!GetCatalogFieldPlain(cursor, CryptedName, name))
            continue;
        const bool hasCode = ReadField(cursor, "code", code);
        const bool hasCodeNorms = ReadField(cursor, "code_norms", codeNorms);
        // A field counts only when its checkbox is on and the record has that field.
        const bool found = (m_bFieldTitle && matches(name)) || (m_bFieldCode && hasCode && matches(code)) ||
                           (m_bFieldCodeNorm && hasCodeNorms && matches(codeNorms));
        if (!found)
            continue;
        // Keyed by id, so a record id repeated within one source yields a single row with the last
        // caption.
        captions[id.toInt()] = AddItemFindCaption(name, hasCode ? &code : nullptr, hasCodeNorms ? &codeNorms : nullptr);
    }
    // The image is that of the Sources entry with this kind and source. Rows carry it so
    // DoDataExchange can tell which source a pick came from.
    int image = 0;
    for (const SourceOption &source : Sources())
        if (source.kind == kind && source.source == sourceId)
            image = source.image;
    for (const auto &[id, caption] : captions) {
        auto *row = new QTreeWidgetItem(QStringList{caption});
        row->setData(0, Qt::UserRole, id);
        row->setData(0, kImageRole, image);
        m_list->addTopLevelItem(row);
    }
}

void CAddItemFindDlg::FitColumn()
{
    // The column width is the list viewport's width, never below 0.
    if (m_list)
        m_list->setColumnWidth(0, std::max(0, m_list->viewport()->width()));
}

void CAddItemFindDlg::OnDblClkList()
{
    if (m_list->topLevelItemCount() > 0)
        accept();
}

void CAddItemFindDlg::OnKeyDownList()
{
    if (m_list->topLevelItemCount() > 0)
        accept();
}

bool CAddItemFindDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Return in the edit box starts a search and Return in the list accepts. Both are
        // consumed, so the dialog's default button does not also act.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == m_editText) {
                OnSearch();
                return true;
            }
            if (watched == m_list) {
                OnKeyDownList();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CAddItemFindDlg::resizeEvent(QResizeEvent *event)
{
    // The base class handles the resize first, so the viewport already has its new width.
    QDialog::resizeEvent(event);
    FitColumn();
}
