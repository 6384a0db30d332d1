#pragma once

#include "shell/controls/PropertyPageVelm.h"

#include <QStringList>
#include <memory>

class CAutoCompleteCombo;
class CDeFactoResourceTree;
class CDocPropertiesCache;
class CTreeListCtrl;
class CTreeListItemsCtrl;
struct CDeFactoTreeItem;
struct PprLineRow;
class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QSplitter;
class QToolBar;
class QTreeWidgetItem;

// The actual-cost documents page (141): an entry form for one document
// line with the object's account and resource tree as the cost target,
// and the documents by year, month and document, each level read when it
// is first opened. A document is its date, number and partner.
class CDeFactoPPRDlg : public CPropertyPageVelm
{
    Q_OBJECT
public:
    static constexpr unsigned kDialogId = 141;
    enum NodeKind { kYearNode = 0, kMonthNode = 1, kDocumentNode = 2, kLineNode = 3 };

    explicit CDeFactoPPRDlg(QWidget *parent = nullptr);
    ~CDeFactoPPRDlg() override;

    // The main frame's cache, handed over before the page shows.
    void SetPropertiesCache(CDocPropertiesCache *cache);
    CDocPropertiesCache *GetPropertiesCache() const { return m_pCache; }

    CTreeListItemsCtrl *GetDocumentTree() const;
    CTreeListItemsCtrl *GetResourceTree() const;
    CAutoCompleteCombo *GetObjectCombo() const { return m_object; }
    CAutoCompleteCombo *GetSectionCombo() const { return m_section; }
    CAutoCompleteCombo *GetPartnerCombo() const { return m_partner; }
    CAutoCompleteCombo *GetUnitCombo() const { return m_unit; }
    CAutoCompleteCombo *GetNameCombo() const { return m_name; }
    QComboBox *GetFilterCombo() const { return m_filter; }
    QLineEdit *GetNumberEdit() const { return m_number; }
    QDateEdit *GetDateEdit() const { return m_date; }
    QLineEdit *GetAmountEdit() const { return m_amount; }
    QLineEdit *GetPriceEdit() const { return m_price; }
    QLineEdit *GetDiscountEdit() const { return m_discount; }
    QCheckBox *GetExtendedCheck() const { return m_extended; }
    QToolBar *GetToolbar() const { return m_toolbar; }
    QAction *GetAction(int command) const;
    CDeFactoTreeItem *GetRecord(const QTreeWidgetItem *item) const;
    CDeFactoTreeItem *GetResourceRecord(const QTreeWidgetItem *item) const;
    // The id of the line being edited; 0 for none.
    int GetEditedLine() const;
    // How many levels were read from the database (years, months,
    // documents, lines), for seeing that a node is read once.
    int GetLoadCount() const { return m_nLoads; }
    bool WithCodes() const { return m_bWithCodes; }

    // The filter values of the procedures (-1: all).
    int ObjectFilter() const;
    int ResourceFilter() const;

    bool OnSetActive() override;
    // Moves the controls into the page's values (save) or back; false, with
    // the message, when a number is not one or the discount is out of range.
    bool UpdateData(bool save = true);

    void OnObjectChanged();
    void OnSectionChanged();
    void RefreshResourceTree();
    void RebuildDocumentTree();
    void ExpandNode(QTreeWidgetItem *item);
    // Puts the line under its year, month and document, opening them; false
    // for a row without id, number or date.
    bool ShowNewLine(const PprLineRow &row, bool select);
    void UpdateDocumentSum(QTreeWidgetItem *document);
    void SelectResourceNode(int id);
    // Frees the records under the item (null: the whole tree), forgetting
    // the edited line when it is among them.
    void FreeDocumentTree(QTreeWidgetItem *item);

    void OnApplyFilter();
    void OnExtendedView();
    void OnObjectFilter();
    void OnRefresh();
    void OnSettings();

    void OnNew();
    void OnEditLine();
    void OnAddLine();
    void OnDelete();
    void OnPartners();
    void OnMaterialNames();
    void OnImport();

private:
    void ReadSettings();
    void FillYears();
    void FillMonths(QTreeWidgetItem *year);
    void FillDocuments(QTreeWidgetItem *month);
    void FillLines(QTreeWidgetItem *document);
    QTreeWidgetItem *AddNode(CDeFactoTreeItem *record, int image, QTreeWidgetItem *parent, QTreeWidgetItem *after);
    void AddPlaceholder(QTreeWidgetItem *parent);
    CDeFactoTreeItem *MakeDocument(int date, const QString &number, const QString &partner, int partnerId,
                                   CDeFactoTreeItem *month) const;
    CDeFactoTreeItem *MakeLine(const PprLineRow &row, CDeFactoTreeItem *document) const;
    QString MonthCaption(int month) const;
    // The node of the kind and id among the parent's children, inserted in
    // ascending order when absent.
    QTreeWidgetItem *OrderedNode(QTreeWidgetItem *parent, int kind, int id, bool *made);
    QTreeWidgetItem *SelectedDocumentItem() const;
    QTreeWidgetItem *SelectedResourceItem() const;
    QTreeWidgetItem *EditedItem() const;
    void ForgetEditedUnder(QTreeWidgetItem *item);
    void RestoreColumnWidths();
    void SaveColumnWidths();
    void OnTreeKey(int key);

    CDocPropertiesCache *m_pCache = nullptr;
    std::unique_ptr<CDeFactoResourceTree> m_resources;
    bool m_bWithCodes = false;
    bool m_bAutoAddMaterials = false;
    bool m_bAutoAddPartners = false;
    bool m_bExtended = false;
    int m_nFilter = 0;
    int m_nLoads = 0;
    CDeFactoTreeItem *m_pEdited = nullptr;
    QStringList m_months;

    // The page's values, moved to and from the controls by UpdateData.
    QString m_strNumber;
    int m_nDate = 0;
    double m_dAmount = 0;
    double m_dPrice = 0;
    double m_dDiscount = 0;
    QString m_strName;

    QLineEdit *m_number = nullptr;
    QDateEdit *m_date = nullptr;
    CAutoCompleteCombo *m_partner = nullptr;
    QLineEdit *m_amount = nullptr;
    CAutoCompleteCombo *m_unit = nullptr;
    QLineEdit *m_price = nullptr;
    QLineEdit *m_discount = nullptr;
    CAutoCompleteCombo *m_object = nullptr;
    CAutoCompleteCombo *m_section = nullptr;
    CTreeListCtrl *m_resourceTree = nullptr;
    CAutoCompleteCombo *m_name = nullptr;
    QComboBox *m_filter = nullptr;
    CTreeListCtrl *m_documentTree = nullptr;
    QCheckBox *m_extended = nullptr;
    QToolBar *m_toolbar = nullptr;
    QSplitter *m_splitter = nullptr;
};

// The entry of a combo that counts as chosen: the current one while the
// edit text is its text, else the one type-ahead found last; -1 for none.
int PprChosenIndex(const QComboBox *combo);
