#pragma once

#include <QColor>
#include <QIcon>
#include <QLabel>

// A label with its own text and background colours, a bold switch and
// margins, or an icon centred instead of the text. Aligned by its
// alignment: one vertically centred line with AlignVCenter, else wrapped
// from the top.
class CColorLabel : public QLabel
{
    Q_OBJECT
public:
    explicit CColorLabel(QWidget *parent = nullptr);

    void SetBackColor(const QColor &color, bool redraw = true);
    QColor GetBackColor() const { return m_backColor; }
    void SetTextColor(const QColor &color, bool redraw = true);
    QColor GetTextColor() const { return m_textColor; }
    // The label's font, bold or normal.
    void SetBold(bool bold, bool redraw = true);
    bool IsBold() const { return m_bold; }
    // The given font, made bold or normal by the bold switch.
    void SetLabelFont(const QFont &font, bool redraw = true);
    void SetMargins(int left, int top);
    // A null icon shows the text again.
    void SetIcon(const QIcon &icon);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void Redraw(bool redraw);

    QColor m_textColor;
    QColor m_backColor;
    bool m_bold = false;
    int m_leftMargin = 0;
    int m_topMargin = 0;
    QIcon m_icon;
};
