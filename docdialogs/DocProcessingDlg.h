#pragma once

#include <QDialog>
#include <QString>
#include <pugixml.hpp>

class CListCtrlEx;
class CVelmDoc;
class QComboBox;
class QLabel;
class QPushButton;

// The tool that would remove chosen attributes from an estimate's items or
// cost records, or assign price groups, after a preview. It opens with
// every control disabled and its confirmation has no effect: it changes
// nothing in the document.
class CDocProcessingDlg : public QDialog
{
    Q_OBJECT
public:
    CDocProcessingDlg(const CVelmDoc *doc, QWidget *parent = nullptr);

    int DoModal();
    void setVisible(bool visible) override;

    void OnActionChanged();
    void OnParameterChanged();
    void OnPreview();
    // No effect.
    void OnConfirm() {}

    // The attribute a parameter value names; empty for none.
    static const char *AttributeOfParameter(int value);

    CListCtrlEx *GetPreview() const { return m_pPreview; }
    QComboBox *GetActionList() const { return m_pAction; }
    QComboBox *GetParameterList() const { return m_pParameter; }

private:
    void OnInitDialog();
    int SelectedAction() const;
    void ListItem(pugi::xml_node item, int number, const QString &prefix);
    void ListChildren(pugi::xml_node parent, const char *name, const QString &prefix);

    const CVelmDoc *m_pDoc = nullptr;
    QString m_attribute;
    bool m_bInitialized = false;
    QComboBox *m_pAction = nullptr;
    QComboBox *m_pParameter = nullptr;
    QComboBox *m_pParameter2 = nullptr;
    CListCtrlEx *m_pPreview = nullptr;
    QPushButton *m_pPreviewButton = nullptr;
    QPushButton *m_pConfirm = nullptr;
    QPushButton *m_pClose = nullptr;
    QLabel *m_pIcon = nullptr;
};
