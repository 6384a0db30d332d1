#pragma once

#include <QComboBox>

class CCheckListSupport;

// A drop-down list whose entries carry check boxes; an entry's check state
// is its item data (nonzero checked), so entries carry no other data.
// Clicks and Space in the open list flip entries and keep it open, each
// flip announced by CheckChanged; the closed combo shows the checked
// entries' texts joined by "; ".
class CCheckListCombo : public QComboBox
{
    Q_OBJECT
public:
    explicit CCheckListCombo(QWidget *parent = nullptr);

    // Negative for an index without an entry (nothing changes).
    int SetCheck(int index, int state);
    int GetCheck(int index) const;
    void SetCheckAll(int state);
    QString GetDisplayText() const;

signals:
    void CheckChanged(int index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    CCheckListSupport *m_support = nullptr;
};
