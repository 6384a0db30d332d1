#pragma once

#include "shell/controls/PropertyPageVelm.h"

// The page of the node "Printouts" of the settings sheet: it only explains the section.
class COptionsPrintSummaryDlg : public CPropertyPageVelm
{
    Q_OBJECT
public:
    explicit COptionsPrintSummaryDlg(QWidget *parent = nullptr);
};
