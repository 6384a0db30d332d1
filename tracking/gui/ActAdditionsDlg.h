/*
 * Declares the additions dialog, its control and toolbar ids, and the commands and cell editing
 * that its source file implements over an XML header node.
 */
#pragma once

#include <QDialog>
#include <QPointer>
#include <map>
#include <pugixml.hpp>

class CListCtrlEx;
class QAction;
class QCheckBox;
struct InPlaceEditNotify;

// The additions of the acts: the lines (advances, accumulations, the total
// for payment) written at once, and three options written on OK only.
class CActAdditionsDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kIdd = 315;
    static constexpr int kIdcList = 1041;
    static constexpr int kIdcOnInner = 1580;
    static constexpr int kIdcOnOuter = 1581;
    static constexpr int kIdcCurrentPeriodOnly = 1589;
    static constexpr int kIdToolbar = 336;
    static constexpr int kLayoutId = 1;

    explicit CActAdditionsDlg(QWidget *parent = nullptr);
    ~CActAdditionsDlg() override;

    // Needed before DoModal; with a null header OnInitDialog fails and the dialog is not shown.
    void SetHeader(pugi::xml_node header) { m_header = header; }
    bool OnInitDialog();
    int DoModal();
    // "&Labi": the options, each when changed.
    void StoreOptions();

    void OnCommand(int command);
    void OnNewLine();
    void OnDeleteLines();
    void OnMove(int step);
    void UpdateToolbar();
    void FillLines();
    void EditCell(int row, int column);
    void EndCellEdit();
    void StoreEdit(const InPlaceEditNotify &notify);

    CListCtrlEx *GetList() const { return m_pList; }
    QAction *Command(int command) const;
    // Null when no in-place editor is open.
    QWidget *GetCellEditor() const { return m_editor; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    pugi::xml_node RowLine(int row) const;
    void OnBeginEdit(int row, int column);

    pugi::xml_node m_header;
    CListCtrlEx *m_pList = nullptr;
    // The three option check boxes, in the order of their attributes.
    QCheckBox *m_options[3] = {};
    // Toolbar actions by command id, filled when the toolbar is made.
    std::map<int, QAction *> m_actions;
    // A QPointer, so it turns null by itself once the in-place editor is deleted.
    QPointer<QWidget> m_editor;
};
