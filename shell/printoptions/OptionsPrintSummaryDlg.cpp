/*
 * Builds the explanatory "Printouts" page: its caption is kIdsOptionsPrintSummary, its text the
 * next string, and the label gets stretch 1, so it fills the page and stays centred both ways.
 */
#include "shell/printoptions/OptionsPrintSummaryDlg.h"

#include "platform/StringIds.h"
#include "platform/StringTable.h"
#include "shell/printoptions/PrintOptionIds.h"

#include <QLabel>
#include <QVBoxLayout>

COptionsPrintSummaryDlg::COptionsPrintSummaryDlg(QWidget *parent)
    : CPropertyPageVelm(LoadString(kIdsOptionsPrintSummary), parent)
{
    setObjectName(QString::number(kIddOptionsPrintSummary));
    auto *text = new QLabel(LoadString(kIdsOptionsPrintSummary + 1), this);
    text->setObjectName(QString::number(kIdcPrintSectionText));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(text, 1);
}
