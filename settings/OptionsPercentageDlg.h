#pragma once

#include "document/CalcResult.h"
#include "document/IncomeLines.h"
#include "platform/XmlDom.h"
#include "records/PrintSettings.h"
#include "shell/controls/PropertyPageVelm.h"

#include <QByteArray>
#include <QPointer>
#include <map>
#include <optional>

class CEstimateCalc;
class CListCtrlEx;
class CStyledListCtrl;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;
struct InPlaceEditNotify;

// The overhead lines of an estimate or of the defaults that new documents
// receive: the lines list with its editors, the VAT rate and mode, and a
// preview of the total lines computed with the edited values. The page
// edits a private working document; only SaveToDocument writes the result
// into its target, so Cancel discards every edit.
class COptionsPercentageDlg : public CPropertyPageVelm
{
    Q_OBJECT
public:
    static constexpr int kLayoutId = 1;
    static constexpr int kCopyPasteKind = 2;

    // Without a calculator there is no preview. Caption 0 keeps the
    // dialog's own. The page starts in defaults mode.
    explicit COptionsPercentageDlg(CEstimateCalc *calc, unsigned captionId = 0, QWidget *parent = nullptr);
    ~COptionsPercentageDlg() override;

    void SetDefaultsMode(bool defaults) { m_bDefaultsMode = defaults; }
    bool IsDefaultsMode() const { return m_bDefaultsMode; }
    // Writes the lines into the DOM, corrections included; a page that was
    // never shown writes nothing.
    void SaveToDocument(XmlDocPtr dom, bool markModified);
    bool IsInitialized() const { return m_pWorking != nullptr; }

    // What the pages after this one in a sheet take from it.
    CIncomeLines &GetIncomeLines() { return m_lines; }
    CPrintSettings &GetPrintSettings() { return m_printSettings; }
    CCalcResult &GetCalcResult() { return m_calcResult; }
    XmlDocPtr GetWorkingDocument() const { return m_pWorking; }
    pugi::xml_node GetIncomeElement() const { return m_income; }

    bool OnSetActive() override;
    bool OnKillActive() override;

    // Validates the VAT rate and carries the list edits, the rate and the
    // mode into the record and the working document; false (after a
    // message) when the rate is refused.
    bool UpdateData(bool save = true);

    // The commands of the toolbar, the menu and the keys.
    void OnNewLine();
    void OnDeleteLines();
    void OnMoveUp();
    void OnMoveDown();
    void OnCopy();
    void OnPaste();
    void OnSetAsDefaults();
    void UpdateToolbar();
    void RefreshPreview();
    // Starts the in-place editor of a cell, as a click or F2 would.
    void EditCell(int row, int column);
    // Ends the cell editor, which reports its edit.
    void EndCellEdit();
    // The open in-place editor of a cell, or null.
    QWidget *GetCellEditor() const { return m_editor; }

    CListCtrlEx *GetList() const { return m_pList; }
    CStyledListCtrl *GetPreview() const { return m_pPreview; }
    QAction *GetToolbarAction(int command) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void OnInitDialog();
    void BuildControls();
    void Refill();
    void NormalizeLinks();
    pugi::xml_node FindElement(int row) const;
    std::vector<pugi::xml_node> SortedLines() const;
    void SetRowReadOnly(int row, int type);
    int InsertionPosition() const;
    void ShiftOrders(int fromOrder, int by);
    void MoveLine(int step);
    void OnCommand(int command);
    void OnBeginEdit(int row, int column, const QString &text, int reason);
    void OnEditEnded(const InPlaceEditNotify &notify);
    void AddTotalRows(const CEstimateCalc &calc);
    XmlDocPtr DefaultsDocument() const;

    CEstimateCalc *m_pCalc = nullptr;
    bool m_bDefaultsMode = true;
    bool m_bLive = false;
    bool m_bGrouping = true;
    CIncomeLines m_lines;
    CPrintSettings m_printSettings;
    CCalcResult m_calcResult;
    XmlDocPtr m_pWorking;
    pugi::xml_node m_income;

    CListCtrlEx *m_pList = nullptr;
    CStyledListCtrl *m_pPreview = nullptr;
    QToolBar *m_pToolbar = nullptr;
    QLineEdit *m_pVat = nullptr;
    QComboBox *m_pVatMode = nullptr;
    QPushButton *m_pSetAsDefaults = nullptr;
    QLabel *m_pUnavailable = nullptr;
    std::map<int, QAction *> m_actions;
    QPointer<QWidget> m_editor;
};
