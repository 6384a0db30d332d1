#pragma once

#include "platform/XmlDom.h"
#include "records/AltSettings.h"
#include "shell/controls/PropertyPageVelm.h"

#include <QPointer>
#include <QString>
#include <map>

class CColorButton;
class CListCtrlEx;
class CPriceOffer;
class CPriceOffersData;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;
struct InPlaceEditNotify;

// How the offers comparison shows prices: the marks and their colours, the
// comparison of two offers, the sums for the amount and, when the page is
// attached to the comparison's model, the list of offers with their order,
// visibility and labour mode. It edits the user's defaults, a document's
// settings, or the model's own record in place.
class COptionsOtherAlternativesDlg : public CPropertyPageVelm
{
    Q_OBJECT
public:
    explicit COptionsOtherAlternativesDlg(QWidget *parent = nullptr);
    ~COptionsOtherAlternativesDlg() override;

    // Defaults: the profile; else the document's settings (the profile's
    // when it has none). A model's record is edited in place.
    void Attach(bool defaults, XmlDocPtr dom, CPriceOffersData *model);

    // Fills the controls; the first showing does it.
    void OnInitDialog();
    bool IsInitialized() const { return m_bInitialized; }
    // Carries the controls into the record and saves it; false (after the
    // message) when a percentage is not an integer.
    bool SaveData();
    bool OnKillActive() override;

    void OnSetAsDefaults();
    void OnRestoreDefaults();
    void OnAddOffer();
    void OnDeleteOffers();
    void OnMoveUp() { MoveOffer(-1); }
    void OnMoveDown() { MoveOffer(1); }
    // Starts the in-place editor of a cell, as a click or F2 would.
    void EditCell(int row, int column);
    void EndCellEdit();
    QWidget *GetCellEditor() const { return m_editor; }
    void UpdateToolbar();
    void UpdateEnabled();

    const CAltSettings &GetRecord() const { return *m_pRecord; }
    CListCtrlEx *GetList() const { return m_pList; }
    QAction *GetToolbarAction(int command) const;
    CPriceOffer *GetRowOffer(int row) const;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildControls();
    void ShowRecord(const CAltSettings &record);
    void FillOffers();
    void FillCompareCombos();
    void OnCommand(int command);
    void MoveOffer(int step);
    void InsertOfferRow(int row, CPriceOffer *offer);
    // The name, or the name with " 1", " 2"... until no other row's offer
    // has it in any letter case.
    QString UniqueName(const QString &name, const CPriceOffer *except) const;
    void OnBeginEdit(int row, int column, const QString &text, int reason);
    void OnEditEnded(const InPlaceEditNotify &notify);
    QCheckBox *Check(int id) const;

    bool m_bDefaults = true;
    bool m_bInitialized = false;
    XmlDocPtr m_dom;
    CPriceOffersData *m_pModel = nullptr;
    CAltSettings m_own;
    CAltSettings *m_pRecord = &m_own;

    std::map<int, QCheckBox *> m_checks;
    std::map<int, CColorButton *> m_colours;
    QLineEdit *m_pUpPercent = nullptr;
    QLineEdit *m_pDownPercent = nullptr;
    QComboBox *m_pCompare1 = nullptr;
    QComboBox *m_pCompare2 = nullptr;
    QComboBox *m_pTotalsMode = nullptr;
    CListCtrlEx *m_pList = nullptr;
    QToolBar *m_pToolbar = nullptr;
    std::map<int, QAction *> m_actions;
    QLabel *m_pNote = nullptr;
    QPushButton *m_pSetAsDefaults = nullptr;
    QPointer<QWidget> m_editor;
};
