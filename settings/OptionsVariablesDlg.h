#pragma once

#include "platform/XmlDom.h"
#include "records/DocumentHeader.h"
#include "shell/controls/PropertyPageVelm.h"

#include <QPointer>

class CListCtrlEx;
struct InPlaceEditNotify;

// The 25 document variables GV1 to GV25 with their comments: one
// estimate's, or the defaults in the program settings document.
class COptionsVariablesDlg : public CPropertyPageVelm
{
    Q_OBJECT
public:
    explicit COptionsVariablesDlg(QWidget *parent = nullptr);
    ~COptionsVariablesDlg() override;

    // The defaults live in the program settings document, which gets a
    // plain document element when it has none.
    void Attach(bool defaults, XmlDocPtr dom);

    // A value was changed and written: the estimate's formulas must be
    // evaluated again, whatever the sheet's result.
    bool IsFormulasStale() const { return m_bFormulasStale; }
    bool AreValuesChanged() const { return m_bValuesChanged; }
    const CDocumentHeader &GetHeader() const { return m_header; }
    CListCtrlEx *GetList() const { return m_pList; }

    // Writes the variables into the DOM; the sheet calls it whenever the
    // page's data are taken (leaving the page, OK).
    void SaveData();
    bool OnKillActive() override;
    // An in-place edit of a cell has ended.
    void StoreEdit(const InPlaceEditNotify &notify);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Fill();
    void OnBeginEdit(int row, int column, const QString &text, int reason);

    XmlDocPtr m_dom;
    bool m_bDefaults = false;
    bool m_bFilled = false;
    bool m_bValuesChanged = false;
    bool m_bFormulasStale = false;
    // Something was edited since the last save.
    bool m_bEdited = false;
    CDocumentHeader m_header;
    CListCtrlEx *m_pList = nullptr;
    QPointer<QWidget> m_editor;
};
