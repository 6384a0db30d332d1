/*
 * A property page for entering actual-cost document lines. The left side holds the document header
 * and a line form with object, section, a resource tree and the actual name. The right side holds
 * a toolbar and a tree of years, months, documents and lines that is read lazily from the
 * database. Each tree row owns a heap CDeFactoTreeItem whose pointer is the row's item data and
 * whose m_hItem points back to the row; rows without a record are loading placeholders that
 * ExpandNode replaces. OnAddLine stores an entry and ShowNewLine opens the path to it, while
 * m_pEdited holds the line loaded by OnEditLine until its row is freed.
 */
#include "actualcost/gui/DeFactoPPRDlg.h"

#include "actualcost/DeFactoConnection.h"
#include "actualcost/DeFactoTreeItem.h"
#include "actualcost/DocumentsModel.h"
#include "actualcost/Procedures.h"
#include "actualcost/gui/DeFactoMaterialNamesDlg.h"
#include "actualcost/gui/DeFactoPartnersDlg.h"
#include "actualcost/gui/DeFactoResourceTree.h"
#include "actualcost/gui/DeFactoServices.h"
#include "actualcost/gui/DeFactoTreeRows.h"
#include "actualcost/gui/ImportPage4Dlg.h"
#include "actualcost/gui/PprIds.h"
#include "core/Dates.h"
#include "core/Numbers.h"
#include "exchange/ImportEngine.h"
#include "exchange/gui/ExchangeGuiIds.h"
#include "exchange/gui/ImportPage1Dlg.h"
#include "exchange/gui/ImportPage2Dlg.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/controls/AutoCompleteCombo.h"
#include "shell/controls/DialogPlacement.h"
#include "shell/controls/ListCtrlEx.h"
#include "shell/controls/PropertySheetVelm.h"
#include "shell/controls/ResourceIds.h"
#include "view/VelmView.h"
#include "view/treelist/TreeListCtrl.h"
#include "view/treelist/TreeListItemsCtrl.h"
#include "view/treelist/TreeListRules.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <functional>

namespace {

// Image indices for the document tree: year rows, month rows and placeholders use kYearImage,
// documents use kDocumentImage and lines use kLineImage.
constexpr int kYearImage = 0;
constexpr int kDocumentImage = 1;
constexpr int kLineImage = 2;
// Record kind of the resource rows that SelectResourceNode searches for by id.
constexpr int kResourceNode = 11;
// Maximum length of the document number field.
constexpr int kNumberLength = 255;
// The document tree always has five columns and the extended view appends three more, so the
// document tables below hold eight entries.
constexpr int kDocumentColumns = 5;
constexpr int kExtendedColumns = 3;
// Format and width for each of the eight document columns and the seven resource columns, passed
// to InsertColumn in column order.
constexpr int kDocumentFormats[] = {0, 2, 2, 1, 1, 0, 0, 0};
constexpr int kDocumentWidths[] = {300, 60, 50, 60, 70, 120, 150, 60};
constexpr int kResourceFormats[] = {0, 1, 1, 1, 1, 1, 1};
constexpr int kResourceWidths[] = {180, 60, 60, 60, 40, 40, 40};

// Caption of a document row: its number, then its date in parentheses as year.month.day without
// zero padding, then the partner after a dash when there is one.
QString DocumentCaption(const QString &number, int date, const QString &partner)
{
    const QDate day = DateFromDayNumber(date);
    QString caption = QStringLiteral("%1 (%2.%3.%4)").arg(number).arg(day.year()).arg(day.month()).arg(day.day());
    if (!partner.isEmpty())
        caption += QStringLiteral(" - ") + partner;
    return caption;
}

// Caption of a line row: the expense name, then the extended name in parentheses when it is not
// empty, then the discount with a percent sign in a second pair of parentheses when it is not
// zero.
QString LineCaption(const QString &name, const QString &nameEx, double discount)
{
    QString caption = name;
    if (!nameEx.isEmpty())
        caption += QStringLiteral(" (") + nameEx + QLatin1Char(')');
    if (discount != 0)
        caption += QStringLiteral(" (atl. ") + FormatNumber(discount, 10) + QStringLiteral("%)");
    return caption;
}

// A number field's text as the data exchange reads it.
bool ReadNumber(QLineEdit *edit, double &value)
{
    // The trimmed text must be an optional minus sign followed either by digits with an optional
    // point or comma and fraction, or by a separator and digits. So 12, 12,5, 12. and .5 pass. An
    // empty text, +1 or 1e3 is refused with a message, and the field is focused and selected.
    const QString text = edit->text().trimmed();
    static const QRegularExpression number(QStringLiteral("^-?(\\d+([.,]\\d*)?|[.,]\\d+)$"));
    if (!number.match(text).hasMatch()) {
        VelmMessageBox(kIdsEnterNumber, MB_ICONWARNING);
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    value = ParseNumber(text);
    return true;
}

// Profile key for one column width: the dialog id and the control id as eight-digit hex, a fixed
// 00 and the two-digit column, so the key of column 3 ends in _00_03.
QString WidthKey(int control, int column)
{
    return QString::asprintf("0x%08x_0x%08x_%02i_%02i", CDeFactoPPRDlg::kDialogId, unsigned(control), 0, column);
}

// A null parent stands for the tree's top level in these helpers.
QTreeWidgetItem *ChildAt(CTreeListItemsCtrl *tree, QTreeWidgetItem *parent, int index)
{
    return parent ? parent->child(index) : tree->topLevelItem(index);
}

int ChildCount(CTreeListItemsCtrl *tree, QTreeWidgetItem *parent)
{
    return parent ? parent->childCount() : tree->topLevelItemCount();
}

// The first selected item, or null; both trees are set to single selection.
QTreeWidgetItem *CurrentOf(CTreeListItemsCtrl *tree)
{
    const QList<QTreeWidgetItem *> selected = tree->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

} // namespace

// The current index counts only when the combo is not editable or its edit text equals that
// entry's text. Otherwise an auto-complete combo's last match is used if it is a valid index, and
// -1 means nothing is chosen. So typing over a selected entry moves the result to the last match
// or to -1.
int PprChosenIndex(const QComboBox *combo)
{
    if (!combo)
        return -1;
    const int current = combo->currentIndex();
    if (current >= 0 && (!combo->isEditable() || combo->itemText(current) == combo->currentText()))
        return current;
    if (const auto *autoComplete = qobject_cast<const CAutoCompleteCombo *>(combo)) {
        const int found = autoComplete->GetLastFound();
        if (found >= 0 && found < combo->count())
            return found;
    }
    return -1;
}

namespace {

// The chosen entry's item data as an int, or none when nothing is chosen.
int ChosenData(const QComboBox *combo, int none = -1)
{
    const int index = PprChosenIndex(combo);
    return index < 0 ? none : combo->itemData(index).toInt();
}

} // namespace

CDeFactoPPRDlg::CDeFactoPPRDlg(QWidget *parent) : CPropertyPageVelm(LoadString(kIdsPprPage), parent)
{
    setObjectName(QString::number(kDialogId));
    ReadSettings();
    // The entry date starts as today's day number; UpdateData(false) at the end of the constructor
    // pushes it into the date control.
    m_nDate = DayNumber(QDate::currentDate());

    const auto label = [this](unsigned text, QWidget *buddy) {
        auto *made = new QLabel(LoadString(text), this);
        made->setBuddy(buddy);
        return made;
    };
    // These buttons are not auto-default, so Enter in a field does not press them.
    const auto button = [this](const QString &text, int id) {
        auto *made = new QPushButton(text, this);
        made->setObjectName(QString::number(id));
        made->setAutoDefault(false);
        return made;
    };
    const auto combo = [this](int id, bool sorted) {
        auto *made = new CAutoCompleteCombo(this);
        made->setObjectName(QString::number(id));
        if (sorted)
            made->setInsertPolicy(QComboBox::InsertAlphabetically);
        return made;
    };
    const auto edit = [this](int id) {
        auto *made = new QLineEdit(this);
        made->setObjectName(QString::number(id));
        return made;
    };

    // The document's header.
    auto *header = new QGroupBox(LoadString(kIdsPprHeaderGroup), this);
    header->setObjectName(QString::number(kIdcPprHeaderGroup));
    m_number = edit(kIdcPprNumber);
    m_number->setMaxLength(kNumberLength);
    m_date = new QDateEdit(this);
    m_date->setObjectName(QString::number(kIdcPprDate));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_partner = combo(kIdcPprPartner, true);
    QPushButton *partners = button(QStringLiteral("..."), kIdcPprPartners);
    auto *headerLayout = new QGridLayout(header);
    headerLayout->addWidget(label(kIdsPprNumber, m_number), 0, 0);
    headerLayout->addWidget(m_number, 0, 1);
    headerLayout->addWidget(label(kIdsPprDate, m_date), 0, 2);
    headerLayout->addWidget(m_date, 0, 3);
    headerLayout->addWidget(label(kIdsPprPartner, m_partner), 1, 0);
    headerLayout->addWidget(m_partner, 1, 1, 1, 3);
    headerLayout->addWidget(partners, 1, 4);
    headerLayout->setColumnStretch(1, 1);
    headerLayout->setColumnStretch(3, 1);

    // One line of it.
    auto *line = new QGroupBox(LoadString(kIdsPprLineGroup), this);
    line->setObjectName(QString::number(kIdcPprLineGroup));
    m_amount = edit(kIdcPprAmount);
    m_unit = combo(kIdcPprUnit, true);
    m_price = edit(kIdcPprPrice);
    m_discount = edit(kIdcPprDiscount);
    m_object = combo(kIdcPprObject, true);
    QPushButton *objectFilter = button(QString(), kIdcPprObjectFilter);
    objectFilter->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    m_section = combo(kIdcPprSection, false);
    // The resource tree shows what the chosen object and section hold; its rows' data are records
    // kept by m_resources.
    m_resourceTree = new CTreeListCtrl(nullptr, kIdcPprResourceTree);
    CTreeListItemsCtrl *resources = m_resourceTree->GetTree();
    resources->SetMode(tlmMatching);
    resources->SetRows(&DeFactoTreeRows());
    resources->SetColumns(true);
    resources->SetMultiSelect(false);
    for (int column = 0; column < 7; ++column)
        resources->InsertColumn(column, LoadString(kIdsPprResourceColumns + unsigned(column)), kResourceFormats[column],
                                kResourceWidths[column]);
    m_resourceTree->RecalcLayout();
    m_name = combo(kIdcPprActualName, true);
    QPushButton *materials = button(QStringLiteral("..."), kIdcPprMaterialNames);
    QPushButton *add = button(LoadString(kIdsPprAddLine), kIdcPprAddLine);
    auto *lineLayout = new QGridLayout(line);
    lineLayout->addWidget(label(kIdsPprAmount, m_amount), 0, 0);
    lineLayout->addWidget(m_amount, 0, 1);
    lineLayout->addWidget(label(kIdsPprUnit, m_unit), 0, 2);
    lineLayout->addWidget(m_unit, 0, 3);
    lineLayout->addWidget(label(kIdsPprPrice, m_price), 1, 0);
    lineLayout->addWidget(m_price, 1, 1);
    lineLayout->addWidget(label(kIdsPprDiscount, m_discount), 1, 2);
    lineLayout->addWidget(m_discount, 1, 3);
    lineLayout->addWidget(label(kIdsPprObject, m_object), 2, 0);
    lineLayout->addWidget(m_object, 2, 1, 1, 3);
    lineLayout->addWidget(objectFilter, 2, 4);
    lineLayout->addWidget(label(kIdsPprSection, m_section), 3, 0);
    lineLayout->addWidget(m_section, 3, 1, 1, 3);
    lineLayout->addWidget(label(kIdsPprResources, resources), 4, 0, 1, 5);
    lineLayout->addWidget(m_resourceTree, 5, 0, 1, 5);
    lineLayout->setRowStretch(5, 1);
    lineLayout->setColumnStretch(1, 1);
    lineLayout->setColumnStretch(3, 1);

    auto *left = new QWidget(this);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(header);
    leftLayout->addWidget(line, 1);
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(label(kIdsPprActualName, m_name));
    nameRow->addWidget(m_name, 1);
    nameRow->addWidget(materials);
    leftLayout->addLayout(nameRow);
    auto *addRow = new QHBoxLayout;
    addRow->addStretch(1);
    addRow->addWidget(add);
    leftLayout->addLayout(addRow);

    // The documents.
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QString::number(kIdcPprToolbar));
    m_toolbar->setIconSize(QSize(16, 15));
    const auto action = [this](int command, QStyle::StandardPixmap icon, std::function<void()> slot) {
        QAction *made = m_toolbar->addAction(style()->standardIcon(icon), QString());
        made->setObjectName(QStringLiteral("command%1").arg(command));
        made->setToolTip(LoadString(unsigned(command)));
        if (slot)
            connect(made, &QAction::triggered, this, std::move(slot));
        return made;
    };
    action(kCmdPprNew, QStyle::SP_FileIcon, [this] { OnNew(); });
    action(kCmdPprEditLine, QStyle::SP_FileDialogDetailedView, [this] { OnEditLine(); });
    m_toolbar->addSeparator();
    action(kCmdPprDelete, QStyle::SP_TrashIcon, [this] { OnDelete(); });
    m_toolbar->addSeparator();
    action(kCmdPprRefresh, QStyle::SP_BrowserReload, [this] { OnRefresh(); });
    m_toolbar->addSeparator();
    // Printing has nothing to print on this page.
    action(kCmdPprPrint, QStyle::SP_DialogSaveButton, nullptr);
    m_toolbar->addSeparator();
    action(kCmdPprImport, QStyle::SP_DialogOpenButton, [this] { OnImport(); });

    auto *documentsLabel = new QLabel(LoadString(kIdsPprDocuments), this);
    documentsLabel->setObjectName(QString::number(kIdcPprDocumentsLabel));
    m_filter = new QComboBox(this);
    m_filter->setObjectName(QString::number(kIdcPprFilter));
    // The filter string alternates a number and its caption, separated by slashes. Each pair
    // becomes an entry whose item data is the number, and an odd trailing piece is dropped.
    const QStringList filters = LoadString(kIdsPprFilterEntries).split(QLatin1Char('/'));
    for (int i = 0; i + 1 < filters.size(); i += 2)
        m_filter->addItem(filters.at(i + 1), filters.at(i).toInt());
    QPushButton *applyFilter = button(QString(), kIdcPprApplyFilter);
    applyFilter->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    m_documentTree = new CTreeListCtrl(nullptr, kIdcPprDocumentTree);
    CTreeListItemsCtrl *documents = m_documentTree->GetTree();
    documents->SetMode(tlmAccounting);
    documents->SetRows(&DeFactoTreeRows());
    documents->SetColumns(true);
    documents->SetMultiSelect(false);
    for (int column = 0; column < kDocumentColumns; ++column)
        documents->InsertColumn(column, LoadString(kIdsPprDocumentColumns + unsigned(column)), kDocumentFormats[column],
                                kDocumentWidths[column]);
    m_documentTree->RecalcLayout();
    m_extended = new QCheckBox(LoadString(kIdsPprExtendedView), this);
    m_extended->setObjectName(QString::number(kIdcPprExtendedView));
    QPushButton *settings = button(LoadString(kIdsPprSettings), kIdcPprSettings);

    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(m_toolbar);
    auto *filterRow = new QHBoxLayout;
    filterRow->addWidget(documentsLabel, 1);
    filterRow->addWidget(m_filter);
    filterRow->addWidget(applyFilter);
    rightLayout->addLayout(filterRow);
    rightLayout->addWidget(m_documentTree, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(m_extended);
    bottom->addWidget(settings);
    rightLayout->addLayout(bottom);

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QString::number(kIdcPprSplitter));
    m_splitter->addWidget(left);
    m_splitter->addWidget(right);
    m_splitter->setStretchFactor(0, 2);
    m_splitter->setStretchFactor(1, 3);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_splitter);

    // The resource helper gets the current cache pointer; SetPropertiesCache later updates both
    // copies.
    m_resources = std::make_unique<CDeFactoResourceTree>(m_resourceTree, m_pCache);
    // Month names are the odd-positioned pieces of a slash-separated string (positions 1, 3 and so
    // on up to 23); a missing piece gives an empty name.
    const QStringList months = LoadString(kIdsPprMonthNames).split(QLatin1Char('/'));
    for (int m = 1; m <= 12; ++m)
        m_months << months.value(2 * m - 1);
    // Restored before the extended view can add columns, so only the stored widths of the existing
    // columns apply.
    RestoreColumnWidths();
    // The splitter state is kept as Base64 text in the placement section and restored only when
    // present.
    const QByteArray splitter =
        QByteArray::fromBase64(GetProfileString(PlacementSection(kDialogId), QStringLiteral("Splitter")).toLatin1());
    if (!splitter.isEmpty())
        m_splitter->restoreState(splitter);

    // Picking an object reloads its sections and then the resource tree for the first section.
    connect(m_object, qOverload<int>(&QComboBox::activated), this, [this] {
        OnObjectChanged();
        OnSectionChanged();
    });
    connect(m_section, qOverload<int>(&QComboBox::activated), this, [this] { OnSectionChanged(); });
    connect(objectFilter, &QPushButton::clicked, this, &CDeFactoPPRDlg::OnObjectFilter);
    connect(partners, &QPushButton::clicked, this, &CDeFactoPPRDlg::OnPartners);
    connect(materials, &QPushButton::clicked, this, &CDeFactoPPRDlg::OnMaterialNames);
    connect(add, &QPushButton::clicked, this, &CDeFactoPPRDlg::OnAddLine);
    connect(applyFilter, &QPushButton::clicked, this, &CDeFactoPPRDlg::OnApplyFilter);
    connect(m_extended, &QCheckBox::clicked, this, &CDeFactoPPRDlg::OnExtendedView);
    connect(settings, &QPushButton::clicked, this, &CDeFactoPPRDlg::OnSettings);
    connect(documents, &QTreeWidget::itemExpanded, this, &CDeFactoPPRDlg::ExpandNode);
    connect(documents, &CTreeListItemsCtrl::KeyDown, this, [this](int key, Qt::KeyboardModifiers) { OnTreeKey(key); });
    connect(resources, &CTreeListItemsCtrl::KeyDown, this, [this](int key, Qt::KeyboardModifiers) { OnTreeKey(key); });
    // Whenever the shared settings dialog closes, the three switches are read again and the lists
    // are refreshed.
    connect(&CDeFactoSettingsNotifier::Instance(), &CDeFactoSettingsNotifier::SettingsClosed, this, [this] {
        ReadSettings();
        OnRefresh();
    });

    FillUnitsCombo(0, m_unit, 0, 0, false);
    m_unit->setCurrentIndex(-1);
    FillPartnerCombo(m_partner, 0, false);
    // Sections and resources load only when the object list received at least one entry.
    if (FillObjectCombo(m_object, 0, true, false, true) > 0) {
        OnObjectChanged();
        OnSectionChanged();
    }
    m_filter->setCurrentIndex(0);
    // The document tree starts with years only; lower levels load when expanded.
    RebuildDocumentTree();
    UpdateData(false);
}

CDeFactoPPRDlg::~CDeFactoPPRDlg()
{
    // Column widths and splitter are saved before the records are freed; FreeDocumentTree(nullptr)
    // also clears m_pEdited.
    SaveColumnWidths();
    WriteProfileString(PlacementSection(kDialogId), QStringLiteral("Splitter"),
                       QString::fromLatin1(m_splitter->saveState().toBase64()));
    m_resources->DeleteItemData(nullptr);
    FreeDocumentTree(nullptr);
}

// The cache also goes to the resource helper, which keeps its own pointer.
void CDeFactoPPRDlg::SetPropertiesCache(CDocPropertiesCache *cache)
{
    m_pCache = cache;
    m_resources->m_pCache = cache;
}

CTreeListItemsCtrl *CDeFactoPPRDlg::GetDocumentTree() const
{
    return m_documentTree->GetTree();
}

CTreeListItemsCtrl *CDeFactoPPRDlg::GetResourceTree() const
{
    return m_resourceTree->GetTree();
}

QAction *CDeFactoPPRDlg::GetAction(int command) const
{
    return findChild<QAction *>(QStringLiteral("command%1").arg(command));
}

// Document rows carry a CDeFactoTreeItem pointer as item data; ExpandNode treats a child without a
// record as the loading placeholder.
CDeFactoTreeItem *CDeFactoPPRDlg::GetRecord(const QTreeWidgetItem *item) const
{
    return item ? reinterpret_cast<CDeFactoTreeItem *>(quintptr(GetDocumentTree()->GetItemData(item))) : nullptr;
}

CDeFactoTreeItem *CDeFactoPPRDlg::GetResourceRecord(const QTreeWidgetItem *item) const
{
    return item ? reinterpret_cast<CDeFactoTreeItem *>(quintptr(GetResourceTree()->GetItemData(item))) : nullptr;
}

// Id of the line being edited, 0 when none.
int CDeFactoPPRDlg::GetEditedLine() const
{
    return m_pEdited ? m_pEdited->m_nId : 0;
}

// The three switches come from the local settings section; any non-zero value turns one on.
void CDeFactoPPRDlg::ReadSettings()
{
    const QString section = QString::fromLatin1(kLocalSettings);
    m_bWithCodes = GetProfileInt(section, QStringLiteral("de_facto_items_with_codes"), 0) != 0;
    m_bAutoAddMaterials = GetProfileInt(section, QStringLiteral("de_facto_autoadd_materials"), 0) != 0;
    m_bAutoAddPartners = GetProfileInt(section, QStringLiteral("de_facto_autoadd_partners"), 0) != 0;
}

// On activation only the codes switch is read again, since section texts are loaded with it; a
// change reloads objects, sections and resources.
bool CDeFactoPPRDlg::OnSetActive()
{
    const bool before = m_bWithCodes;
    m_bWithCodes =
        GetProfileInt(QString::fromLatin1(kLocalSettings), QStringLiteral("de_facto_items_with_codes"), 0) != 0;
    if (before != m_bWithCodes)
        OnRefresh();
    return CPropertyPageVelm::OnSetActive();
}

// save false copies the members into the controls and cannot fail. save true checks the three
// number fields and the discount range before storing anything, so a refused value leaves every
// member unchanged.
bool CDeFactoPPRDlg::UpdateData(bool save)
{
    if (!save) {
        m_number->setText(m_strNumber);
        m_date->setDate(DateFromDayNumber(m_nDate));
        m_amount->setText(FormatNumber(m_dAmount, 10));
        m_price->setText(FormatNumber(m_dPrice, 10));
        m_discount->setText(FormatNumber(m_dDiscount, 10));
        m_name->setEditText(m_strName);
        return true;
    }
    double amount = 0, price = 0, discount = 0;
    if (!ReadNumber(m_amount, amount) || !ReadNumber(m_price, price) || !ReadNumber(m_discount, discount))
        return false;
    // The discount is a percentage from -100 to 100; for example 150 is refused with a message and
    // the discount field is focused.
    if (discount < -100 || discount > 100) {
        VelmMessageBox(LoadString(kIdsEnterNumberInRange).arg(-100).arg(100), MB_ICONWARNING);
        m_discount->setFocus();
        m_discount->selectAll();
        return false;
    }
    m_strNumber = m_number->text();
    m_nDate = DayNumber(m_date->date());
    m_dAmount = amount;
    m_dPrice = price;
    m_dDiscount = discount;
    // The actual name is the combo's text, whether picked or typed.
    m_strName = m_name->currentText();
    return true;
}

// The filter combo's index together with the chosen object's id (-1 when none) gives the object
// filter used at every tree level.
int CDeFactoPPRDlg::ObjectFilter() const
{
    return PprObjectFilter(m_filter->currentIndex(), ChosenData(m_object));
}

// -1 when no resource row is selected or the selected row has no record.
int CDeFactoPPRDlg::ResourceFilter() const
{
    const CDeFactoTreeItem *node = GetResourceRecord(SelectedResourceItem());
    return node ? PprResourceFilter(m_filter->currentIndex(), node->m_nKind, node->m_nId) : -1;
}

// The entry form's lists.

void CDeFactoPPRDlg::OnObjectChanged()
{
    // With no chosen object, the sections and resources are left as they are.
    const int object = PprChosenIndex(m_object);
    if (object < 0)
        return;
    m_section->clear();
    for (const PprSectionEntry &section :
         LoadPprSections(DeFactoConnection(), m_object->itemData(object).toInt(), m_bWithCodes))
        m_section->addItem(section.text, section.id);
    // The first section is chosen when there is one, and the resource tree is rebuilt for it.
    m_section->setCurrentIndex(m_section->count() > 0 ? 0 : -1);
    RefreshResourceTree();
}

void CDeFactoPPRDlg::OnSectionChanged()
{
    RefreshResourceTree();
}

void CDeFactoPPRDlg::RefreshResourceTree()
{
    const int object = ChosenData(m_object);
    const int section = ChosenData(m_section);
    // Both an object and a section must be chosen; otherwise the resource tree keeps its rows.
    if (PprChosenIndex(m_object) < 0 || PprChosenIndex(m_section) < 0)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The resource records are released through the helper before the rows that point to them are
    // cleared.
    m_resources->DeleteItemData(nullptr);
    GetResourceTree()->clear();
    m_resources->Fill(nullptr, object, section);
    QApplication::restoreOverrideCursor();
}

QTreeWidgetItem *CDeFactoPPRDlg::SelectedResourceItem() const
{
    return CurrentOf(GetResourceTree());
}

QTreeWidgetItem *CDeFactoPPRDlg::SelectedDocumentItem() const
{
    return CurrentOf(GetDocumentTree());
}

// Depth-first search of the resource tree for the resource row with the given id. Each ancestor on
// the path to a match is expanded as the search unwinds, and the match is selected. With no match
// the selection stays as it was.
void CDeFactoPPRDlg::SelectResourceNode(int id)
{
    CTreeListItemsCtrl *tree = GetResourceTree();
    std::function<QTreeWidgetItem *(QTreeWidgetItem *)> find = [&](QTreeWidgetItem *parent) -> QTreeWidgetItem * {
        for (int i = 0; i < ChildCount(tree, parent); ++i) {
            QTreeWidgetItem *child = ChildAt(tree, parent, i);
            const CDeFactoTreeItem *record = GetResourceRecord(child);
            if (record && record->m_nKind == kResourceNode && record->m_nId == id)
                return child;
            if (QTreeWidgetItem *found = find(child)) {
                child->setExpanded(true);
                return found;
            }
        }
        return nullptr;
    };
    if (QTreeWidgetItem *found = find(nullptr))
        tree->SelectItem(found);
}

// The document tree.

QTreeWidgetItem *CDeFactoPPRDlg::AddNode(CDeFactoTreeItem *record, int image, QTreeWidgetItem *parent,
                                         QTreeWidgetItem *after)
{
    // Links row and record both ways: the row's data is the record pointer and the record's
    // m_hItem is the row. A null after appends the row.
    CTreeListItemsCtrl *tree = GetDocumentTree();
    QTreeWidgetItem *item = tree->InsertItem(QString(), image, image, parent, after ? after : TVI_LAST);
    tree->SetItemData(item, qint64(quintptr(record)));
    record->m_hItem = item;
    return item;
}

void CDeFactoPPRDlg::AddPlaceholder(QTreeWidgetItem *parent)
{
    // A child with a loading caption and no record, so the parent can be expanded and ExpandNode
    // knows its children are not read yet.
    GetDocumentTree()->InsertItem(LoadString(kIdsPprLoading), kYearImage, kYearImage, parent);
}

QString CDeFactoPPRDlg::MonthCaption(int month) const
{
    // The month number followed by its name in parentheses, with m_months[2] for month 3; a number
    // outside 1 to 12 gets empty parentheses.
    return QStringLiteral("%1 (%2)").arg(month).arg(month >= 1 && month <= 12 ? m_months.value(month - 1) : QString());
}

CDeFactoTreeItem *CDeFactoPPRDlg::MakeDocument(int date, const QString &number, const QString &partner, int partnerId,
                                               CDeFactoTreeItem *month) const
{
    // A document record holds its key in three fields: the day number in m_nId, the number in
    // m_strText and the partner id in m_nLinkId. FillLines, ShowNewLine, OnAddLine and OnDelete
    // read the key from these.
    auto *record = new CDeFactoTreeItem;
    record->m_pParent = month;
    record->m_nKind = kDocumentNode;
    record->m_nId = date;
    record->m_strText = number;
    record->m_nLinkId = partnerId;
    record->m_strName = partner;
    record->m_strCaption = DocumentCaption(number, date, partner);
    return record;
}

CDeFactoTreeItem *CDeFactoPPRDlg::MakeLine(const PprLineRow &row, CDeFactoTreeItem *document) const
{
    // Value slots of a line record: 0 amount, 1 price, 2 discount, 3 price after discount and 4
    // line sum, which UpdateDocumentSum adds up.
    auto *record = new CDeFactoTreeItem;
    record->m_pParent = document;
    record->m_nKind = kLineNode;
    record->m_nId = row.id;
    record->m_strCaption = LineCaption(row.expensesName, row.expensesNameEx, row.discount);
    record->m_strName = row.expensesNameEx;
    record->m_strUnit = row.unit;
    record->m_dValue[0] = row.amount;
    record->m_dValue[1] = row.price;
    record->m_dValue[2] = row.discount;
    record->m_dValue[3] = PprNetPrice(row.price, row.discount);
    record->m_dValue[4] = PprLineSum(row.price, row.discount, row.amount);
    // Three texts about the booked document item: its name, its item number and name joined by a
    // space, and its code.
    record->m_strExtra[0] = row.docName;
    record->m_strExtra[1] = row.docItemNpk + QLatin1Char(' ') + row.docItemName;
    record->m_strExtra[2] = row.docItemCode;
    return record;
}

void CDeFactoPPRDlg::FreeDocumentTree(QTreeWidgetItem *item)
{
    // The edited line is forgotten before the records under item are freed, so m_pEdited never
    // points to a freed record; a null item means the whole tree.
    ForgetEditedUnder(item);
    FreeTreeItemData(GetDocumentTree(), item);
}

void CDeFactoPPRDlg::ForgetEditedUnder(QTreeWidgetItem *item)
{
    if (!m_pEdited)
        return;
    // A null item stands for the whole tree, so the edited line is always forgotten.
    if (!item) {
        m_pEdited = nullptr;
        return;
    }
    // Walks up from the edited line's row; if item is that row or one of its ancestors, the
    // pointer is cleared.
    for (QTreeWidgetItem *at = m_pEdited->m_hItem; at; at = at->parent())
        if (at == item) {
            m_pEdited = nullptr;
            return;
        }
}

QTreeWidgetItem *CDeFactoPPRDlg::EditedItem() const
{
    return m_pEdited ? m_pEdited->m_hItem : nullptr;
}

void CDeFactoPPRDlg::RebuildDocumentTree()
{
    CTreeListItemsCtrl *tree = GetDocumentTree();
    // Records are freed and rows cleared before the years are read again, so every level reloads
    // with the current filters.
    FreeDocumentTree(nullptr);
    tree->clear();
    FillYears();
}

void CDeFactoPPRDlg::FillYears()
{
    // m_nLoads counts every database read of a tree level.
    ++m_nLoads;
    for (const int year : LoadPprYears(DeFactoConnection(), ObjectFilter(), ResourceFilter())) {
        auto *record = new CDeFactoTreeItem;
        record->m_nKind = kYearNode;
        record->m_nId = year;
        record->m_strCaption = QString::number(year);
        // Each year gets a placeholder, so it can be expanded to load its months.
        AddPlaceholder(AddNode(record, kYearImage, nullptr, nullptr));
    }
    m_documentTree->RecalcLayout();
}

void CDeFactoPPRDlg::FillMonths(QTreeWidgetItem *year)
{
    ++m_nLoads;
    CDeFactoTreeItem *parent = GetRecord(year);
    // The filters apply again at every level, so a year shows only the months that hold matching
    // lines.
    for (const int month : LoadPprMonths(DeFactoConnection(), parent->m_nId, ObjectFilter(), ResourceFilter())) {
        auto *record = new CDeFactoTreeItem;
        record->m_pParent = parent;
        record->m_nKind = kMonthNode;
        record->m_nId = month;
        record->m_strCaption = MonthCaption(month);
        AddPlaceholder(AddNode(record, kYearImage, year, nullptr));
    }
}

void CDeFactoPPRDlg::FillDocuments(QTreeWidgetItem *month)
{
    ++m_nLoads;
    CDeFactoTreeItem *parent = GetRecord(month);
    // The year comes from the month record's parent; a month without one is read with year 0.
    const CDeFactoTreeItem *year = parent->m_pParent;
    for (const PprDocumentRow &row : LoadPprDocuments(DeFactoConnection(), year ? year->m_nId : 0, parent->m_nId,
                                                      ObjectFilter(), ResourceFilter())) {
        CDeFactoTreeItem *record = MakeDocument(row.date, row.number, row.partner, row.partnerId, parent);
        // The document's sum comes from the query until its lines are loaded; after that
        // UpdateDocumentSum recalculates it from the line rows.
        record->m_dValue[4] = row.sum;
        AddPlaceholder(AddNode(record, kDocumentImage, month, nullptr));
    }
}

void CDeFactoPPRDlg::FillLines(QTreeWidgetItem *document)
{
    ++m_nLoads;
    CDeFactoTreeItem *parent = GetRecord(document);
    // The query key is rebuilt from the document record's fields. The line rows get no
    // placeholder, so they cannot be expanded.
    PprDocumentRow key;
    key.date = parent->m_nId;
    key.number = parent->m_strText;
    key.partnerId = parent->m_nLinkId;
    key.partner = parent->m_strName;
    for (const PprLineRow &row : LoadPprLines(DeFactoConnection(), key, ObjectFilter(), ResourceFilter()))
        AddNode(MakeLine(row, parent), kLineImage, document, nullptr);
}

void CDeFactoPPRDlg::ExpandNode(QTreeWidgetItem *item)
{
    // Only a row whose first child has no record, that is the placeholder, is loaded. A loaded
    // node, a line and a childless node return here, so expanding twice does not read again.
    if (!item || item->childCount() == 0 || GetRecord(item->child(0)))
        return;
    const CDeFactoTreeItem *record = GetRecord(item);
    if (!record)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The placeholder is taken before filling, since the new rows are appended after it, and it is
    // deleted once they are in.
    QTreeWidgetItem *placeholder = item->child(0);
    switch (record->m_nKind) {
    case kYearNode:
        FillMonths(item);
        break;
    case kMonthNode:
        FillDocuments(item);
        break;
    case kDocumentNode:
        FillLines(item);
        break;
    default:
        break;
    }
    delete placeholder;
    m_documentTree->RecalcLayout();
    QApplication::restoreOverrideCursor();
}

QTreeWidgetItem *CDeFactoPPRDlg::OrderedNode(QTreeWidgetItem *parent, int kind, int id, bool *made)
{
    // Finds the child of parent with the given kind and id, or makes one, keeping such children in
    // ascending id order. With months 2 and 5 present, 3 goes after 2, 1 goes first and 7 is
    // appended. made tells the caller to set the caption and the parent, which a new record lacks.
    CTreeListItemsCtrl *tree = GetDocumentTree();
    *made = false;
    QTreeWidgetItem *before = nullptr;
    for (int i = 0; i < ChildCount(tree, parent); ++i) {
        QTreeWidgetItem *child = ChildAt(tree, parent, i);
        const CDeFactoTreeItem *record = GetRecord(child);
        // Placeholders and rows of other kinds are skipped.
        if (!record || record->m_nKind != kind)
            continue;
        if (record->m_nId == id)
            return child;
        if (record->m_nId > id) {
            *made = true;
            auto *node = new CDeFactoTreeItem;
            node->m_nKind = kind;
            node->m_nId = id;
            return AddNode(node, kYearImage, parent, before ? before : TVI_FIRST);
        }
        // The last child with a smaller id; a new node goes right after it, or first when there is
        // none.
        before = child;
    }
    *made = true;
    auto *node = new CDeFactoTreeItem;
    node->m_nKind = kind;
    node->m_nId = id;
    return AddNode(node, kYearImage, parent, nullptr);
}

bool CDeFactoPPRDlg::ShowNewLine(const PprLineRow &row, bool select)
{
    // A line without an id, number or date cannot be placed and is not shown.
    if (row.id == 0 || row.number.isEmpty() || row.date == 0)
        return false;
    CTreeListItemsCtrl *tree = GetDocumentTree();
    const QDate day = DateFromDayNumber(row.date);
    bool made = false;
    // Each level is found or made and then expanded. Expanding an unloaded level reads it from the
    // database, which already holds the new line, so the searches below find the loaded row
    // instead of adding a second one.
    QTreeWidgetItem *year = OrderedNode(nullptr, kYearNode, day.year(), &made);
    if (made)
        GetRecord(year)->m_strCaption = QString::number(day.year());
    ExpandNode(year);
    tree->expandItem(year);
    QTreeWidgetItem *month = OrderedNode(year, kMonthNode, day.month(), &made);
    if (made) {
        GetRecord(month)->m_pParent = GetRecord(year);
        GetRecord(month)->m_strCaption = MonthCaption(day.month());
    }
    ExpandNode(month);
    tree->expandItem(month);

    // The document is its date, number and partner.
    QTreeWidgetItem *document = nullptr;
    // The document is matched on date, number and partner id, the same key the database uses.
    for (int i = 0; i < month->childCount() && !document; ++i) {
        const CDeFactoTreeItem *record = GetRecord(month->child(i));
        if (record && record->m_nKind == kDocumentNode && record->m_nId == row.date &&
            record->m_strText == row.number && record->m_nLinkId == row.partnerId)
            document = month->child(i);
    }
    // A document that is not found, for example in a month made just now, gets a new row with the
    // partner name from the line.
    if (!document)
        document = AddNode(MakeDocument(row.date, row.number, row.partnerName, row.partnerId, GetRecord(month)),
                           kDocumentImage, month, nullptr);
    ExpandNode(document);
    tree->expandItem(document);

    QTreeWidgetItem *line = nullptr;
    for (int i = 0; i < document->childCount() && !line; ++i) {
        const CDeFactoTreeItem *record = GetRecord(document->child(i));
        if (record && record->m_nKind == kLineNode && record->m_nId == row.id)
            line = document->child(i);
    }
    // A line already loaded by expanding the document is reused; otherwise a row is made from the
    // stored data.
    if (!line)
        line = AddNode(MakeLine(row, GetRecord(document)), kLineImage, document, nullptr);
    if (select) {
        tree->clearSelection();
        tree->SelectItem(line);
    }
    // The document sum is recalculated from its line rows once the line is in.
    UpdateDocumentSum(document);
    m_documentTree->RecalcLayout();
    return true;
}

void CDeFactoPPRDlg::UpdateDocumentSum(QTreeWidgetItem *document)
{
    CDeFactoTreeItem *record = GetRecord(document);
    if (!record)
        return;
    double sum = 0;
    // Rows without a line record, such as a placeholder, are skipped.
    for (int i = 0; i < document->childCount(); ++i)
        if (const CDeFactoTreeItem *line = GetRecord(document->child(i)); line && line->m_nKind == kLineNode)
            sum += line->m_dValue[4];
    record->m_dValue[4] = sum;
    // No row is rebuilt; only the view is repainted.
    GetDocumentTree()->viewport()->update();
}

// Page commands.

void CDeFactoPPRDlg::OnApplyFilter()
{
    // A refused number in the form also blocks applying the filter.
    if (!UpdateData(true))
        return;
    m_nFilter = m_filter->currentIndex();
    RebuildDocumentTree();
}

void CDeFactoPPRDlg::OnExtendedView()
{
    CTreeListItemsCtrl *tree = GetDocumentTree();
    const bool on = m_extended->isChecked();
    // Nothing changes when the check box matches the current view.
    if (on == m_bExtended)
        return;
    m_bExtended = on;
    // Columns 5 to 7 from the tables are appended at the end, and switching off removes the last
    // three, so the base five stay in place.
    if (on)
        for (int column = kDocumentColumns; column < kDocumentColumns + kExtendedColumns; ++column)
            tree->InsertColumn(tree->GetColumnCount(), LoadString(kIdsPprDocumentColumns + unsigned(column)),
                               kDocumentFormats[column], kDocumentWidths[column]);
    else
        for (int i = 0; i < kExtendedColumns; ++i)
            tree->DeleteColumn(tree->GetColumnCount() - 1);
    m_documentTree->RecalcLayout();
    update();
}

void CDeFactoPPRDlg::OnObjectFilter()
{
    if (ShowObjectFilter(m_object)) {
        OnObjectChanged();
        OnSectionChanged();
    }
}

void CDeFactoPPRDlg::OnRefresh()
{
    // The chosen section and object ids are remembered, with 0 for none, and chosen again after
    // the lists are refilled; an id no longer present falls back to the first entry.
    const int section = ChosenData(m_section, 0);
    const int object = ChosenData(m_object, 0);
    if (FillObjectCombo(m_object, 0, true, false, true) > 0) {
        m_object->clearEditText();
        const int index = m_object->findData(object);
        m_object->setCurrentIndex(index >= 0 ? index : 0);
    }
    // Sections are reloaded for the restored object; with no chosen object, OnObjectChanged leaves
    // them as they were.
    OnObjectChanged();
    if (m_section->count() > 0) {
        m_section->clearEditText();
        const int index = m_section->findData(section);
        m_section->setCurrentIndex(index >= 0 ? index : 0);
    }
    OnSectionChanged();
}

void CDeFactoPPRDlg::OnSettings()
{
    // The settings notice reads the values again and refreshes the lists.
    RunDeFactoSettings(this);
}

void CDeFactoPPRDlg::OnTreeKey(int key)
{
    if (key == Qt::Key_Delete)
        OnDelete();
}

void CDeFactoPPRDlg::RestoreColumnWidths()
{
    const QString section = QString::fromLatin1(kListColumnWidthSection);
    for (CTreeListCtrl *control : {m_documentTree, m_resourceTree}) {
        CTreeListItemsCtrl *tree = control->GetTree();
        const int id = control == m_documentTree ? kIdcPprDocumentTree : kIdcPprResourceTree;
        for (int column = 0; column < tree->GetColumnCount(); ++column) {
            // -1 marks a width that was never stored; stored widths below 5 are raised to 5 so no
            // column vanishes.
            const int width = GetProfileInt(section, WidthKey(id, column), -1);
            if (width >= 0)
                tree->GetHeader()->resizeSection(column, qMax(width, 5));
        }
        control->RecalcLayout();
    }
}

void CDeFactoPPRDlg::SaveColumnWidths()
{
    const QString section = QString::fromLatin1(kListColumnWidthSection);
    for (CTreeListCtrl *control : {m_documentTree, m_resourceTree}) {
        CTreeListItemsCtrl *tree = control->GetTree();
        const int id = control == m_documentTree ? kIdcPprDocumentTree : kIdcPprResourceTree;
        // The extended view's columns come and go; the five stay.
        const int count = control == m_documentTree ? kDocumentColumns : tree->GetColumnCount();
        for (int column = 0; column < count; ++column)
            WriteProfileInt(section, WidthKey(id, column), tree->GetColumnWidth(column));
    }
}

// Line entry.

void CDeFactoPPRDlg::OnNew()
{
    // Clears the line and header fields and sets today's date; m_pEdited is not touched here.
    m_strNumber.clear();
    m_strName.clear();
    m_unit->setEditText(QString());
    m_unit->setCurrentIndex(-1);
    m_partner->setCurrentIndex(-1);
    m_partner->setEditText(QString());
    m_dAmount = m_dPrice = m_dDiscount = 0;
    m_nDate = DayNumber(QDate::currentDate());
    // With more than one object entry, the second is chosen and its sections and resources are
    // loaded.
    if (m_object->count() > 1) {
        m_object->setCurrentIndex(1);
        OnObjectChanged();
        OnSectionChanged();
    }
    UpdateData(false);
    m_number->setFocus();
}

void CDeFactoPPRDlg::OnEditLine()
{
    QTreeWidgetItem *item = SelectedDocumentItem();
    if (!item) {
        VelmMessageBox(kIdsPprNoLineSelected, MB_ICONWARNING);
        return;
    }
    CDeFactoTreeItem *record = GetRecord(item);
    // A selected placeholder has no record and returns without a message.
    if (!record)
        return;
    if (record->m_nKind != kLineNode) {
        VelmMessageBox(kIdsPprNotALine, MB_ICONWARNING);
        return;
    }
    PprLineRow row;
    // The line is read from the database again rather than from the tree record.
    if (!LoadPprLine(DeFactoConnection(), record->m_nId, row)) {
        VelmMessageBox(kIdsPprOpenFailed, MB_ICONERROR);
        return;
    }
    // From here on, OnAddLine treats the entry as a replacement for this line.
    m_pEdited = record;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The unit comes from the tree record, the other values from the stored row.
    m_unit->setEditText(record->m_strUnit);
    m_dAmount = row.amount;
    m_dPrice = row.price;
    m_dDiscount = row.discount;
    m_nDate = row.date;
    m_strNumber = row.number;
    m_strName = row.expensesNameEx;
    QApplication::restoreOverrideCursor();

    const int object = m_object->findData(row.docId);
    // When the line's object is no longer listed, the first object is chosen and the form is
    // filled without touching the partner, section or resource.
    if (object < 0) {
        VelmMessageBox(kIdsPprObjectGone, MB_ICONWARNING);
        m_object->setCurrentIndex(0);
        UpdateData(false);
        return;
    }
    m_object->setCurrentIndex(object);
    OnObjectChanged();

    // A line booked without a partner leaves the partner empty.
    if (row.partnerId <= 0) {
        m_partner->setCurrentIndex(-1);
        m_partner->setEditText(QString());
    } else if (m_partner->count() == 0) {
        // An empty partner list leaves the partner combo as it is; a partner not found in a
        // non-empty list selects the first entry after the warning.
        VelmMessageBox(kIdsPprPartnerGone, MB_ICONWARNING);
    } else {
        const int partner = m_partner->findData(row.partnerId);
        if (partner < 0)
            VelmMessageBox(kIdsPprPartnerGone, MB_ICONWARNING);
        m_partner->setCurrentIndex(partner < 0 ? 0 : partner);
    }

    const int section = m_section->findData(row.docItemId);
    if (section >= 0) {
        m_section->setCurrentIndex(section);
        OnSectionChanged();
        // After the resource tree is rebuilt for the section, the line's resource row is searched
        // for, opened and selected.
        SelectResourceNode(row.expensesId);
    } else {
        VelmMessageBox(kIdsPprSectionGone, MB_ICONWARNING);
        // Without the section, the first one is chosen but the resource tree is not rebuilt.
        m_section->setCurrentIndex(m_section->count() > 0 ? 0 : -1);
    }
    UpdateData(false);
}

void CDeFactoPPRDlg::OnAddLine()
{
    // The form's numbers must pass UpdateData first.
    if (!UpdateData(true))
        return;
    PprEntry entry;
    entry.number = m_strNumber;
    entry.date = m_nDate;
    entry.partnerId = ChosenData(m_partner);
    entry.partnerText = m_partner->currentText();
    entry.objectId = ChosenData(m_object);
    entry.sectionId = ChosenData(m_section);
    CDeFactoTreeItem *resource = GetResourceRecord(SelectedResourceItem());
    entry.resourceKind = resource ? resource->m_nKind : -1;
    entry.resourceId = resource ? resource->m_nId : 0;
    entry.materialId = ChosenData(m_name);
    entry.nameEx = m_strName;
    entry.amount = m_dAmount;
    entry.unit = m_unit->currentText();
    entry.price = m_dPrice;
    entry.discount = m_dDiscount;
    // CheckPprEntry returns a message id when the entry is refused and 0 when it may be stored;
    // the partner switch is passed along with it.
    if (const unsigned refusal = CheckPprEntry(entry, m_bAutoAddPartners)) {
        VelmMessageBox(refusal, MB_ICONWARNING);
        return;
    }

    PprAddOptions options;
    options.autoAddPartners = m_bAutoAddPartners;
    options.autoAddMaterials = m_bAutoAddMaterials;
    PprEditedLine edited;
    // When a line is being edited, the key from its document record tells AddPprLine which line
    // and document are replaced.
    if (m_pEdited && m_pEdited->m_pParent) {
        const CDeFactoTreeItem *document = m_pEdited->m_pParent;
        edited.id = m_pEdited->m_nId;
        edited.date = document->m_nId;
        edited.number = document->m_strText;
        edited.partnerId = document->m_nLinkId;
        options.edited = &edited;
        // When PprHeaderChanged reports a difference from the edited line's document key, the user
        // decides whether the document moves; replacing the edited line is asked about in every
        // case.
        if (PprHeaderChanged(entry, edited))
            options.moveDocument = VelmMessageBox(kIdsPprMoveDocumentQuestion, MB_YESNO | MB_ICONQUESTION) == IDYES;
        options.deleteEdited = VelmMessageBox(kIdsPprReplaceEditedQuestion, MB_YESNO | MB_ICONQUESTION) == IDYES;
    }

    // Every write of the command in one transaction: a failure leaves the
    // database and the tree as they were.
    const PprAddResult result = AddPprLine(DeFactoConnection(), entry, options);
    // A refusal from the database layer shows its message id and leaves the tree and the entered
    // values as they are.
    if (result.failure) {
        VelmMessageBox(result.failure, MB_ICONERROR);
        return;
    }
    // A partner or material name added automatically is appended to its combo and chosen, so the
    // form matches what was stored.
    if (result.addedPartnerId) {
        m_partner->addItem(entry.partnerText, result.addedPartnerId);
        m_partner->setCurrentIndex(m_partner->findData(result.addedPartnerId));
    }
    if (result.addedMaterialId) {
        m_name->addItem(entry.nameEx, result.addedMaterialId);
        m_name->setCurrentIndex(m_name->findData(result.addedMaterialId));
    }
    if (options.moveDocument) {
        // The document's lines may have moved to another month: read the
        // tree again; the new line opens its way below.
        RebuildDocumentTree();
    } else if (options.deleteEdited && m_pEdited) {
        // When the edited line was replaced, its row is removed and its document's sum
        // recalculated.
        QTreeWidgetItem *item = m_pEdited->m_hItem;
        QTreeWidgetItem *document = item ? item->parent() : nullptr;
        // The replaced line's sum and amount are taken off the selected resource's running totals
        // in slots 5 and 2 when the line caption starts with the resource caption, as a line
        // caption starts with its expense name.
        if (resource && m_pEdited->m_strCaption.startsWith(resource->m_strCaption)) {
            resource->m_dValue[5] -= m_pEdited->m_dValue[4];
            resource->m_dValue[2] -= m_pEdited->m_dValue[0];
        }
        // The pointer is cleared before the record and row are freed.
        m_pEdited = nullptr;
        FreeTreeItemRecord(GetDocumentTree(), item);
        delete item;
        UpdateDocumentSum(document);
    }
    // The new line's sum and amount are added to the selected resource's slots 5 and 2.
    resource->m_dValue[5] += PprLineSum(entry.price, entry.discount, entry.amount);
    resource->m_dValue[2] += entry.amount;
    m_pEdited = nullptr;

    PprLineRow row;
    // The stored line is read back by its new id and placed in the tree, selected.
    if (!LoadPprLine(DeFactoConnection(), int(result.id), row)) {
        VelmMessageBox(kIdsPprAddFailed, MB_ICONERROR);
        return;
    }
    ShowNewLine(row, true);
    // Amount, price, discount, unit and name are cleared for the next line, while number, date,
    // partner, object, section and resource stay.
    m_dAmount = m_dPrice = m_dDiscount = 0;
    m_unit->setCurrentIndex(-1);
    m_unit->setEditText(QString());
    m_name->setCurrentIndex(-1);
    m_strName.clear();
    UpdateData(false);
    GetResourceTree()->viewport()->update();
    m_amount->setFocus();
}

void CDeFactoPPRDlg::OnDelete()
{
    QTreeWidgetItem *item = SelectedDocumentItem();
    CDeFactoTreeItem *record = GetRecord(item);
    // Year and month rows cannot be deleted.
    if (!item || (record && (record->m_nKind == kYearNode || record->m_nKind == kMonthNode))) {
        VelmMessageBox(kIdsPprNoNodeSelected, MB_ICONWARNING);
        return;
    }
    // A placeholder row has no record and returns without a message.
    if (!record)
        return;
    if (VelmMessageBox(kIdsPprDeleteQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    CADODatabase *db = DeFactoConnection();
    // A document is its date, number and partner: another partner's
    // document of the same date and number stays.
    const bool deleted = record->m_nKind == kDocumentNode
                             ? DeletePprDocument(db, record->m_nId, record->m_strText, record->m_nLinkId)
                             : DeletePprLine(db, record->m_nId);
    if (!deleted) {
        VelmMessageBox(kIdsPprDeleteFailed, MB_ICONERROR);
        return;
    }
    // The parent is taken before the row is deleted; only deleting a line changes a document sum.
    QTreeWidgetItem *parent = item->parent();
    const bool line = record->m_nKind == kLineNode;
    // Records under the row are freed first, which also forgets the edited line if it lies inside.
    FreeDocumentTree(item);
    delete item;
    if (line)
        UpdateDocumentSum(parent);
    GetDocumentTree()->setFocus();
    GetDocumentTree()->viewport()->update();
}

void CDeFactoPPRDlg::OnPartners()
{
    // The chosen partner id, 0 for none, is chosen again after the partner list is reloaded.
    const int partner = ChosenData(m_partner, 0);
    CDeFactoPartnersDlg dialog(this);
    RunDeFactoDialog(dialog);
    FillPartnerCombo(m_partner, partner, false);
}

void CDeFactoPPRDlg::OnMaterialNames()
{
    // UpdateData stores the typed name first; after the list is refilled, a name that was not a
    // list entry is put back as the edit text.
    if (!UpdateData(true))
        return;
    CDeFactoMaterialNamesDlg dialog(this);
    RunDeFactoDialog(dialog);
    const int chosen = ChosenData(m_name);
    FillMaterialCombo(m_name, chosen);
    if (chosen < 0)
        m_name->setEditText(m_strName);
}

void CDeFactoPPRDlg::OnImport()
{
    if (!UpdateData(true))
        return;
    CPropertySheetVelm sheet(kIdsPprImportWizard, kIddImportFile, nullptr);
    sheet.SetWizardMode();
    auto *matching = new CImportPage4Dlg;
    sheet.AddPage(new CImportPage1Dlg);
    sheet.AddPage(new CImportPage2Dlg(kImportActualCost));
    sheet.AddPage(matching);
    // Only finishing the wizard imports; the matching page yields the marked rows.
    if (sheet.DoModal() != kIdWizFinish)
        return;
    // The marked rows go in together or not at all.
    const std::vector<PprImportLine> lines = matching->MarkedLines();
    if (!lines.empty() && !InsertPprLines(DeFactoConnection(), lines)) {
        VelmMessageBox(kIdsPprAddFailed, MB_ICONERROR);
        return;
    }
    // The tree is rebuilt and the completion message shown even when no row was marked.
    RebuildDocumentTree();
    GetDocumentTree()->viewport()->update();
    VelmMessageBox(kIdsPprImportDone, MB_ICONINFORMATION);
}
