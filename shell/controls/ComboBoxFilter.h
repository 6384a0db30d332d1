#pragma once

#include <QComboBox>
#include <QPointer>

// The naming-order list of the favourite documents: choosing an entry asks
// the target tree, when it is a favourites tree, to name and sort its
// documents in that order; any other target is left alone.
class CComboBoxFilter : public QComboBox
{
    Q_OBJECT
public:
    explicit CComboBoxFilter(QWidget *parent = nullptr);

    // With add, the three orders (by number, date, client) with their
    // indexes as item data; then entry 0 is selected.
    void Fill(bool add);
    // Not owned.
    void SetTargetTree(QWidget *tree) { m_targetTree = tree; }
    QWidget *GetTargetTree() const { return m_targetTree; }

private:
    void OnActivated(int index);

    QPointer<QWidget> m_targetTree;
};
