#pragma once

#include <QDialog>
#include <vector>

class CListCtrlEx;
class QLabel;
struct CPricesTreeItem;

// "Izvēle" with a message and a check list: the estimate items that use a
// resource, all checked at start; after OK the checked ones in list order.
// Resizable, its placement kept in the profile.
class CChoiceListDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kDialogId = 306;

    explicit CChoiceListDlg(QWidget *parent = nullptr);

    // Only a resource entry (kind 2) is offered; not owned.
    void SetItems(const CPricesTreeItem *items) { m_items = items; }
    // The message's string id (0: the text set with SetMessage).
    void SetMessageId(unsigned id) { m_messageId = id; }
    void SetMessage(const QString &text) { m_message = text; }
    const std::vector<const CPricesTreeItem *> &GetChosen() const { return m_chosen; }

    CListCtrlEx *GetList() const { return m_list; }

    void setVisible(bool visible) override;

public slots:
    void accept() override;

private:
    void OnInitDialog();

    CListCtrlEx *m_list = nullptr;
    QLabel *m_messageLabel = nullptr;
    QString m_message;
    std::vector<const CPricesTreeItem *> m_chosen;
    const CPricesTreeItem *m_items = nullptr;
    unsigned m_messageId = 0;
    bool m_initialized = false;
};
