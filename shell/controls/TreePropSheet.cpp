/*
 * A property sheet that lays its pages out in a QTreeWidget beside a QStackedWidget, with a bold
 * caption label above the stack. OnInitDialog builds the widgets and one tree item per page, and
 * m_items maps page indices to those items. Tree selection goes through OnTreeSelection to
 * SetActivePage, and ShowPage moves the tree back in step. Signals are blocked while the code
 * itself changes the tree, so the two never call each other in a loop. Removing a page renumbers
 * the items and the map.
 */
#include "shell/controls/TreePropSheet.h"

#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/controls/PropertyPageVelm.h"
#include "shell/controls/ResourceIds.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Holds the page index on an item; nodes that only group other pages have no value here.
constexpr int kPageRole = Qt::UserRole + 1;
} // namespace

CTreePropSheet::CTreePropSheet(unsigned captionId, QWidget *parent, int startPage)
    : CPropertySheetBase(LoadString(captionId), parent, startPage)
{
}

CTreePropSheet::~CTreePropSheet()
{
    // The tree goes in QWidget's destructor, after this one.
    if (m_pTree)
        m_pTree->disconnect(this);
}

QTreeWidgetItem *CTreePropSheet::GetPageItem(int index) const
{
    const auto found = m_items.find(index);
    // Null for an index with no item, including every index before OnInitDialog.
    return found == m_items.end() ? nullptr : found->second;
}

void CTreePropSheet::OnInitDialog()
{
    m_pTree = new QTreeWidget(this);
    m_pTree->setObjectName(QStringLiteral("PageTree"));
    m_pTree->header()->hide();
    m_pTree->setRootIsDecorated(true);
    m_pTree->setMinimumWidth(160);
    m_pCaption = new QLabel(this);
    m_pCaption->setObjectName(QStringLiteral("PageCaption"));
    QFont bold = m_pCaption->font();
    bold.setBold(true);
    m_pCaption->setFont(bold);
    m_pCaption->setFrameShape(QFrame::StyledPanel);
    m_pStack = new QStackedWidget(this);
    for (size_t i = 0; i < m_pages.size(); ++i) {
        m_pStack->addWidget(m_pages[i]);
        InsertPageItem(int(i));
    }
    m_pTree->expandAll();
    // In single-page mode the tree is built but hidden, so page lookup still works.
    m_pTree->setVisible(!m_bSinglePage);
    connect(m_pTree, &QTreeWidget::itemSelectionChanged, this, &CTreePropSheet::OnTreeSelection);

    auto *page = new QVBoxLayout;
    page->addWidget(m_pCaption);
    page->addWidget(m_pStack, 1);
    auto *body = new QHBoxLayout;
    // The pages take most of the width.
    body->addWidget(m_pTree, 1);
    // With stretches of 1 and 3, the tree gets about a quarter of the width, but never less than
    // 160 pixels.
    body->addLayout(page, 3);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);

    AddButton(IDOK, LoadString(kIdsOk), QDialogButtonBox::AcceptRole);
    AddButton(IDCANCEL, LoadString(kIdsCancel), QDialogButtonBox::RejectRole);
    QPushButton *apply = ButtonBox()->addButton(QDialogButtonBox::Apply);
    apply->setObjectName(QString::number(kIdApplyNow));
    // Apply starts disabled until a page reports a change.
    apply->setEnabled(false);
    connect(GetButton(IDOK), &QPushButton::clicked, this, &CTreePropSheet::OnOK);
    connect(GetButton(IDCANCEL), &QPushButton::clicked, this, &CTreePropSheet::OnCancel);
    connect(apply, &QPushButton::clicked, this, &CTreePropSheet::OnApply);
    layout->addWidget(ButtonBox());

    // The base step runs last, after the tree, caption, stack and buttons all exist.
    CPropertySheetBase::OnInitDialog();
}

void CTreePropSheet::InsertPageItem(int index)
{
    CPropertyPageVelm *page = GetPage(index);
    const QStringList path = page->GetCaption().split(QStringLiteral("::"));
    // The nodes above the page are shared by the pages under them; a page
    // whose caption is a node's path ("Printouts" over "Printouts::Layout")
    // is that node, whichever came first.
    const auto findChild = [this](QTreeWidgetItem *parent, const QString &text, bool withoutPage) {
        // Searches only direct children, or the top-level items when parent is null.
        const int count = parent ? parent->childCount() : m_pTree->topLevelItemCount();
        for (int i = 0; i < count; ++i) {
            QTreeWidgetItem *item = parent ? parent->child(i) : m_pTree->topLevelItem(i);
            if (item->text(0) == text && (!withoutPage || !item->data(0, kPageRole).isValid()))
                return item;
        }
        return static_cast<QTreeWidgetItem *>(nullptr);
    };
    QTreeWidgetItem *parent = nullptr;
    // Every segment but the last is a grouping node, reused by text or created without a page
    // role.
    for (qsizetype level = 0; level + 1 < path.size(); ++level) {
        QTreeWidgetItem *found = findChild(parent, path[level], false);
        if (!found) {
            found = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_pTree);
            found->setText(0, path[level]);
        }
        parent = found;
    }
    QTreeWidgetItem *item = findChild(parent, path.constLast(), true);
    // A matching node without children is not reused, so a second page with the same caption gets
    // its own item. Example: after "Printouts::Layout", the page "Printouts" takes over the
    // existing node; in the reverse order, the "Printouts" page item becomes the parent of
    // "Layout".
    if (!item || item->childCount() == 0)
        item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_pTree);
    item->setText(0, path.constLast());
    item->setIcon(0, page->GetIcon());
    item->setData(0, kPageRole, index);
    m_items[index] = item;
}

void CTreePropSheet::OnPageAdded(int index)
{
    m_pStack->addWidget(GetPage(index));
    InsertPageItem(index);
    m_pTree->expandAll();
}

void CTreePropSheet::OnPageRemoved(int index, CPropertyPageVelm *page)
{
    // Before OnInitDialog there are no widgets or items to update.
    if (!m_pStack)
        return;
    m_pStack->removeWidget(page);
    // The pages after it move up one; its item goes unless it is a node
    // over other pages.
    const QSignalBlocker quiet(m_pTree);
    std::map<int, QTreeWidgetItem *> items;
    for (const auto &[at, item] : m_items) {
        if (at == index) {
            if (item->childCount() == 0)
                delete item;
            else
                item->setData(0, kPageRole, QVariant());
            continue;
        }
        // Example: with pages 0, 1 and 2, removing 1 turns 2 into 1, both in the role and in the
        // map.
        const int now = at > index ? at - 1 : at;
        item->setData(0, kPageRole, now);
        items[now] = item;
    }
    m_items.swap(items);
}

void CTreePropSheet::ShowPage(int index)
{
    CPropertyPageVelm *page = GetPage(index);
    m_pStack->setCurrentWidget(page);
    // The caption shows only the last "::" segment.
    m_pCaption->setText(page->GetCaption().split(QStringLiteral("::")).constLast());
    if (QTreeWidgetItem *item = GetPageItem(index); item && m_pTree->currentItem() != item) {
        // Blocked so that moving the tree's current item does not call SetActivePage again through
        // OnTreeSelection.
        const QSignalBlocker block(m_pTree);
        m_pTree->setCurrentItem(item);
    }
}

void CTreePropSheet::OnTreeSelection()
{
    QTreeWidgetItem *item = m_pTree->currentItem();
    // A node without a page of its own shows its first page.
    while (item && !item->data(0, kPageRole).isValid() && item->childCount() > 0)
        item = item->child(0);
    if (!item || !item->data(0, kPageRole).isValid())
        return;
    // When the active page refuses the change, the tree's selection goes back to the active page's
    // item.
    if (!SetActivePage(item->data(0, kPageRole).toInt()))
        if (QTreeWidgetItem *back = GetPageItem(GetActiveIndex())) {
            const QSignalBlocker block(m_pTree);
            m_pTree->setCurrentItem(back);
        }
}
