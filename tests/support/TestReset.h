#pragma once
// The one register of resets of process-wide state (directors, buses, caches, hook tables).
// Each test binary registers the resets of what it links, in tests/support/*Resets.cpp, and
// test_main.cpp runs them all before every test starts, ahead of its fixture's set-up: a new
// manager gets its reset here once instead of a line in each fixture.
#include <functional>
#include <string>
#include <vector>

// A static TestReset registers one reset; they run in registration order.
struct TestReset {
    TestReset(const char* name, std::function<void()> reset);
};

void runTestResets();
std::vector<std::string> testResetNames();
