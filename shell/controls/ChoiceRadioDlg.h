#pragma once

#include <QDialog>
#include <array>

class QButtonGroup;
class QLabel;
class QRadioButton;

// "Izvēle" with a message and up to four exclusive options, all cut from
// one string ("/"-separated: piece 1 the message, pieces 3, 5, 7 and 9 the
// options). Disabled options are hidden and what follows them moves up.
// After OK the chosen option is 0 to 3 (-1 none).
class CChoiceRadioDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kDialogId = 263;
    static constexpr int kOptionCount = 4;

    explicit CChoiceRadioDlg(QWidget *parent = nullptr);

    void SetTextId(unsigned id) { m_textId = id; }
    unsigned GetTextId() const { return m_textId; }
    // Option 0 to 3.
    void EnableOption(int option, bool enable);
    // Preselected before the dialog runs; read after OK.
    void SetSelected(int option) { m_selected = option; }
    int GetSelected() const { return m_selected; }
    QString GetMessage() const { return m_message; }

    QRadioButton *GetOption(int option) const;

    void setVisible(bool visible) override;

public slots:
    void accept() override;

private:
    void OnInitDialog();

    QLabel *m_messageLabel = nullptr;
    std::array<QRadioButton *, kOptionCount> m_options{};
    QButtonGroup *m_group = nullptr;
    int m_selected = -1;
    QString m_message;
    unsigned m_textId;
    std::array<bool, kOptionCount> m_enabled{true, true, true, true};
    bool m_initialized = false;
};
