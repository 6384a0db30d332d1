#pragma once

#include <QToolButton>

// A button that shows a colour and lets the user choose another; colours
// are COLORREF integers (0x00BBGGRR). The default colour is offered among
// the dialog's custom colours.
class CColorButton : public QToolButton
{
    Q_OBJECT
public:
    explicit CColorButton(QWidget *parent = nullptr);

    void SetColour(int colorRef);
    int GetColour() const { return m_nColour; }
    void SetDefaultColour(int colorRef) { m_nDefault = colorRef; }
    int GetDefaultColour() const { return m_nDefault; }

    static QColor ToColor(int colorRef);
    static int ToColorRef(const QColor &colour);

signals:
    void ColourChanged(int colorRef);

private:
    void Choose();

    int m_nColour = 0;
    int m_nDefault = 0;
};
