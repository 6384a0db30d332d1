/*
 * A fixed information page for the node above the per-report print pages. It shows a centred,
 * word-wrapped text above a stretch, and it has no record to read or save.
 */
#include "shell/printoptions/OptionsPrintExSummaryDlg.h"

#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/printoptions/PrintOptionIds.h"

#include <QLabel>
#include <QVBoxLayout>

COptionsPrintExSummaryDlg::COptionsPrintExSummaryDlg(QWidget *parent)
    : CPropertyPageVelm(LoadString(kIdsOptionsPrintExSummary), parent)
{
    setObjectName(QString::number(kIddOptionsPrintExSummary));
    // The explanation is the string numbered right after the page title.
    auto *text = new QLabel(LoadString(kIdsOptionsPrintExSummary + 1), this);
    text->setObjectName(QString::number(kIdcPrintSectionText));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addStretch(1);
}
