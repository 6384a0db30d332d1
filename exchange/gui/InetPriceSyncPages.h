#pragma once

#include "platform/XmlDom.h"
#include "shell/controls/PropertyPageVelm.h"

#include <QSet>

class CListCtrlEx;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;

// The older five-page wizard that takes provider price lists from an
// Internet server. No command opens it; the pages find each other by
// their position in the sheet.

// "Cenu sinhronizācija ar Interneta datu bāzi".
class CInetPriceSyncPageWelcome : public CPropertyPageVelm
{
    Q_OBJECT
public:
    static constexpr int kDialogId = 291;
    explicit CInetPriceSyncPageWelcome(QWidget *parent = nullptr);
    bool OnSetActive() override;
};

// "Izvēlieties cenu piegādātājus": the providers of the server's list.
class CInetPriceSyncPageProviders : public CPropertyPageVelm
{
    Q_OBJECT
public:
    static constexpr int kDialogId = 1561;
    explicit CInetPriceSyncPageProviders(QWidget *parent = nullptr);

    // Where the provider list lies; its host is the server of the price data.
    void SetListAddress(const QString &address) { m_address = address; }
    QString GetListAddress() const { return m_address; }
    XmlDocPtr GetDocument() const { return m_document; }
    CListCtrlEx *GetList() const { return m_list; }
    // The ids of the ticked providers, in list order.
    QList<int> GetTickedIds() const;

    bool OnSetActive() override;
    // Downloads the list again.
    void Refresh();

private:
    CListCtrlEx *m_list = nullptr;
    QLabel *m_status = nullptr;
    XmlDocPtr m_document;
    QString m_address;
    bool m_loaded = false;
};

// "Izvēlieties importējamās cenu sadaļas": the ticked providers' categories.
class CInetPriceSyncPageCategories : public CPropertyPageVelm
{
    Q_OBJECT
public:
    static constexpr int kDialogId = 1558;
    static constexpr int kHeaderImage = 13;
    static constexpr int kCategoryImage = 14;
    explicit CInetPriceSyncPageCategories(QWidget *parent = nullptr);

    CListCtrlEx *GetList() const { return m_list; }
    // A header row's item data is its provider's id; a category row's is -1.
    bool IsHeaderRow(int row) const;
    bool OnSetActive() override;
    void SetNotFilled() { m_filled = false; }

private:
    void Fill();
    void OnStateChanged(int row);

    CListCtrlEx *m_list = nullptr;
    QList<int> m_filledFor;
    bool m_filled = false;
    bool m_propagating = false;
};

// "Cenu sinhronizācijas parametri".
class CInetPriceSyncPageParameters : public CPropertyPageVelm
{
    Q_OBJECT
public:
    static constexpr int kDialogId = 1559;
    explicit CInetPriceSyncPageParameters(QWidget *parent = nullptr);
    double GetDiscount() const;
    int GetPriceGroup() const;
    bool OnSetActive() override;

private:
    QLineEdit *m_discount = nullptr;
    QComboBox *m_group = nullptr;
};

// "Sinhronizācija": downloads the ticked categories.
class CInetPriceSyncPageProcess : public CPropertyPageVelm
{
    Q_OBJECT
public:
    static constexpr int kDialogId = 1560;
    explicit CInetPriceSyncPageProcess(QWidget *parent = nullptr);
    bool OnSetActive() override;
    // Button 1057.
    void OnSynchronise();
    // Providers of the downloaded lists found among the classifier records.
    int GetMatchedCount() const { return m_matched; }

private:
    QProgressBar *m_bars[3] = {};
    QLabel *m_percents[3] = {};
    QLabel *m_status = nullptr;
    int m_matched = 0;
};
