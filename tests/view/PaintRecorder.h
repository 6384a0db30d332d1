#pragma once

#include <QColor>
#include <QFont>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPointF>
#include <QString>
#include <QTransform>
#include <QWidget>
#include <vector>

// What a widget paints, as text runs: each with its text, where its
// baseline starts, its pen colour and its font. Widgets render into it as
// into any paint device.
struct CTextRun
{
    QString text;
    QPointF origin;
    QColor color;
    QFont font;
};

class CPaintRecorder : public QPaintDevice
{
public:
    explicit CPaintRecorder(QSize size) : m_size(size), m_engine(this) {}

    // Paints the widget (as it would paint on screen) and returns its text runs.
    std::vector<CTextRun> Record(QWidget *widget)
    {
        m_runs.clear();
        widget->render(this, QPoint(), QRegion(), QWidget::DrawChildren);
        return m_runs;
    }
    QPaintEngine *paintEngine() const override { return const_cast<CEngine *>(&m_engine); }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        case PdmWidthMM:
            return m_size.width() * 254 / 960;
        case PdmHeightMM:
            return m_size.height() * 254 / 960;
        default:
            return 0;
        }
    }

private:
    class CEngine : public QPaintEngine
    {
    public:
        explicit CEngine(CPaintRecorder *owner) : QPaintEngine(QPaintEngine::AllFeatures), m_owner(owner) {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &state) override
        {
            if (state.state() & DirtyPen)
                m_pen = state.pen().color();
            if (state.state() & DirtyTransform)
                m_transform = state.transform();
            if (state.state() & DirtyFont)
                m_font = state.font();
        }
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawPath(const QPainterPath &) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF &p, const QTextItem &item) override
        {
            m_owner->m_runs.push_back({item.text(), m_transform.map(p), m_pen, item.font()});
        }
        Type type() const override { return QPaintEngine::User; }

    private:
        CPaintRecorder *m_owner;
        QColor m_pen;
        QTransform m_transform;
        QFont m_font;
    };

    QSize m_size;
    CEngine m_engine;
    std::vector<CTextRun> m_runs;
};
