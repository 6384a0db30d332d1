#pragma once

#include <QColor>
#include <QLabel>

// A label that opens its URL when clicked: link, visited and hover
// colours, underlined, a pointing hand, the URL as tooltip, and fitted to
// its text. An empty URL takes the label's text and an empty text the URL.
// The URL goes to the desktop's URL handler as it is; a failure beeps and
// says so.
class CHyperlinkStatic : public QLabel
{
    Q_OBJECT
public:
    explicit CHyperlinkStatic(QWidget *parent = nullptr);

    void SetURL(const QString &url);
    // The URL, or the text when no URL was given.
    QString GetURL() const;
    void SetVisited(bool visited);
    bool IsVisited() const { return m_visited; }
    void SetAutoSize(bool on);
    bool IsAutoSize() const { return m_autoSize; }
    bool IsHovering() const { return m_hovering; }
    // The colour the text is drawn in now.
    QColor GetTextColor() const;

    // Opens the URL; marks the link visited, or beeps and reports.
    bool OpenURL();
    // The report of a failed open: the one failure the desktop's handler
    // can tell is that nothing is associated with the URL.
    static QString FailureText();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void showEvent(QShowEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void SyncTextAndUrl();
    void UpdateLook();
    void FitToText();

    QColor m_linkColor{0, 0, 238};
    QColor m_visitedColor{85, 26, 139};
    QColor m_hoverColor;
    bool m_hovering = false;
    bool m_visited = false;
    bool m_underline = true;
    bool m_autoSize = true;
    bool m_pressed = false;
    bool m_updating = false;
    QString m_url;
};
