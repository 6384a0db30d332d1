#pragma once

#include <QLayout>
#include <QRect>
#include <vector>

// How a control follows the growth of its window: each edge moves by the
// given percentage of the change of the window's width (left, right) or
// height (top, bottom).
struct CLayoutShare
{
    int id;
    int left, top, right, bottom;
};

// A layout that places each widget at its base rectangle moved by its
// edges' shares of how much the window grew beyond its base size, which
// is also the window's smallest size. Widgets without shares keep their
// place.
class CViewLayoutMap : public QLayout
{
    Q_OBJECT
public:
    explicit CViewLayoutMap(QWidget *parent = nullptr);
    ~CViewLayoutMap() override;

    // The window size the base rectangles belong to.
    void SetBaseSize(const QSize &size) { m_base = size; }
    QSize GetBaseSize() const { return m_base; }
    // Adds or replaces the widget with its base rectangle and shares.
    void AddWidget(QWidget *widget, const QRect &base, int left, int top, int right, int bottom);
    bool Contains(const QWidget *widget) const;
    QRect GetBaseRect(const QWidget *widget) const;
    // Moves the base rectangle (a splitter moved the control).
    void SetBaseRect(QWidget *widget, const QRect &base);
    void AdjustBaseRect(QWidget *widget, int dLeft, int dTop, int dRight, int dBottom);
    // The rectangle the widget takes in a window of the size.
    QRect PlacedRect(const QWidget *widget, const QSize &size) const;

    void addItem(QLayoutItem *item) override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    struct Entry
    {
        QLayoutItem *item;
        QRect base;
        int left, top, right, bottom;
    };
    static QRect Place(const Entry &entry, int dx, int dy);
    int IndexOf(const QWidget *widget) const;

    std::vector<Entry> m_entries;
    QSize m_base;
};
