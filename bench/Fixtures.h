#pragma once

#include <benchmark/benchmark.h>
#include <memory>

// A benchmark's fixture on each database, SQLite and the test server (a
// fixture is made from a bool, true for the server, and says when it is
// ready), made at first use.
template <class Fixture> class CFixtures
{
public:
    // Null while that database's fixture is not ready.
    Fixture *Get(bool postgres)
    {
        std::unique_ptr<Fixture> &fixture = m_fixtures[postgres ? 1 : 0];
        if (!fixture)
            fixture = std::make_unique<Fixture>(postgres);
        return fixture->ready ? fixture.get() : nullptr;
    }

    // The fixture the benchmark's argument arg names (non-zero: the
    // server); null, the benchmark skipped, while it is not ready.
    Fixture *For(benchmark::State &state, int arg = 0)
    {
        Fixture *fixture = Get(state.range(arg) != 0);
        if (!fixture)
            state.SkipWithError("no database");
        return fixture;
    }

    // Both dropped: a server database while its driver is still there.
    void Reset()
    {
        for (std::unique_ptr<Fixture> &fixture : m_fixtures)
            fixture.reset();
    }

private:
    std::unique_ptr<Fixture> m_fixtures[2];
};
