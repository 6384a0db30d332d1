#pragma once

#include "shell/controls/InPlaceList.h"

#include <QHash>

class CCheckListSupport;

// An in-place drop-down list whose entries carry check boxes. The check
// states live in a map the host owns (entry item data -> state, nonzero
// checked); without a map nothing is stored. Clicks and Space in the open
// list flip entries and keep it open, each flip announced by CheckChanged;
// the list shows, and reports as its text, the checked entries' texts
// joined by "; ". Hosts make it with CBS_DROPDOWNLIST.
class CInPlaceCheckList : public CInPlaceList
{
    Q_OBJECT
public:
    CInPlaceCheckList(QWidget *parent, const QRect &rect, unsigned style, int id, int item, int column,
                      const QString &initText, int firstKey);

    // The host's map; not owned.
    void SetCheckMap(QHash<int, int> *map);
    // Nothing without a map or for an index without an entry.
    void SetCheck(int index, int state);
    // 0 without a map or for an index without an entry.
    int GetCheck(int index) const;
    QString GetDisplayText() const;

signals:
    void CheckChanged(int index);

protected:
    QString EditText() const override { return GetDisplayText(); }
    void paintEvent(QPaintEvent *event) override;

private:
    void Flip(int index);

    QHash<int, int> *m_checks = nullptr;
    CCheckListSupport *m_support = nullptr;
};
