#pragma once

#include <QDialog>

class QCheckBox;

// The actual-cost module's settings (dialog 146): four values of the
// local settings, each a check box, and the list of added documents. OK
// writes the values; Esc and the close box write nothing.
class CDeFactoSettingsDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr unsigned kDialogId = 146;
    static constexpr int kIdcItemsWithCodes = 1443;
    static constexpr int kIdcAutoAddPartners = 1609;
    static constexpr int kIdcAutoAddMaterials = 1610;
    static constexpr int kIdcPreserveData = 1061;
    static constexpr int kIdcAddedDocuments = 1060;

    explicit CDeFactoSettingsDlg(QWidget *parent = nullptr);

    // The profile values and their defaults.
    struct Values
    {
        int itemsWithCodes = 0;
        int autoAddPartners = 0;
        int autoAddMaterials = 0;
        int preserveData = 1;
    };
    static Values ReadValues();

    void OnAddedDocuments();
    void accept() override;

private:
    QCheckBox *m_itemsWithCodes = nullptr;
    QCheckBox *m_autoAddPartners = nullptr;
    QCheckBox *m_autoAddMaterials = nullptr;
    QCheckBox *m_preserveData = nullptr;
};
