#pragma once

#include "shell/controls/PropertyPageVelm.h"

// A page explaining the print layout section; the general print page carries
// that caption itself, so the settings sheet does not use this one.
class COptionsPrintLayoutSummaryDlg : public CPropertyPageVelm
{
    Q_OBJECT
public:
    explicit COptionsPrintLayoutSummaryDlg(QWidget *parent = nullptr);
};
