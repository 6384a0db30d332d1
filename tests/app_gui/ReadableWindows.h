#pragma once

// What makes a window unreadable, as a person sees it: a text that shows
// a literal "&" (a label's mnemonic without a buddy), a text cut off by its
// control at the window's size, two sibling controls over each other.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>

namespace readable {

// The text as a control draws it when it shows mnemonics: "&&" is one
// ampersand, a lone "&" marks the next letter.
inline QString WithoutMnemonics(const QString &text)
{
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        shown.append(text[i]);
    }
    return shown;
}

// A text that a control draws as it stands: an ampersand in it shows.
inline bool ShowsAmpersand(const QString &text)
{
    return text.contains(QLatin1Char('&'));
}

inline QString Name(const QWidget *widget)
{
    QString name = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        name += QLatin1Char('#') + widget->objectName();
    return name;
}

// The widest line of a text in the font.
inline int TextWidth(const QFontMetrics &metrics, const QString &text)
{
    int widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = qMax(widest, metrics.horizontalAdvance(line));
    return widest;
}

inline int LineCount(const QString &text)
{
    return int(text.count(QLatin1Char('\n'))) + 1;
}

// The room a button's text has: its contents less its icon.
inline QRect ButtonTextRoom(const QAbstractButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    QStyle::SubElement element = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox *>(button))
        element = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton *>(button))
        element = QStyle::SE_RadioButtonContents;
    QRect room = button->style()->subElementRect(element, &option, button);
    if (!button->icon().isNull())
        room.setLeft(room.left() + button->iconSize().width() + 4);
    return room;
}

// The checks on one control; each problem a line.
inline void CheckControl(QWidget *widget, QStringList &problems)
{
    const QFontMetrics metrics = widget->fontMetrics();
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        const QString text = label->text();
        if (text.isEmpty() || label->textFormat() == Qt::RichText ||
            (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
            return;
        if (!label->buddy() && ShowsAmpersand(text))
            problems << Name(label) + QStringLiteral(" shows \"&\": ") + text;
        const QString shown = label->buddy() ? WithoutMnemonics(text) : text;
        const QRect room = label->contentsRect();
        if (label->wordWrap()) {
            if (label->heightForWidth(label->width()) > label->height() + 1)
                problems << Name(label) + QStringLiteral(" cut off (wrapped): ") + shown;
        } else if (TextWidth(metrics, shown) > room.width() + 1 ||
                   metrics.height() * LineCount(shown) > room.height() + 2) {
            problems << Name(label) + QStringLiteral(" cut off: ") + shown;
        }
        return;
    }
    if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        if (qobject_cast<QToolButton *>(button) && button->text().isEmpty())
            return;
        const QString shown = WithoutMnemonics(button->text());
        if (shown.isEmpty())
            return;
        if (qobject_cast<QToolButton *>(button))
            return; // a tool button shows its icon; its text is the tip
        const QRect room = ButtonTextRoom(button);
        if (TextWidth(metrics, shown) > room.width() + 1 || metrics.height() * LineCount(shown) > room.height() + 2)
            problems << Name(button) + QStringLiteral(" cut off: ") + shown;
        return;
    }
    if (auto *group = qobject_cast<QGroupBox *>(widget)) {
        const QString shown = WithoutMnemonics(group->title());
        if (shown.isEmpty())
            return;
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = group->title();
        option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        if (group->isCheckable())
            option.subControls |= QStyle::SC_GroupBoxCheckBox;
        // The title may take the group's width less the frame's corners.
        const int room = group->width() - 12 - (group->isCheckable() ? 20 : 0);
        if (metrics.horizontalAdvance(shown) > room)
            problems << Name(group) + QStringLiteral(" title cut off: ") + shown;
    }
}

// Controls that are laid out as siblings and must not cover each other.
inline bool IsControl(const QWidget *widget)
{
    return qobject_cast<const QLabel *>(widget) || qobject_cast<const QAbstractButton *>(widget) ||
           qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QComboBox *>(widget) ||
           qobject_cast<const QAbstractSpinBox *>(widget) || qobject_cast<const QAbstractItemView *>(widget) ||
           qobject_cast<const QTextEdit *>(widget) || qobject_cast<const QGroupBox *>(widget);
}

inline void CheckSiblings(QWidget *parent, QStringList &problems)
{
    QList<QWidget *> controls;
    for (QObject *child : parent->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (widget && !widget->isWindow() && widget->isVisible() && IsControl(widget) && !widget->size().isEmpty())
            controls << widget;
    }
    for (int i = 0; i < controls.size(); ++i)
        for (int j = i + 1; j < controls.size(); ++j) {
            const QRect a = controls[i]->geometry();
            const QRect b = controls[j]->geometry();
            const QRect both = a.intersected(b);
            if (both.isEmpty() || (both.width() <= 1 || both.height() <= 1))
                continue;
            // A group frame drawn around its neighbours covers them whole.
            const auto frames = [](const QWidget *outer, const QRect &o, const QRect &inner) {
                return qobject_cast<const QGroupBox *>(outer) && o.contains(inner);
            };
            if (frames(controls[i], a, b) || frames(controls[j], b, a))
                continue;
            problems << Name(controls[i]) + QStringLiteral(" overlaps ") + Name(controls[j]);
        }
}

// Every problem of the window as it shows now.
inline QStringList Problems(QWidget *window)
{
    QStringList problems;
    if (ShowsAmpersand(window->windowTitle()))
        problems << Name(window) + QStringLiteral(" title shows \"&\": ") + window->windowTitle();
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets.prepend(window);
    for (QWidget *widget : widgets) {
        if (!widget->isVisible())
            continue;
        CheckControl(widget, problems);
        CheckSiblings(widget, problems);
        if (auto *view = qobject_cast<QAbstractItemView *>(widget))
            if (QAbstractItemModel *model = view->model())
                for (int column = 0; column < model->columnCount(); ++column) {
                    const QString heading = model->headerData(column, Qt::Horizontal).toString();
                    if (ShowsAmpersand(heading))
                        problems << Name(view) + QStringLiteral(" heading shows \"&\": ") + heading;
                }
    }
    problems.removeDuplicates();
    return problems;
}

} // namespace readable
