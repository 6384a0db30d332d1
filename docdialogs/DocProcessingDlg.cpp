/*
 * Builds a preview for a document-wide processing tool: the user picks an action and its
 * parameters, and Preview lists the document's items. The constructor lays out the controls and
 * wires the combo boxes and buttons. The first show runs OnInitDialog, which disables every
 * control and fills the action list; OnActionChanged then refills the parameter list from a string
 * table chosen by ParameterList. OnPreview rebuilds the columns, turns the parameter into an XML
 * attribute name kept in m_attribute, then walks the document's data_file element recursively
 * through ListChildren and ListItem. Any change of action or parameter disables Confirm until the
 * next preview.
 */
#include "docdialogs/DocProcessingDlg.h"

#include "core/Language.h"
#include "core/Numbers.h"
#include "core/TreeItemKinds.h"
#include "core/XmlHelpers.h"
#include "core/gui/ComboHelpers.h"
#include "docdialogs/DocDialogIds.h"
#include "document/VelmDoc.h"
#include "platform/AppServices.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/common/AppHelpers.h"
#include "shell/controls/DialogPlacement.h"
#include "shell/controls/ListCtrlEx.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace {

// Counter handed to CWaitCursor in OnPreview; as a file-level variable it is shared by every
// instance of the dialog.
int s_busy = 0;

// Loads entry n of the dialog's string block: 0 is the caption, 1 to 8 the labels and buttons, 9
// to 15 the preview column headers, so Text(kColPrice) loads kIdsDocProcessingDlg + 14.
QString Text(int n)
{
    return LoadString(kIdsDocProcessingDlg + unsigned(n));
}

// Preview column texts: item name, attribute to delete, resource name,
// quantity, unit, price, price group.
constexpr int kColItem = 9;
constexpr int kColAttribute = 10;
constexpr int kColResource = 11;
constexpr int kColCount = 12;
constexpr int kColUnit = 13;
constexpr int kColPrice = 14;
constexpr int kColPriceGroup = 15;

// Maps an action to the string list its parameter combo shows; any other action, including 0 for
// no selection, gives 0 and leaves the combo empty.
unsigned ParameterList(int action)
{
    switch (action) {
    case 1:
        return kIdsItemAttributes;
    case 2:
        return kIdsResourceAttributes;
    case 3:
        return kIdsPriceGroupChoices;
    default:
        return 0;
    }
}

} // namespace

CDocProcessingDlg::CDocProcessingDlg(const CVelmDoc *doc, QWidget *parent) : QDialog(parent), m_pDoc(doc)
{
    setObjectName(QString::number(kIddDocProcessing));
    setWindowTitle(Text(0));
    auto named = [](QWidget *widget, int id) {
        widget->setObjectName(QString::number(id));
        return widget;
    };
    auto *actionLabel = new QLabel(Text(1), this);
    named(actionLabel, kIdcActionLabel);
    m_pAction = new QComboBox(this);
    named(m_pAction, kIdcAction);
    auto *parameterLabel = new QLabel(Text(2), this);
    named(parameterLabel, kIdcParameterLabel);
    m_pParameter = new QComboBox(this);
    named(m_pParameter, kIdcParameter);
    auto *parameter2Label = new QLabel(Text(3), this);
    named(parameter2Label, kIdcParameter2Label);
    m_pParameter2 = new QComboBox(this);
    named(m_pParameter2, kIdcParameter2);
    m_pParameter2->setEnabled(false);
    auto *help = new QLabel(Text(4), this);
    named(help, kIdcProcessingHelp);
    help->setWordWrap(true);
    auto *previewLabel = new QLabel(Text(5), this);
    named(previewLabel, kIdcProcessingPreviewLabel);
    m_pPreview = new CListCtrlEx(this);
    named(m_pPreview, kIdcProcessingPreview);
    m_pPreview->SetListStyle(LVS_EX_FULLROWSELECT, LVS_REPORT);
    m_pPreviewButton = new QPushButton(Text(6), this);
    named(m_pPreviewButton, kIdcProcessingPreviewButton);
    m_pConfirm = new QPushButton(Text(7), this);
    named(m_pConfirm, kIdcProcessingConfirm);
    m_pClose = new QPushButton(Text(8), this);
    named(m_pClose, IDCANCEL);
    m_pIcon = new QLabel(this);
    named(m_pIcon, kIdcProcessingIcon);
    m_pIcon->hide();

    connect(m_pAction, &QComboBox::currentIndexChanged, this, &CDocProcessingDlg::OnActionChanged);
    connect(m_pParameter, &QComboBox::currentIndexChanged, this, &CDocProcessingDlg::OnParameterChanged);
    connect(m_pParameter2, &QComboBox::currentIndexChanged, this, &CDocProcessingDlg::OnParameterChanged);
    connect(m_pPreviewButton, &QPushButton::clicked, this, &CDocProcessingDlg::OnPreview);
    connect(m_pConfirm, &QPushButton::clicked, this, &CDocProcessingDlg::OnConfirm);
    connect(m_pClose, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QGridLayout(this);
    layout->addWidget(m_pIcon, 0, 0, 2, 1);
    layout->addWidget(actionLabel, 0, 1);
    layout->addWidget(m_pAction, 0, 2);
    layout->addWidget(parameterLabel, 1, 1);
    layout->addWidget(m_pParameter, 1, 2);
    layout->addWidget(parameter2Label, 2, 1);
    layout->addWidget(m_pParameter2, 2, 2);
    layout->addWidget(help, 3, 0, 1, 4);
    layout->addWidget(previewLabel, 4, 0, 1, 4);
    layout->addWidget(m_pPreview, 5, 0, 1, 4);
    layout->addWidget(m_pPreviewButton, 6, 1);
    layout->addWidget(m_pConfirm, 6, 2);
    layout->addWidget(m_pClose, 6, 3);
    layout->setRowStretch(5, 1);
    layout->setColumnStretch(2, 1);
    new CDialogPlacement(this, kIddDocProcessing);
}

int CDocProcessingDlg::DoModal()
{
    return exec();
}

void CDocProcessingDlg::setVisible(bool visible)
{
    // OnInitDialog runs once, on the first show; later hide and show cycles skip it.
    if (visible && !m_bInitialized) {
        m_bInitialized = true;
        OnInitDialog();
    }
    QDialog::setVisible(visible);
}

void CDocProcessingDlg::OnInitDialog()
{
    m_pIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    m_pIcon->show();
    // The tool is not available: it is closed with Esc or the close box.
    for (QWidget *control : std::initializer_list<QWidget *>{m_pAction, m_pParameter, m_pParameter2, m_pPreview,
                                                             m_pPreviewButton, m_pConfirm, m_pClose})
        control->setEnabled(false);
    {
        // Blocked so filling the list does not call OnActionChanged for each entry; it is called
        // once below instead.
        const QSignalBlocker blocker(m_pAction);
        FillComboFromResource(kIdsProcessingActions, 1, m_pAction, true, true);
    }
    OnActionChanged();
}

int CDocProcessingDlg::SelectedAction() const
{
    // An empty or cleared combo has index -1 and yields action 0.
    return m_pAction->currentIndex() < 0 ? 0 : m_pAction->currentData().toInt();
}

void CDocProcessingDlg::OnActionChanged()
{
    m_pConfirm->setEnabled(false);
    // Blocked so clearing and refilling does not call OnParameterChanged; Confirm is already
    // disabled above.
    const QSignalBlocker blocker(m_pParameter);
    m_pParameter->clear();
    if (const unsigned list = ParameterList(SelectedAction())) {
        FillComboFromResource(list, 0, m_pParameter, true, false);
        // Selects the first parameter, or none when the list came out empty.
        m_pParameter->setCurrentIndex(m_pParameter->count() > 0 ? 0 : -1);
    }
}

void CDocProcessingDlg::OnParameterChanged()
{
    m_pConfirm->setEnabled(false);
}

// Translates a parameter's item data to an XML attribute name; 0 and 100 both give "name", and an
// unknown value gives an empty name, which ListChildren treats as no attribute to list.
const char *CDocProcessingDlg::AttributeOfParameter(int value)
{
    switch (value) {
    case 0:
    case 100:
        return "name";
    case 1:
        return "amount";
    case 2:
        return "amount_ex";
    case 3:
        return "code";
    case 4:
        return "code_norms";
    case 5:
        return "motive";
    case 6:
        return "comment";
    case 20:
        return "name_2";
    case 21:
        return "comment_private";
    case 22:
        return "subcontractor";
    case 101:
        return "count";
    case 102:
        return "count_ex";
    case 103:
        return "price";
    case 104:
        return "price_ex";
    case 105:
        return "unit";
    case 106:
        return "price_group";
    default:
        return "";
    }
}

void CDocProcessingDlg::OnPreview()
{
    CWaitCursor wait(s_busy);
    m_pPreview->DeleteAllItems();
    // Columns are removed from the front until none remain, because each action needs a different
    // set.
    while (m_pPreview->GetColumnCount() > 0)
        m_pPreview->DeleteColumn(0);
    const int action = SelectedAction();
    std::vector<std::pair<int, int>> columns;
    // Action 1 gets two columns, action 2 three and action 3 six; any other action leaves the list
    // with no columns.
    if (action == 1)
        columns = {{kColItem, 50}, {kColAttribute, 80}};
    else if (action == 2)
        columns = {{kColItem, 80}, {kColResource, 80}, {kColAttribute, 80}};
    else if (action == 3)
        columns = {{kColItem, 80}, {kColResource, 80}, {kColCount, 80},
                   {kColUnit, 80}, {kColPrice, 80},    {kColPriceGroup, 80}};
    for (size_t i = 0; i < columns.size(); ++i) {
        m_pPreview->InsertColumn(int(i), Text(columns[i].first), LVCFMT_LEFT, columns[i].second);
        m_pPreview->SetColumnFlags(int(i), kColumnReadOnly);
    }
    // Kept for ListChildren; it stays empty when no parameter is selected.
    m_attribute = m_pParameter->currentIndex() < 0
                      ? QString()
                      : QString::fromLatin1(AttributeOfParameter(m_pParameter->currentData().toInt()));

    const XmlDocPtr dom = m_pDoc ? m_pDoc->GetDom() : nullptr;
    const pugi::xml_node root = dom ? dom->child("data_file") : pugi::xml_node();
    if (root) {
        const pugi::xml_attribute type = root.attribute("type");
        // A data_file whose type parses to 0 is listed itself as item 1; any other or missing type
        // lists only its item children, numbered from 1.
        if (type && ParseNumber(QString::fromUtf8(type.value())) == 0)
            ListItem(root, 1, QString());
        else
            ListChildren(root, "item", QString());
    }
    // Confirm becomes available only after a preview; OnActionChanged and OnParameterChanged
    // disable it again.
    m_pConfirm->setEnabled(true);
}

void CDocProcessingDlg::ListItem(pugi::xml_node item, int number, const QString &prefix)
{
    const pugi::xml_attribute typeAttribute = item.attribute("type");
    // A node without a type attribute is skipped together with its whole subtree.
    if (!typeAttribute)
        return;
    const int type = typeAttribute.as_int();
    QString name;
    if (!XmlGetLocalizedName(item, name, false) || name.isEmpty())
        name = DefaultItemName(type);
    // Numbering nests: prefix "2." with number 3 gives "2.3.", which becomes the prefix of this
    // item's children.
    const QString numberText = QString::asprintf("%s%i.", qUtf8Printable(prefix), number);
    const int row = m_pPreview->GetItemCount();
    // The image index allots eight images per node kind with an offset of 1, so kind index 2 gives
    // 17.
    m_pPreview->InsertItem(row, numberText + QLatin1Char(' ') + name, NodeKindIndex(type) * 8 + 1);
    // Subitems are walked before nested items, under the same prefix.
    ListChildren(item, "subitem", numberText);
    ListChildren(item, "item", numberText);
}

void CDocProcessingDlg::ListChildren(pugi::xml_node parent, const char *name, const QString &prefix)
{
    // Counted first so that orders 0 to count-1 can be looked up in sequence.
    int count = 0;
    for (pugi::xml_node child = parent.child(name); child; child = child.next_sibling(name))
        ++count;
    const bool items = std::string_view(name) == "item";
    const QByteArray attribute = m_attribute.toLatin1();
    for (int k = 0; k < count; ++k) {
        pugi::xml_node found;
        // Takes the first child whose order equals k. With two children ordered 0 and 2, k=1 finds
        // nothing, and the child ordered 2 is never reached.
        for (pugi::xml_node child = parent.child(name); child; child = child.next_sibling(name))
            if (child.attribute("order") && child.attribute("order").as_int() == k) {
                found = child;
                break;
            }
        // Subitem children are matched but never listed, so the subitem walk in ListItem adds no
        // rows.
        if (!found || !items)
            continue;
        // For action 1, an item that has an id and carries the chosen attribute gets a row with
        // that attribute's value, placed above the item's own row.
        if (SelectedAction() == 1 && found.attribute("id") && !attribute.isEmpty() &&
            found.attribute(attribute.constData())) {
            const int row = m_pPreview->GetItemCount();
            m_pPreview->InsertItem(row, QString::fromUtf8(found.attribute(attribute.constData()).value()));
        }
        // A child with order k is shown as number k+1.
        ListItem(found, k + 1, prefix);
    }
}
