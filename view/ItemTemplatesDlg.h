#pragma once

#include "document/VelmDoc.h"
#include "view/CostRecordList.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

class CListCtrlEx;
class QButtonGroup;
class QComboBox;
class QLineEdit;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

// The item templates of a settings document (the `item` children of
// settings/templates): kept in the order of their `order`, which stays 0,
// 1, 2, ... through adding, deleting and moving.
class CItemTemplates
{
public:
    // The holder document's DOM is the settings document.
    explicit CItemTemplates(CVelmDoc &holder) : m_holder(holder) {}

    // settings/templates; with create, made when missing.
    pugi::xml_node Container(bool create) const;
    // The templates that have an id and a name, by ascending order.
    std::vector<pugi::xml_node> Listed() const;
    pugi::xml_node Find(int id) const;
    // A new template at the position (the later ones move down); null when
    // it could not be made.
    pugi::xml_node Add(int position);
    // Removes the template; the later ones move up.
    bool Remove(int id);
    // The two templates exchange their places.
    bool Swap(int firstId, int secondId);

private:
    void ShiftOrders(int from, int delta) const;

    CVelmDoc &m_holder;
};

// Dialog 307: the item templates with their general data and cost records.
// Edits go into the settings document at once; closing with the close
// button stores the fields shown, and the user settings are then saved.
class CItemTemplatesDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CItemTemplatesDlg(QWidget *parent = nullptr, XmlDocPtr settings = nullptr);
    ~CItemTemplatesDlg() override;

    // Runs the dialog and, after it closed, saves the user settings.
    int DoModal();
    // Replaces the modal loop (tests): the runner acts on the opened dialog
    // and returns what exec() would.
    using Runner = std::function<int(CItemTemplatesDlg &dialog)>;
    static void SetRunner(Runner runner);

    void OnInitDialog();
    void FillTemplateTree();
    void ShowTemplate();
    // Save: the check boxes into `active`, the fields into the current template.
    bool DoDataExchange(bool save);
    void OnAddTemplate();
    void OnDeleteTemplate();
    void OnTemplateUp();
    void OnTemplateDown();
    void OnAddCostRecord(int command);
    void OnDeleteRecords();
    void OnCostListDisplay(int display);
    void UpdateToolbarButtons();
    void UpdateRecordListState();
    // Runs one of the dialog's commands; false for one it does not have.
    bool RunCommand(int command);
    bool CommandEnabled(int command) const;
    // The close button: the fields are stored, then the dialog ends.
    void OnClose();

    QTreeWidget *GetTree() const { return m_tree; }
    CListCtrlEx *GetRecordList() const { return m_listRecords; }
    CItemTemplates &GetTemplates() { return m_templates; }
    pugi::xml_node GetCurrentTemplate() const { return m_current; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QToolBar *MakeToolbar(int id, const std::vector<int> &commands, bool icons);
    void OnSelectionChanged();
    void OnItemChanged(QTreeWidgetItem *item);
    int CurrentPosition() const;
    void SelectTemplate(int id);

    XmlDocPtr m_settings;
    CVelmDoc m_doc;
    CItemTemplates m_templates;
    QTreeWidget *m_tree = nullptr;
    QLineEdit *m_editAmount = nullptr;
    QLineEdit *m_editCode = nullptr;
    QLineEdit *m_editCodeNorms = nullptr;
    QLineEdit *m_editBasis = nullptr;
    QLineEdit *m_editComment = nullptr;
    QLineEdit *m_editCommentPrivate = nullptr;
    QComboBox *m_comboUnits = nullptr;
    CListCtrlEx *m_listRecords = nullptr;
    QButtonGroup *m_radioDisplay = nullptr;
    QToolBar *m_barTemplates = nullptr;
    QToolBar *m_barRecords = nullptr;
    std::unique_ptr<CCostRecordList> m_pCostRecords;
    pugi::xml_node m_current;
    int m_nDisplay = 0;
    // Set while the tree is filled or a label is put back.
    bool m_bFilling = false;
};
