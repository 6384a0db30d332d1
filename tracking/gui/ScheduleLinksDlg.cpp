/*
 * Lets the user pick the predecessors of one schedule item from a copy of the estimate's tree.
 * OnInitDialog runs once, and DoModal calls it if the caller has not. It fills the tree with a
 * checkbox per row, ticked where the row's item is already a predecessor, greys the rows
 * MarkNotLinkable finds and selects the edited item's row. While the dialog is open, OnItemChanged
 * reverses any tick on a greyed row or on a row without a schedule item, and accept gathers the
 * ticked items. m_bFilling is raised around every change the code makes itself, so OnItemChanged
 * ignores those changes.
 */
#include "tracking/gui/ScheduleLinksDlg.h"

#include "core/XmlHelpers.h"
#include "document/NodeInfo.h"
#include "document/VelmDoc.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/controls/ImageList.h"
#include "tracking/ScheduleModel.h"
#include "tracking/gui/TrackingIds.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Strings of this dialog lie at consecutive ids from kIdsScheduleLinksDlg: 0 is the title, 1 the
// tree header, 2 the untick button, 3 the prompt and 4 the warning.
QString Text(unsigned offset)
{
    return LoadString(kIdsScheduleLinksDlg + offset);
}

// Column 0 of each row holds its CScheduleItem pointer as a quintptr under this role, or 0 for a
// row with no item.
constexpr int kItemRole = Qt::UserRole;
const QColor kNotLinkableColour(128, 128, 128);

} // namespace

CScheduleLinksDlg::CScheduleLinksDlg(CScheduleModel &model, CScheduleItem *item, QWidget *parent)
    : QDialog(parent), m_model(model), m_pItem(item)
{
    setObjectName(QString::number(kIddScheduleLinks));
    setWindowTitle(Text(0));
    setSizeGripEnabled(true);
    resize(460, 420);
    m_pPrompt = new QLabel(this);
    m_pPrompt->setObjectName(QString::number(kIdcScheduleLinksPrompt));
    m_pPrompt->setWordWrap(true);
    m_pTree = new QTreeWidget(this);
    m_pTree->setObjectName(QString::number(kIdcScheduleLinksTree));
    m_pTree->setColumnCount(2);
    m_pTree->setHeaderLabels({Text(1), QString()});
    m_pTree->header()->resizeSection(0, 350);
    m_pTree->header()->resizeSection(1, 50);
    m_pTree->setRootIsDecorated(true);
    connect(m_pTree, &QTreeWidget::itemChanged, this, &CScheduleLinksDlg::OnItemChanged);
    auto *untick = new QPushButton(Text(2), this);
    untick->setObjectName(QString::number(kIdcScheduleLinksUntickAll));
    connect(untick, &QPushButton::clicked, this, &CScheduleLinksDlg::OnUntickAll);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(LoadString(kIdsOk), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(LoadString(kIdsCancel), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CScheduleLinksDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CScheduleLinksDlg::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pPrompt);
    layout->addWidget(m_pTree, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(untick);
    bottom->addStretch(1);
    bottom->addWidget(buttons);
    layout->addLayout(bottom);
}

void CScheduleLinksDlg::SetRowSource(RowCaption caption, RowImage image)
{
    m_caption = std::move(caption);
    m_image = std::move(image);
}

int CScheduleLinksDlg::DoModal()
{
    // The flag lets a caller run OnInitDialog beforehand without the tree being filled twice.
    if (!m_bInitialized)
        OnInitDialog();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

CScheduleItem *CScheduleLinksDlg::ItemOf(const QTreeWidgetItem *node) const
{
    // Turns the quintptr stored by CopyTree back into a pointer; a null node or a row stored with
    // 0 gives null.
    return node ? reinterpret_cast<CScheduleItem *>(node->data(0, kItemRole).value<quintptr>()) : nullptr;
}

void CScheduleLinksDlg::OnInitDialog()
{
    m_bInitialized = true;
    // The wait cursor covers only the slow part, which is copying the tree and marking it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CopyTree();
    MarkNotLinkable();
    QApplication::restoreOverrideCursor();
    QString caption;
    if (QTreeWidgetItem *node = GetNode(m_pItem)) {
        m_pTree->setCurrentItem(node);
        m_pTree->scrollToItem(node);
        caption = node->text(0);
    }
    // The prompt string carries a "%s" that is replaced by hand with the edited row's caption, or
    // with nothing when that item has no row.
    m_pPrompt->setText(Text(3).replace(QLatin1String("%s"), caption));
}

void CScheduleLinksDlg::CopyTree()
{
    // Without an estimate tree the dialog stays empty and nothing can be ticked.
    const IEstimateTree *tree = m_model.GetTree();
    if (!tree)
        return;
    CImageList images(16, 16);
    images.AddStrip(LoadBitmapResource(kIdbScheduleTreeImages), QColor(255, 0, 255));
    // With no edited item the list is empty, so no row starts ticked.
    const auto &before = m_pItem ? m_pItem->m_predecessors : std::vector<CScheduleItem *>();
    // setCheckState below emits itemChanged for every row; the flag makes OnItemChanged skip them.
    m_bFilling = true;
    // parent is the walker's value for the current level, starting as null for top-level rows;
    // assigning the new row to it before descending places the children under it.
    WalkTreeBelow(*tree, TVI_ROOT, static_cast<QTreeWidgetItem *>(nullptr), [&](TreeItem t, QTreeWidgetItem *&parent) {
        auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_pTree);
        CScheduleItem *item = m_model.GetItem(t, true);
        QString caption;
        // The row source from SetRowSource takes precedence; otherwise the caption is the "name"
        // attribute of the document node cached under the tree item's data, or empty when none is
        // cached.
        if (m_caption) {
            caption = m_caption(t);
        } else if (CNodeInfo *info = m_model.GetDocument()->FindCachedNode(tree->GetItemData(t))) {
            caption = XmlAttr(info->m_node, "name");
        }
        node->setText(0, caption);
        // An index outside the image strip, or -1 when no image source is set, leaves the row
        // without an icon.
        const int image = m_image ? m_image(t) : -1;
        if (image >= 0 && image < images.GetImageCount())
            node->setIcon(0, images.GetIcon(image));
        node->setData(0, kItemRole, QVariant::fromValue(quintptr(item)));
        node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
        const bool ticked = item && std::find(before.begin(), before.end(), item) != before.end();
        node->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
        node->setExpanded(true);
        // Only rows with a schedule item enter m_nodes, so GetNode and OnUntickAll see just those.
        if (item)
            m_nodes.insert(item, node);
        parent = node;
        return TreeWalk::Descend;
    });
    m_bFilling = false;
}

// Greyed: the edited item with its ancestors and descendants and, again and
// again, every predecessor of a greyed item with its own; and whatever has
// to wait for the edited item (what follows it, its ancestors or its
// descendants, with their descendants, on and on) with the ancestors of
// those, since a link from any of them would make the item wait for itself.
void CScheduleLinksDlg::MarkNotLinkable()
{
    if (!m_pItem)
        return;
    const IEstimateTree *tree = m_model.GetTree();
    // Calls visit for every schedule item at any depth below item; an item without a tree handle
    // has none.
    const auto descendants = [&](CScheduleItem *item, auto &&visit) {
        if (tree && item->m_hTreeItem != kNoTreeItem)
            WalkTreeBelow(*tree, item->m_hTreeItem, [&](TreeItem t) {
                if (CScheduleItem *child = m_model.GetItem(t, true))
                    visit(child);
                return TreeWalk::Descend;
            });
    };

    std::vector<CScheduleItem *> queue;
    // The set removes duplicates, so each item is queued once however many paths reach it.
    const auto mark = [&](CScheduleItem *x) {
        if (x && m_notLinkable.insert(x).second)
            queue.push_back(x);
    };
    const auto markWithFamily = [&](CScheduleItem *item) {
        mark(item);
        for (CScheduleItem *up = m_model.ParentOf(item); up; up = m_model.ParentOf(up))
            mark(up);
        descendants(item, mark);
    };
    markWithFamily(m_pItem);
    // The queue grows while it is read, hence the index loop: each newly greyed item has its
    // predecessors greyed with their own families in turn.
    for (std::size_t i = 0; i < queue.size(); ++i) {
        const std::vector<CScheduleItem *> before = queue[i]->m_predecessors;
        for (CScheduleItem *p : before)
            if (!m_notLinkable.contains(p))
                markWithFamily(p);
    }

    // seen is kept apart from m_notLinkable because items greyed in the first pass must still be
    // followed here for what waits on them.
    std::vector<CScheduleItem *> waiting;
    std::unordered_set<CScheduleItem *> seen;
    const auto wait = [&](CScheduleItem *x) {
        if (x && seen.insert(x).second)
            waiting.push_back(x);
    };
    const auto waitAfter = [&](CScheduleItem *x) {
        for (CScheduleItem *next : x->m_successors)
            wait(next);
    };
    // Example: if the edited item A is followed by B, whose parent is P, then B is queued here and
    // greyed below, and P is greyed with P's successors queued next.
    waitAfter(m_pItem);
    for (CScheduleItem *up = m_model.ParentOf(m_pItem); up; up = m_model.ParentOf(up))
        waitAfter(up);
    descendants(m_pItem, waitAfter);
    // waiting grows inside the loop, so this runs until nothing new waits. Ancestors are greyed
    // but not queued, so their descendants are not followed.
    for (std::size_t i = 0; i < waiting.size(); ++i) {
        CScheduleItem *x = waiting[i];
        m_notLinkable.insert(x);
        for (CScheduleItem *next : x->m_successors)
            wait(next);
        descendants(x, wait);
        for (CScheduleItem *up = m_model.ParentOf(x); up; up = m_model.ParentOf(up)) {
            m_notLinkable.insert(up);
            for (CScheduleItem *next : up->m_successors)
                wait(next);
        }
    }

    // Changing the foreground also emits itemChanged, so the flag is raised around it.
    m_bFilling = true;
    for (const CScheduleItem *item : m_notLinkable)
        if (QTreeWidgetItem *node = GetNode(item))
            node->setForeground(0, kNotLinkableColour);
    m_bFilling = false;
}

void CScheduleLinksDlg::OnItemChanged(QTreeWidgetItem *node, int column)
{
    // Only ticks in column 0 matter; unticking is always allowed.
    if (m_bFilling || column != 0 || node->checkState(0) != Qt::Checked)
        return;
    // A tick stays only on a row that has a schedule item and is not greyed.
    if (IsLinkable(ItemOf(node)) && ItemOf(node))
        return;
    // Reverting the check would re-enter this slot, so the flag blocks that before the warning
    // shows.
    m_bFilling = true;
    node->setCheckState(0, Qt::Unchecked);
    m_bFilling = false;
    VelmMessageBox(Text(4), MB_OK | MB_ICONWARNING);
}

void CScheduleLinksDlg::OnUntickAll()
{
    m_bFilling = true;
    for (QTreeWidgetItem *node : std::as_const(m_nodes))
        node->setCheckState(0, Qt::Unchecked);
    m_bFilling = false;
}

void CScheduleLinksDlg::accept()
{
    // The result is rebuilt on each OK. QTreeWidgetItemIterator goes depth-first, so the items
    // come in tree order, and rows without an item are skipped.
    m_result.clear();
    for (QTreeWidgetItemIterator it(m_pTree); *it; ++it)
        if ((*it)->checkState(0) == Qt::Checked)
            if (CScheduleItem *item = ItemOf(*it))
                m_result.push_back(item);
    QDialog::accept();
}
