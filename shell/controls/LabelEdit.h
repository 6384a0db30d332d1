#pragma once

#include <QLineEdit>

// The editor of a tree item's label: Esc puts the text from before the
// edit back, and Esc, Tab and Enter close the editor, announced by Closing
// with the key; mnemonics are swallowed while it is open.
class CLabelEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit CLabelEdit(const QString &restoreText, QWidget *parent = nullptr);

    QString GetRestoreText() const { return m_restoreText; }

signals:
    // Before the editor closes: 9 Tab, 13 Enter, 27 Esc (the text already restored).
    void Closing(int key);

protected:
    bool event(QEvent *event) override;

private:
    QString m_restoreText;
};
