#pragma once

#include <QDialog>
#include <QHash>
#include <pugixml.hpp>
#include <vector>

class CListCtrlEx;
class CVelmDoc;
class QCheckBox;
class QLabel;

// "Cenu sinhronizācija": the cost records of an estimate (or of a part of
// it) whose price differs from the price database, for the user to choose
// which take the database price.
class CPriceSyncDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kDialogId = 249;

    struct Difference
    {
        int index = 0; // into the examined records
        double docPrice = 0;
        int docGroup = -1;
        double dbPrice = 0;
        int dbGroup = 0;
    };

    explicit CPriceSyncDlg(QWidget *parent = nullptr);

    // Fills records without a price from the database and collects the
    // differences of the others; their number.
    int FindPriceDifferences(pugi::xml_node node);
    const std::vector<Difference> &GetDifferences() const { return m_differences; }

    // The caller allows storing the chosen prices into the norms too.
    void SetNormsMayChange(bool allowed) { m_normsMayChange = allowed; }
    bool SaveInNorms() const { return m_saveInNorms; }

    // Runs the dialog; it ends at once as cancelled when every difference
    // is filtered away.
    int DoModal();

    CListCtrlEx *GetList() const { return m_list; }

public slots:
    void accept() override;
    void reject() override;

private:
    void OnInitDialog();
    void FillList();
    void ReadSwitches();
    void StoreSwitches();
    void SetAllChecks(bool checked);
    QString PriceText(double price, int group) const;
    QCheckBox *Box(int id) const;

    CListCtrlEx *m_list = nullptr;
    std::vector<pugi::xml_node> m_nodes;
    std::vector<Difference> m_differences;
    QHash<int, QString> m_groupNames;
    bool m_normsMayChange = false;
    bool m_saveInNorms = false;
    bool m_initialized = false;
};

class CCommandRegistry;

// The price synchronisation of the estimate view (command 32944, answering
// as RunPriceSyncForView) and of a drop into an estimate: registered and
// installed by the exchange library.
void InstallPriceSync(CCommandRegistry &commands);
// The view's command on an item: -1 when nothing differs, 0 cancelled,
// 1 when the chosen prices were written. Prices filled into records that
// had none are one undo step with the user's choice.
int RunPriceSyncForView(QWidget *parent, CVelmDoc &doc, pugi::xml_node item);
