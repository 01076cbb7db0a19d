// bramble-sim: the game's battle without a window, as fast as the machine allows, for
// balancing levels and for testing the battle. See README ("The battle simulator").
#include "SimBatch.h"
#include "SimOutput.h"
#include "SimRun.h"
#include "SimScript.h"
#include "common/CommandLine.h"
#include <cstdio>
#include <iostream>
#include <fstream>
#include <sstream>

#ifndef BH_ASSETS_DIR
// Used only when the build does not define the folder; being relative, it depends on the working
// directory.
#define BH_ASSETS_DIR "assets"
#endif

namespace {

// The command line as typed: mode and difficulty stay names until single or main turns them into
// numbers. seed and difficulty serve a single run, while seeds and difficulties serve a batch.
struct Options {
    std::string level;
    std::string mode = "campaign";
    std::string difficulty = "normal";
    uint64_t seed = 1;
    std::string script;
    double timeLimit = 3600;
    double waveWait = -1;
    bool csv = false;
    bool noWall = false;
    cli::CommonOptions common;
    bool batch = false;
    std::string seeds = "1-10";
    std::string difficulties = "easy,normal,hard";
    int jobs = 1;
    bool printRuns = false;
    bool runLine = false; // one batch run: a single "run" line
    std::string summarizeFile;
};

// "3", "1-20", "1,4,9" or a mix.
bool parseSeeds(const std::string& text, std::vector<uint64_t>& out, std::string& why) {
    std::stringstream ss(text);
    std::string part;
    while (std::getline(ss, part, ',')) {
        unsigned long long a = 0, b = 0;
        char dash = 0, tail = 0;
        // The count of fields read tells the forms apart: "7" gives 1, "1-20" gives 3, while "4x"
        // gives 2 and "1-20x" gives 4, both refused. An empty part, as in "1,,4", is refused too.
        // The order b >= a before b - a matters, since the unsigned difference would wrap. A range
        // holds at most 100000 seeds.
        int n = std::sscanf(part.c_str(), "%llu%c%llu%c", &a, &dash, &b, &tail);
        if (n == 1)
            out.push_back(a);
        else if (n == 3 && dash == '-' && b >= a && b - a < 100000)
            for (unsigned long long s = a; s <= b; ++s)
                out.push_back(s);
        else {
            why = "seeds are numbers and ranges, e.g. 1-20,31 (got '" + part + "')";
            return false;
        }
    }
    if (out.empty()) why = "no seeds";
    return !out.empty();
}

// Builds the command line for one run of a batch: this same program with a single seed and
// difficulty, and --run-line so that it prints one line. --csv and the writable folder are not
// passed on.
std::vector<std::string> runArgs(const Options& o, const char* self, uint64_t seed, int difficulty) {
    std::vector<std::string> a = {self,           o.level,
                                  "--mode",       o.mode,
                                  "--difficulty", difficultyName(difficulty),
                                  "--seed",       std::to_string(seed)};
    if (!o.script.empty()) a.insert(a.end(), {"--script", o.script});
    // dump writes the double so that it reads back as the same value, where std::to_string would
    // cut it to six decimals.
    a.insert(a.end(), {"--time-limit", SimJson(o.timeLimit).dump()});
    // The option refuses negative numbers, so the default of -1 can be passed on only by leaving
    // it out.
    if (o.waveWait >= 0) a.insert(a.end(), {"--wave-wait", SimJson(o.waveWait).dump()});
    a.insert(a.end(), {"--assets", o.common.assets, "--run-line"});
    if (o.noWall) a.push_back("--no-wall");
    return a;
}

// Plays one battle and prints it in one of three forms: JSON lines, CSV rows, or a single run
// line. The result becomes the exit code of the process.
int single(const Options& o, const Script* script) {
    RunConfig cfg;
    cfg.level = o.level;
    cfg.mode = o.mode == "survival" ? 1 : 0;
    cfg.difficulty = difficultyFromName(o.difficulty);
    cfg.seed = o.seed;
    cfg.timeLimit = o.timeLimit;
    cfg.waveWait = o.waveWait;
    cfg.script = script;
    cfg.assets = o.common.assets;
    cfg.writable = o.common.writable;
    std::vector<WaveRecord> waves;
    RunSink sink;
    bool print = !o.runLine;
    if (print && o.csv) std::printf("%s\n", csvHeader().c_str());
    // Records are kept even when nothing is printed, because the run line lists them in per_wave
    // at the end.
    sink.wave = [&](const WaveRecord& w) {
        waves.push_back(w);
        if (!print) return;
        std::printf("%s\n", o.csv ? waveCsv(w).c_str() : waveJson(w).dump().c_str());
        // Flushing shows each wave as it is reported, even when the output goes to a pipe or file.
        std::fflush(stdout);
    };
    sink.action = [&](const ActionReport& a) {
        // Only refused actions are reported, and in run-line mode not even those, which keeps the
        // output to one line.
        if (a.done || !print) return;
        // In CSV mode a refusal goes to the error stream, since it does not have the columns of a
        // row.
        if (o.csv)
            std::fprintf(stderr, "bramble-sim: action %zu (%s at %.3f s) refused: %s\n", a.index,
                         a.kind.c_str(), a.time, a.reason.c_str());
        else
            std::printf("%s\n", refusedJson(a).dump().c_str());
    };
    RunResult r = runBattle(cfg, sink);
    // A load failure prints no end record, only the error.
    if (r.exit == ExitLoadFailed) {
        std::fprintf(stderr, "bramble-sim: %s\n", r.error.c_str());
        return ExitLoadFailed;
    }
    if (o.runLine) {
        SimJson j = endJson(r, !o.noWall);
        SimJson run;
        run["type"] = "run";
        run["seed"] = o.seed;
        run["difficulty"] = o.difficulty;
        // Merges the end record into the run record; its "type" is skipped so that it does not
        // overwrite "run".
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.key() != "type") run[it.key()] = it.value();
        SimJson per = SimJson::array();
        for (const WaveRecord& w : waves)
            per.push_back({{"wave", w.wave},
                           {"lives", w.lives},
                           {"money", simNumber(w.money)},
                           {"peak_enemies", w.peakEnemies}});
        run["per_wave"] = per;
        std::printf("%s\n", run.dump().c_str());
    } else {
        std::printf("%s\n", o.csv ? endCsv(r, !o.noWall).c_str() : endJson(r, !o.noWall).dump().c_str());
    }
    return r.exit;
}

} // namespace

// Settles the modes in order of what they need: --summarize needs no level or content, a single
// run needs both, and a batch also needs its seed and difficulty lists. Each check that fails ends
// the program before any battle starts.
int main(int argc, char** argv) {
    Options o;
    CLI::App app{"bramble-sim: the battle without a window. Exit code 0 victory, 1 defeat, 2 time limit, "
                 "3 the level or script cannot be loaded.",
                 "bramble-sim"};
    // Not marked as required, because --summarize works without a level; the check comes after
    // that branch.
    app.add_option("level", o.level, "level document (e.g. campaign01) or catalogue number (1 = first)");
    app.add_option("--mode", o.mode, "campaign or survival")->check(CLI::IsMember({"campaign", "survival"}));
    app.add_option("--difficulty", o.difficulty, "easy, normal or hard")
        ->check(CLI::IsMember({"easy", "normal", "hard"}));
    app.add_option("--seed", o.seed, "seed of every random choice");
    app.add_option("--script", o.script, "build script (JSON)");
    app.add_option("--time-limit", o.timeLimit, "stop after this many seconds of game time")
        ->check(CLI::PositiveNumber);
    app.add_option("--wave-wait", o.waveWait,
                   "seconds of game time between waves when no dialog ends the wait")
        ->check(CLI::NonNegativeNumber);
    app.add_flag("--csv", o.csv, "CSV rows instead of JSON lines");
    app.add_flag("--no-wall", o.noWall,
                 "leave out the wall-clock figures (output then depends only on the input)");
    cli::addCommonOptions(app, o.common, BH_ASSETS_DIR);
    app.add_flag("--batch", o.batch,
                 "many runs over --seeds and --difficulties, one JSON line each, then a summary");
    app.add_option("--seeds", o.seeds, "batch seeds: numbers and ranges, e.g. 1-20,31");
    app.add_option("--difficulties", o.difficulties, "batch difficulties, e.g. easy,normal,hard");
    app.add_option("-j,--jobs", o.jobs, "batch runs at once (processes)")->check(CLI::Range(1, 256));
    app.add_flag("--print-runs", o.printRuns,
                 "print the command line of each batch run instead of running them");
    app.add_option("--summarize", o.summarizeFile,
                   "read run lines (a file, or - for standard input) and print the summary");
    // The empty group name hides the option from the help text.
    app.add_flag("--run-line", o.runLine, "print only one \"run\" line (what a batch runs)")->group("");
    int rc = 0;
    // A parse error becomes 3, because 1 and 2 already stand for defeat and time limit. An rc of 0
    // stays a success.
    if (!cli::parse(app, argc, argv, rc)) return rc == 0 ? 0 : ExitLoadFailed;
    // The game's log lines are not the output; --verbose shows them on the error stream.
    cli::RunLog log("/dev/null", o.common.verbose);

    if (!o.summarizeFile.empty()) {
        std::vector<std::string> lines;
        // Declared outside the branch below because in may point to it while the lines are read.
        std::ifstream f;
        std::istream* in = &std::cin;
        if (o.summarizeFile != "-") {
            f.open(o.summarizeFile);
            if (!f) {
                std::fprintf(stderr, "bramble-sim: cannot read %s\n", o.summarizeFile.c_str());
                return ExitLoadFailed;
            }
            in = &f;
        }
        std::string line;
        // Matches the exact compact form that dump writes; a line with a space after the colon is
        // skipped, as is other output mixed in with the runs.
        while (std::getline(*in, line))
            if (line.find("\"type\":\"run\"") != std::string::npos) lines.push_back(line);
        std::printf("%s\n", summarize(lines).c_str());
        return 0;
    }
    if (o.level.empty()) {
        std::fprintf(stderr, "bramble-sim: a level is needed (see --help)\n");
        return ExitLoadFailed;
    }
    std::string assets = cli::checkAssets(o.common.assets);
    if (!assets.empty()) {
        std::fprintf(stderr, "bramble-sim: %s\n", assets.c_str());
        return ExitLoadFailed;
    }
    // Lives until main returns, so the pointer given to single stays valid for the battle. A batch
    // loads it too, which refuses a bad script once, before any run starts.
    Script script;
    if (!o.script.empty()) {
        std::string error;
        if (!loadScript(o.script, script, error)) {
            std::fprintf(stderr, "bramble-sim: script refused: %s\n", error.c_str());
            return ExitLoadFailed;
        }
    }
    if (!o.batch) return single(o, o.script.empty() ? nullptr : &script);

    std::vector<uint64_t> seeds;
    std::string why;
    if (!parseSeeds(o.seeds, seeds, why)) {
        std::fprintf(stderr, "bramble-sim: %s\n", why.c_str());
        return ExitLoadFailed;
    }
    std::vector<int> diffs;
    std::stringstream ds(o.difficulties);
    std::string part;
    while (std::getline(ds, part, ',')) {
        // A negative answer marks an unknown name; unlike --difficulty, this list has no check in
        // the option itself.
        int d = difficultyFromName(part);
        if (d < 0) {
            std::fprintf(stderr, "bramble-sim: unknown difficulty '%s' (easy, normal, hard)\n", part.c_str());
            return ExitLoadFailed;
        }
        diffs.push_back(d);
    }
    std::vector<BatchRun> runs;
    // Seeds vary fastest. With the defaults, 3 difficulties by 10 seeds give 30 runs: easy seed 1
    // is run 0 and normal seed 3 is run 12. index is the place in runs.
    for (int d : diffs)
        for (uint64_t s : seeds) {
            BatchRun r;
            r.index = int(runs.size());
            r.seed = s;
            r.difficulty = d;
            r.args = runArgs(o, argv[0], s, d);
            runs.push_back(r);
        }
    // Lists the commands without starting them, so they can be run elsewhere and their lines fed
    // to --summarize.
    if (o.printRuns) {
        for (const BatchRun& r : runs)
            std::printf("%s\n", shellLine(r.args).c_str());
        return 0;
    }
    std::vector<std::string> lines;
    int failed = runBatch(runs, o.jobs, lines);
    std::vector<std::string> good;
    // lines[i] is taken as the output of runs[i]. Runs without a usable record go to the error
    // stream and are left out of the summary.
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) {
            std::fprintf(stderr, "bramble-sim: run %zu (%s) gave no result\n", i,
                         shellLine(runs[i].args).c_str());
            continue;
        }
        SimJson j = SimJson::parse(lines[i], nullptr, false);
        if (j.is_discarded() || j.value("type", "") != "run") {
            std::fprintf(stderr, "bramble-sim: run %zu: %s\n", i, lines[i].c_str());
            continue;
        }
        // Rebuilds the record with its run number added, so each printed line can be traced to its
        // place in the batch.
        SimJson out;
        out["type"] = "run";
        out["run"] = i;
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.key() != "type") out[it.key()] = it.value();
        std::string text = out.dump();
        std::printf("%s\n", text.c_str());
        good.push_back(text);
    }
    std::printf("%s\n", summarize(good).c_str());
    // Unlike a single run, a batch does not answer with a battle's result: it is 3 if runBatch
    // returns nonzero, else 0.
    return failed ? ExitLoadFailed : 0;
}
