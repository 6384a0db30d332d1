#pragma once

#include <QObject>
#include <QString>
#include <QStyledItemDelegate>
#include <functional>

class QComboBox;

// The check-list behaviour of a drop-down list, shared by the in-place
// check list and the check-list combo: the entries are drawn with check
// boxes; a click or Space flips an entry and leaves the list open; Enter
// closes it without choosing; the combo never takes a current entry and
// shows the texts of the checked entries instead.
class CCheckListSupport : public QObject
{
    Q_OBJECT
public:
    using GetCheckFn = std::function<int(int index)>;
    using FlipFn = std::function<void(int index)>;

    CCheckListSupport(QComboBox *combo, GetCheckFn getCheck, FlipFn flip);

    // The checked entries' texts in list order, joined by the list
    // separator "; "; kept until Invalidate.
    QString DisplayText() const;
    void Invalidate() { m_textValid = false; }
    // One entry's height in the combo's font.
    int EntryHeight() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QComboBox *m_combo;
    GetCheckFn m_getCheck;
    FlipFn m_flip;
    mutable QString m_text;
    mutable bool m_textValid = false;
};

// Draws an entry as a check box followed by its text.
class CCheckListDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    CCheckListDelegate(CCheckListSupport::GetCheckFn getCheck, QObject *parent);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    CCheckListSupport::GetCheckFn m_getCheck;
};
