#pragma once

#include "shell/controls/PropertyPageVelm.h"

// The page of the node above the per-report print pages: it only explains the section.
class COptionsPrintExSummaryDlg : public CPropertyPageVelm
{
    Q_OBJECT
public:
    explicit COptionsPrintExSummaryDlg(QWidget *parent = nullptr);
};
