#pragma once

#include "print/ReportInParam.h"
#include "shell/printoptions/OptionsPrintPage.h"

#include <functional>

class QCheckBox;
class QComboBox;

// The general print options of a document or of the program defaults:
// page header, economical printing, title page, numbering, zero values,
// approval lines and dates.
class COptionsPrintDlg : public COptionsPrintPage
{
    Q_OBJECT
public:
    explicit COptionsPrintDlg(QWidget *parent = nullptr);

    // The stored-records editor of the custom print strings, opened by
    // "Additional information" (with the page and whether it edits the
    // program defaults). Absent, the button does nothing.
    using RecordsBrowser = std::function<void(QWidget *page, bool defaultsMode)>;
    static void SetRecordsBrowser(RecordsBrowser browser);

    // The printout whose settings these are: the title page is an estimate
    // document's, the acceptance acts have no approval lines. The document
    // itself until set.
    void SetPrintKind(int printKind) { m_nPrintKind = printKind; }

protected:
    void CopyFromRecords() override;
    void FillLists() override;
    void ApplyEnablingRules() override;
    bool SaveToRecords() override;
    void RestoreInitial(const CPrintSettings &initial) override;

private:
    void OnCustomInfo();
    QCheckBox *AddCheck(int id, unsigned textId, QWidget *parent);

    QCheckBox *m_pHeader;
    QCheckBox *m_pColor;
    QCheckBox *m_pTitlePage;
    QCheckBox *m_pGrouping;
    QComboBox *m_pDateFormat;
    QComboBox *m_pNumbering;
    QCheckBox *m_pNoNumbersOnFirstLevel;
    QCheckBox *m_pApprovedBottom;
    QCheckBox *m_pApprovedTop;
    QCheckBox *m_pNullPercentage;
    QCheckBox *m_pAutoPercentageValue;
    QComboBox *m_pZeroMode;
    QCheckBox *m_pNoNulls;
    QCheckBox *m_pRepeatTableHeader;
    QCheckBox *m_pEmptyLines;
    int m_nPrintKind = pkDocument;
};
