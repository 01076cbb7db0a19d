#pragma once
// Batches: many independent runs of one level over seeds and difficulties, each in its own
// process of this program, a few at a time; the runs' lines come out in run order whatever the
// number of processes, then a summary per difficulty.
#include <cstdint>
#include <string>
#include <vector>

struct BatchRun {
    int index = 0;
    uint64_t seed = 1;
    int difficulty = 1;
    std::vector<std::string> args; // the command line of the run, program first
};

// Runs every run with at most jobs processes at once. Each line a run prints is handed on in
// run order. Shows a progress line on the error stream when it is a terminal. Answers the
// number of runs that could not be run (no process, or no line back).
int runBatch(const std::vector<BatchRun>& runs, int jobs, std::vector<std::string>& lines);

// A shell-quoted command line.
std::string shellLine(const std::vector<std::string>& args);

// The summary line of run lines: per difficulty the runs, wins, win rate and mean lives left.
std::string summarize(const std::vector<std::string>& runLines);
