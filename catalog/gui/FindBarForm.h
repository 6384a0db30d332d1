#pragma once

#include "catalog/FindSearch.h"
#include "platform/WindowEnd.h"
#include "shell/controls/ImageList.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class CTreeDragDropCtrl;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidgetItem;

// The find bar's form (265): a text, a context (the open estimates or the
// price database), the hits as a tree grouped by document and resource
// kind. Double click or Enter on a hit shows it in its estimate view or in
// the price pane. An estimate's hits go with its document.
class CFindBarForm : public QWidget
{
    Q_OBJECT
public:
    enum {
        kIdd = 265,
        kIdcTextLabel = 1414,
        kIdcText = 1327,
        kIdcContextLabel = 1412,
        kIdcContext = 1416,
        kIdcSearch = 1415,
        kIdcSettings = 1283,
        kIdcTree = 1014,
    };
    enum Context { ContextEstimates = 0, ContextPrices = 1 };

    Q_INVOKABLE explicit CFindBarForm(QWidget *parent = nullptr);
    ~CFindBarForm() override;

    void OnSearch();
    // Follows the hit of the tree item; false when it leads nowhere.
    bool GoTo(QTreeWidgetItem *item);
    void OnSettings();

    CTreeDragDropCtrl *GetTree() const { return m_tree; }
    const FindResults &GetResults() const { return m_results; }
    // The hit an item of the tree stands for; null for group and kind nodes.
    const CFindResultItem *HitOf(const QTreeWidgetItem *item) const;

    // Tests answer the settings dialog: true for OK.
    using SettingsRunner = std::function<bool(QWidget *parent)>;
    static void SetSettingsRunner(SettingsRunner runner);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SetColumns(int context);
    void BuildEstimateTree();
    void BuildPriceTree();
    QTreeWidgetItem *AddHit(const CFindResultItem &hit, int image, QTreeWidgetItem *parent);
    void OnDocumentGone(const CFindResultGroup *group);
    void ForgetResults();
    void ShowNote(unsigned stringId);
    bool GoToEstimateHit(const CFindResultItem &hit);
    bool GoToPriceHit(const CFindResultItem &hit);
    void SaveActiveViewEdits();

    QLineEdit *m_text = nullptr;
    QComboBox *m_context = nullptr;
    QPushButton *m_search = nullptr;
    QPushButton *m_settings = nullptr;
    CTreeDragDropCtrl *m_tree = nullptr;
    CImageList m_images{16, 16};
    int m_docBase = 0;
    int m_itemBase = 0;
    int m_resourceBase = 0;
    int m_columnsContext = -1;
    int m_busyDepth = 0;
    FindOptions m_options;
    FindResults m_results;
    // The documents' goodbyes to the groups of m_results: they go with the
    // groups they point at.
    std::vector<QMetaObject::Connection> m_docConnections;
    CWindowEnd m_end;
    std::unique_ptr<CFindResultGroup> m_prices;
};
