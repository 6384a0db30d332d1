#pragma once

#include <exception>

// Runs one step of bringing a document up to date on its own: a step that
// fails, or throws, is noted and the next one still runs.
template <typename F> void RunDocumentStep(bool &failed, F &&fn)
{
    bool ok = false;
    try {
        ok = fn();
    } catch (const std::exception &) {
        ok = false;
    }
    failed = failed || !ok;
}
