/*
 * Moves resources between price groups in a CVelmDoc: combos choose the cost kind and the source
 * and target groups, Preview fills a five-column list, and OK counts, confirms, writes in one undo
 * step and closes. The shared state is m_change: SaveExchange puts the current choices into it
 * before each Run, which is called in Preview, Count or Write mode. Below the list a red notice
 * and a warning icon show the text built from the change's missing and existing results, and they
 * appear only when that text is non-empty.
 */
#include "catalog/gui/PriceGroupsDlg.h"

#include "core/FeatureCounters.h"
#include "core/gui/ComboHelpers.h"
#include "document/EditScope.h"
#include "document/UndoHistory.h"
#include "document/VelmDoc.h"
#include "platform/AppServices.h"
#include "platform/MessageBox.h"
#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/controls/ColorLabel.h"
#include "shell/controls/DialogPlacement.h"
#include "shell/controls/ListCtrlEx.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

QString Text(unsigned index)
{
    return LoadString(kIdsPriceGroupsDlg + index);
}

// The feature counter of the price-group change.
constexpr int kFeaturePriceGroups = 1104;

} // namespace

// m_change works on the same document as the dialog; m_images holds 16 by 16 images.
CPriceGroupsDlg::CPriceGroupsDlg(CVelmDoc *doc, QWidget *parent)
    : QDialog(parent), m_doc(doc), m_change(doc), m_images(16, 16)
{
    setObjectName(QString::number(kDialogId));
    setWindowTitle(Text(0));
    setSizeGripEnabled(true);

    const auto combo = [this](int id) {
        auto *c = new QComboBox(this);
        c->setObjectName(QString::number(id));
        return c;
    };
    m_kind = combo(1268);
    m_source = combo(1269);
    m_target = combo(1270);
    auto *grid = new QGridLayout;
    // Each row puts a label, the combo's buddy, in column 0 and the combo in column 1; only column
    // 1 stretches.
    const auto row = [&](int r, unsigned text, QComboBox *c) {
        auto *l = new QLabel(Text(text), this);
        l->setBuddy(c);
        grid->addWidget(l, r, 0);
        grid->addWidget(c, r, 1);
    };
    row(0, 1, m_kind);
    row(1, 2, m_source);
    row(2, 3, m_target);
    grid->setColumnStretch(1, 1);

    auto *previewLabel = new QLabel(Text(4), this);
    previewLabel->setObjectName(QStringLiteral("1040"));
    m_list = new CListCtrlEx(this);
    m_list->setObjectName(QStringLiteral("1041"));
    m_noticeIcon = new QLabel(this);
    m_noticeIcon->setObjectName(QStringLiteral("1273"));
    // The icon and the notice start hidden, and only a preview with a non-empty warning shows
    // them.
    m_noticeIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    m_noticeIcon->hide();
    m_notice = new CColorLabel(this);
    m_notice->setObjectName(QStringLiteral("1274"));
    m_notice->setWordWrap(true);
    m_notice->SetTextColor(QColor(192, 0, 0), false);
    m_notice->hide();
    auto *notice = new QHBoxLayout;
    notice->addWidget(m_noticeIcon, 0, Qt::AlignTop);
    notice->addWidget(m_notice, 1);

    const auto button = [this](int id, unsigned text) {
        auto *b = new QPushButton(Text(text), this);
        b->setObjectName(QString::number(id));
        return b;
    };
    QPushButton *preview = button(1002, 5);
    QPushButton *ok = button(1, 6);
    QPushButton *close = button(2, 7);
    ok->setDefault(true);
    connect(preview, &QPushButton::clicked, this, &CPriceGroupsDlg::OnPreview);
    connect(ok, &QPushButton::clicked, this, &CPriceGroupsDlg::OnOK);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(preview);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(previewLabel);
    layout->addWidget(m_list, 1);
    layout->addLayout(notice);
    layout->addLayout(buttons);
    resize(560, 400);
    new CDialogPlacement(this, kDialogId);

    // OnInitDialog: the combos, the images and the columns.
    FillComboFromResource(kIdsPriceGroupChoices, 1, m_source, true, true);
    FillComboFromResource(kIdsPriceGroupChoices, 1, m_target, true, true);
    // Each cost kind stores a value as item data (32, 64, 128, 256), and SaveExchange passes the
    // selected one as the kind; materials (64) is selected at the start.
    for (const auto &[text, kind] : {std::pair{kIdsLabour, 32}, std::pair{kIdsMaterials, 64},
                                     std::pair{kIdsMachinery, 128}, std::pair{kIdsOtherCosts, 256}})
        m_kind->addItem(LoadString(text), kind);
    SelectComboByData(m_kind, 64);
    // The image index of each preview row refers to this strip.
    m_images.AddStrip(QImage(QStringLiteral(":/velm/bitmaps/tree_items_160.png")), QColor(255, 0, 255));
    m_list->SetListStyle(LVS_EX_FULLROWSELECT, LVS_REPORT | LVS_SHOWSELALWAYS);
    m_list->SetImageList(&m_images, LVSIL_SMALL);
    // Column titles are kIdsPriceGroupColumns + 0 to 4, matching cells[0] to cells[4] of each
    // preview row; columns 2 and 3 are right-aligned and 45 wide.
    const struct
    {
        int format, width;
    } columns[] = {{LVCFMT_LEFT, 170}, {LVCFMT_LEFT, 100}, {LVCFMT_RIGHT, 45}, {LVCFMT_RIGHT, 45}, {LVCFMT_LEFT, 180}};
    for (int i = 0; i < 5; ++i)
        m_list->InsertColumn(i, LoadString(kIdsPriceGroupColumns + unsigned(i)), columns[i].format, columns[i].width);
}

// Fails with no document or when any combo has no selection (index -1); the target's text is
// passed along with its data.
bool CPriceGroupsDlg::SaveExchange()
{
    if (!m_doc || m_kind->currentIndex() < 0 || m_source->currentIndex() < 0 || m_target->currentIndex() < 0)
        return false;
    m_change.SetGroups(m_kind->currentData().toInt(), m_source->currentData().toInt(), m_target->currentData().toInt(),
                       m_target->currentText());
    return true;
}

void CPriceGroupsDlg::OnPreview()
{
    // The notice is hidden and the list cleared before the check, so a failed SaveExchange leaves
    // an empty list with no warning instead of an old preview.
    m_noticeIcon->hide();
    m_notice->hide();
    m_list->DeleteAllItems();
    if (!SaveExchange())
        return;
    {
        int busy = 0;
        CWaitCursor wait(busy);
        m_change.Run(CPriceGroupChange::Preview);
    }
    for (const CPriceGroupChange::Row &row : m_change.GetRows()) {
        // Each row is appended with cells[0] and its image, and cells 1 to 4 become its subitems.
        const int index = m_list->InsertItem(m_list->GetItemCount(), row.cells[0], row.image);
        for (int column = 1; column < 5; ++column)
            m_list->SetItemText(index, column, row.cells[column]);
    }
    if (m_list->GetItemCount() > 0)
        ListCtrlSelectItem(m_list, 0, true);
    // An empty result from PriceGroupChangeWarning means there is nothing to report, and the
    // notice stays hidden.
    const QString warning = PriceGroupChangeWarning(kIdsPriceGroupWarning, m_change.GetMissing(),
                                                    m_change.GetExisting(), m_target->currentText());
    if (!warning.isEmpty()) {
        m_notice->setText(warning);
        m_noticeIcon->show();
        m_notice->show();
    }
}

// OK runs its own Count pass instead of relying on the preview, so the question fits the current
// combos even when they changed after Preview or no preview was made.
void CPriceGroupsDlg::OnOK()
{
    if (!SaveExchange())
        return;
    int busy = 0;
    CWaitCursor wait(busy);
    m_change.Run(CPriceGroupChange::Count);
    const QString question = PriceGroupChangeWarning(kIdsPriceGroupQuestion, m_change.GetMissing(),
                                                     m_change.GetExisting(), m_target->currentText());
    // A No still counts the feature use but leaves the dialog open and the document unchanged.
    if (!question.isEmpty() && VelmMessageBox(question, MB_YESNO | MB_ICONWARNING) != IDYES) {
        CountFeatureUse(kFeaturePriceGroups);
        return;
    }
    {
        // One undo step; left without commit, the scope puts the estimate back.
        CEditScope scope(*m_doc, uaPriceGroups, m_undoData);
        m_change.Run(CPriceGroupChange::Write);
        scope.Commit();
    }
    // The done message comes once the undo scope has closed, and accept then ends the dialog with
    // OK.
    VelmMessageBox(kIdsPriceGroupChangeDone, MB_OK | MB_ICONINFORMATION);
    accept();
    CountFeatureUse(kFeaturePriceGroups);
}
