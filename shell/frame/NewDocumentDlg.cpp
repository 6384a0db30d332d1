/*
 * The dialog for a new document: a picture, a single tab and an icon list with one preselected
 * entry. OK, or a double click on a selected entry, stores a fixed template file and document kind
 * and accepts. Callers read the result through the header's getters after exec.
 */
#include "shell/frame/NewDocumentDlg.h"

#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/controls/ImageList.h"
#include "shell/controls/ResourceIds.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace {
constexpr int kIconSize = 32;
} // namespace

CNewDocumentDlg::CNewDocumentDlg(QWidget *parent) : QDialog(parent)
{
    // The dialog and its controls are named by their resource ids, so they can be found by these
    // numbers.
    setObjectName(QString::number(kIddNewDocument));
    setWindowTitle(LoadString(kIdsNewDocumentCaption));

    m_picture = new QLabel(this);
    m_picture->setObjectName(QString::number(kIdcNewDocumentPicture));
    m_picture->setPixmap(QPixmap::fromImage(LoadBitmapResource(kIdbNewDocument)));
    m_picture->setAlignment(Qt::AlignTop);

    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QString::number(kIdcNewDocumentTabs));
    m_tabs->addTab(LoadString(kIdsBasicDocuments));

    m_list = new QListWidget(this);
    m_list->setObjectName(QString::number(kIdcNewDocumentList));
    m_list->setViewMode(QListView::IconMode);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setMovement(QListView::Static);
    m_list->setIconSize(QSize(kIconSize, kIconSize));
    m_list->setGridSize(QSize(96, 72));
    m_list->setWordWrap(true);
    // The icons come from one bitmap strip cut at the icon size. The single entry uses index 0.
    CImageList images(kIconSize, kIconSize);
    images.AddStrip(LoadBitmapResource(kIdbNewDocumentIcons), QColor(255, 0, 255));
    auto *estimate = new QListWidgetItem(images.GetIcon(0), LoadString(kIdsLocalEstimate), m_list);
    // Preselecting the entry makes OK work without a click.
    m_list->setCurrentItem(estimate);
    estimate->setSelected(true);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &CNewDocumentDlg::OnDoubleClick);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(LoadString(kIdsOk), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(LoadString(kIdsCancel), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("2"));
    // OK goes to OnOK rather than the box's accepted signal, so the results are set before
    // accept().
    connect(ok, &QPushButton::clicked, this, &CNewDocumentDlg::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *page = new QVBoxLayout;
    page->setSpacing(0);
    page->addWidget(m_tabs);
    page->addWidget(m_list, 1);
    auto *body = new QHBoxLayout;
    body->addWidget(m_picture);
    body->addLayout(page, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(buttons);
    resize(460, 260);
}

void CNewDocumentDlg::OnOK()
{
    // These values are set whatever entry is selected, since the list has only the estimate entry.
    m_strTemplateFile = QStringLiteral("templates/default.bin");
    m_nKind = 1;
    accept();
}

void CNewDocumentDlg::OnDoubleClick(QListWidgetItem *item)
{
    // A double click on an entry that is not selected does nothing.
    if (item && item->isSelected())
        OnOK();
}
