#pragma once

#include <benchmark/benchmark.h>
#include <functional>

// The registered benchmarks run as the command line asks, under an
// application object of App's kind (database drivers, plug-ins and widgets
// need one); done runs after them, while the application is still there.
template <class App> int RunBenchmarksUnder(int argc, char **argv, const std::function<void()> &done = {})
{
    App app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (done)
        done();
    return 0;
}
