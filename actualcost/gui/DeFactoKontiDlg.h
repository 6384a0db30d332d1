#pragma once

#include "shell/controls/PropertyPageVelm.h"

#include <QPointer>
#include <memory>

class CAutoCompleteCombo;
class CImageList;
class CListCtrlEx;
struct InPlaceEditNotify;
class QPushButton;

// The accounts page of the actual-cost sheet (1575): the chosen object's
// resources, one row per name and kind, each with the account of the chart
// and a note of its name, edited in place and stored at once.
class CDeFactoKontiDlg : public CPropertyPageVelm
{
    Q_OBJECT
public:
    static constexpr unsigned kDialogId = 1575;
    static constexpr int kIdcObject = 1007;
    static constexpr int kIdcObjectFilter = 1461;
    static constexpr int kIdcList = 1041;
    static constexpr int kIdcAccountsPlan = 1022;
    enum Column { kColResource = 0, kColAccount = 1, kColComment = 2 };

    explicit CDeFactoKontiDlg(QWidget *parent = nullptr);
    ~CDeFactoKontiDlg() override;

    CAutoCompleteCombo *GetObjectCombo() const { return m_combo; }
    CListCtrlEx *GetList() const { return m_list; }
    QWidget *GetEditor() const { return m_editor; }

    void FillList();
    bool BeginCellEdit(int row, int column);
    void EndCellEdit(const InPlaceEditNotify &notify);
    void OnObjectFilter();
    void OnAccountsPlan();

private:
    CAutoCompleteCombo *m_combo = nullptr;
    CListCtrlEx *m_list = nullptr;
    std::unique_ptr<CImageList> m_images;
    QPointer<QWidget> m_editor;
};
