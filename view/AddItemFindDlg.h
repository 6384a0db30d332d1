#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// How a found work is listed: the name alone when the record has neither
// code; else the code, "; " when both codes are non-empty, the norms code,
// then " " and the name.
QString AddItemFindCaption(const QString &name, const QString *code, const QString *codeNorms);

// Finds works in the norms catalogues by a piece of their name or codes.
// The caller runs it and, after OK with a record id, opens that record of
// the kind in the data source returned.
class CAddItemFindDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CAddItemFindDlg(QWidget *parent = nullptr);

    // The searched sources in their order: check box, catalogue kind, data
    // source and the image of their result rows.
    struct SourceOption
    {
        int control;
        int kind;
        int source;
        int image;
        const char *profileKey;
    };
    static const std::array<SourceOption, 7> &Sources();

    // Runs the dialog; QDialog::Accepted or Rejected.
    int DoModal();
    // Replaces the modal loop (tests): the runner acts on the opened dialog
    // and returns what exec() would; after Accepted the results are read.
    using Runner = std::function<int(CAddItemFindDlg &dialog)>;
    static void SetRunner(Runner runner);

    void OnInitDialog();
    // Save: the controls into the members, the options into the profile and
    // the chosen row into the results.
    bool DoDataExchange(bool save);
    void OnSearch();
    // Adds the works of one source that match.
    void Search(int kind, int sourceId);
    void FitColumn();
    void OnDblClkList();
    void OnKeyDownList();

    QTreeWidget *GetList() const { return m_list; }
    QLineEdit *GetTextField() const { return m_editText; }

    bool m_bCaseSensitive = false;
    bool m_bFieldTitle = true;
    bool m_bFieldCode = true;
    bool m_bFieldCodeNorm = true;
    // In the order of Sources().
    std::array<bool, 7> m_bSources{true, true, true, true, true, true, true};
    QString m_strText;

    // The results: the record's id (0 none), its data source and kind.
    int m_nRecordId = 0;
    int m_nSourceId = 0;
    int m_nKind = 5;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void ReadOptions();
    void WriteOptions() const;
    QLineEdit *m_editText = nullptr;
    QCheckBox *m_checkCase = nullptr;
    QCheckBox *m_checkTitle = nullptr;
    QCheckBox *m_checkCode = nullptr;
    QCheckBox *m_checkCodeNorm = nullptr;
    std::array<QCheckBox *, 7> m_checkSources{};
    QTreeWidget *m_list = nullptr;
    QPushButton *m_buttonOk = nullptr;
    int m_nBusy = 0;
};
