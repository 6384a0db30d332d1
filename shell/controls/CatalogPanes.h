#pragma once

#include <QString>
#include <QWidget>

class CTabControlBar;
class QLabel;

// What the main frame and its tab bar need of the catalogue panes; the
// panes of the catalogue subsystem implement it.
class ICatalogPane
{
public:
    virtual ~ICatalogPane() = default;
    // A page with an information pane hands it over, with the bar, so that
    // the pane can show or hide it and move its splitter.
    virtual void SetInfoStatic(QLabel *) {}
    virtual void SetOwnerBar(CTabControlBar *) {}
    // Fills the pane once it is a tab of the norms panel.
    virtual void FillPane() {}
};

// The norms pane's search: the text goes under the pane's search node,
// which runs the search; an empty text does nothing.
class INormsSearch
{
public:
    virtual ~INormsSearch() = default;
    virtual void ShowSearch(const QString &text) = 0;
};

// An empty pane that stands in for a catalogue pane, or for the find bar's
// form, while the catalogue subsystem has not given its own.
class CEmptyPane : public QWidget
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit CEmptyPane(QWidget *parent = nullptr) : QWidget(parent)
    {
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Base);
    }
};
