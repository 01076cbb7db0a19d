/*
 * Keeps a process-wide list of named reset functions, filled by TestReset constructors and run in
 * that order on demand.
 */
#include "support/TestReset.h"
#include <utility>

namespace {
struct Entry {
    std::string name;
    std::function<void()> reset;
};
std::vector<Entry>& entries() {
    // Built on first use, so static TestReset objects elsewhere can register during start-up,
    // whatever the initialisation order.
    static std::vector<Entry> e;
    return e;
}
} // namespace

TestReset::TestReset(const char* name, std::function<void()> reset) {
    entries().push_back({name, std::move(reset)});
}

void runTestResets() {
    for (const Entry& e : entries())
        e.reset();
}

std::vector<std::string> testResetNames() {
    std::vector<std::string> out;
    for (const Entry& e : entries())
        out.push_back(e.name);
    return out;
}
