/*
 * Builds a page that only explains the print layout section: a centred, word-wrapped label taking
 * the string right after the caption's (kIdsOptionsPrintLayoutSummary + 1), with a stretch under
 * it that holds the label at the top.
 */
#include "shell/printoptions/OptionsPrintLayoutSummaryDlg.h"

#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/printoptions/PrintOptionIds.h"

#include <QLabel>
#include <QVBoxLayout>

COptionsPrintLayoutSummaryDlg::COptionsPrintLayoutSummaryDlg(QWidget *parent)
    : CPropertyPageVelm(LoadString(kIdsOptionsPrintLayoutSummary), parent)
{
    setObjectName(QString::number(kIddOptionsPrintLayoutSummary));
    auto *text = new QLabel(LoadString(kIdsOptionsPrintLayoutSummary + 1), this);
    text->setObjectName(QString::number(kIdcPrintSectionText));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addStretch(1);
}
