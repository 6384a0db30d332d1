#pragma once

#include <QDialog>
#include <pugixml.hpp>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;

// One use of a resource in the estimate: its cost record and price.
struct PriceUpdateResource
{
    pugi::xml_node record;
    double price = 0;
};

// Dialog 298: one price row of the price database takes a new price, by
// default the mean price of the estimate resources given. The database
// resources offered are those the records name and every match of the
// first record.
class CPriceUpdateDlg : public QDialog
{
    Q_OBJECT
public:
    enum { kIdd = 298, kIdcPrice = 1036, kIdcResources = 1518, kIdcPriceRows = 1517 };

    explicit CPriceUpdateDlg(std::vector<PriceUpdateResource> resources, QWidget *parent = nullptr);

    double AveragePrice() const;
    void FillFoundResources();
    void FillPriceRows();
    // Stores the price and closes, or shows the failure and stays.
    void accept() override;

private:
    std::vector<PriceUpdateResource> m_resources;
    QLineEdit *m_price = nullptr;
    QComboBox *m_found = nullptr;
    QComboBox *m_rows = nullptr;
    QPushButton *m_ok = nullptr;
};
