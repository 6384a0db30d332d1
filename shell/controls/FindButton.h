#pragma once

#include <QPointer>
#include <QPushButton>

class QLineEdit;

// The search button of a catalogue tab page: a click hands the search
// edit's text to the page's pane when that pane searches (the norms pane).
class CFindButton : public QPushButton
{
    Q_OBJECT
public:
    explicit CFindButton(QWidget *parent = nullptr);

    void SetEdit(QLineEdit *edit) { m_edit = edit; }
    void SetTree(QWidget *view) { m_view = view; }
    QLineEdit *GetEdit() const { return m_edit; }
    QWidget *GetTree() const { return m_view; }

    void OnClicked();

private:
    QPointer<QLineEdit> m_edit;
    QPointer<QWidget> m_view;
};
