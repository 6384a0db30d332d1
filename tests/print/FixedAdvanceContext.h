#pragma once

#include "print/MeasureContext.h"

#include <vector>

// Measures with a fixed advance per character and a fixed line height, so
// that layouts come out in exact numbers whatever fonts are installed.
class CFixedAdvanceContext : public CMeasureContext
{
public:
    explicit CFixedAdvanceContext(int dpi = 600, int advance = 10, int lineHeight = 20)
        : CMeasureContext(dpi, dpi), m_advance(advance), m_lineHeight(lineHeight)
    {
    }

protected:
    void ShapeLine(const QFont &, const QFontMetricsF &, const QString &, const std::vector<int> &positions,
                   std::vector<float> &x) override
    {
        for (int position : positions)
            x.push_back(float(position * m_advance));
    }
    int LineHeight(const QFont &, const QFontMetricsF &) override { return m_lineHeight; }

private:
    int m_advance;
    int m_lineHeight;
};
