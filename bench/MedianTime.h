#pragma once

// The median wall time of a few runs, in milliseconds, for the benchmarks
// that time whole operations themselves; prepare runs untimed before each.
#include <QElapsedTimer>

#include <algorithm>
#include <functional>
#include <vector>

// The median of values gathered otherwise; 0 when there are none.
inline double MedianOf(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

inline double Median(int runs, const std::function<void()> &prepare, const std::function<void()> &measured)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        QElapsedTimer timer;
        timer.start();
        measured();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

inline double Median(int runs, const std::function<void()> &measured)
{
    return Median(runs, {}, measured);
}
