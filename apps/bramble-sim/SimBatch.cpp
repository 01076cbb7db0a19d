/*
 * Spawns copies of the running program, collects what each prints through a pipe and keeps the
 * last line as that run's record. runBatch fills free places with start, polls the open pipes and
 * reaps a child once its output ends, storing the record by run index so that finishing order does
 * not matter. summarize parses such records back from JSON and groups them by difficulty.
 */
#include "SimBatch.h"
#include "SimOutput.h"
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

struct Child {
    pid_t pid = -1;
    int fd = -1;
    size_t run = 0;
    std::string out;
};

bool start(const BatchRun& run, Child& c) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // The child carries these out in the order added, so the write end becomes its standard output
    // before the original descriptors are closed.
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    posix_spawn_file_actions_addclose(&fa, fds[1]);
    std::vector<char*> argv;
    for (const std::string& a : run.args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    // On Linux this path names the running executable, so args[0] is handed on as a name but does
    // not choose the program.
    int rc = posix_spawn(&pid, "/proc/self/exe", &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    // The parent must drop its write end, or the read in runBatch would never see the end of the
    // output.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return false;
    }
    c.pid = pid;
    c.fd = fds[0];
    c.out.clear();
    return true;
}

std::string clock(double s) {
    if (s < 0) s = 0;
    // Rounds to whole seconds and does not split off hours: 89.6 gives 1:30 and 3600 gives 60:00.
    long t = long(s + 0.5);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%ld:%02ld", t / 60, t % 60);
    return buf;
}

} // namespace

std::string shellLine(const std::vector<std::string>& args) {
    std::string out;
    for (const std::string& a : args) {
        if (!out.empty()) out += ' ';
        // An empty argument is not plain, so it comes out as '' and is not lost. A quote inside
        // closes, escapes and reopens the quoting: it's becomes 'it'\''s'.
        bool plain = !a.empty() && a.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                       "0123456789-_./=:,+") == std::string::npos;
        if (plain) {
            out += a;
            continue;
        }
        out += '\'';
        for (char ch : a)
            out += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
        out += '\'';
    }
    return out;
}

int runBatch(const std::vector<BatchRun>& runs, int jobs, std::vector<std::string>& lines) {
    if (jobs < 1) jobs = 1;
    lines.assign(runs.size(), std::string());
    std::vector<bool> done(runs.size(), false);
    std::vector<Child> live;
    size_t next = 0, finished = 0;
    int failed = 0;
    bool tty = isatty(2);
    auto t0 = std::chrono::steady_clock::now();
    auto progress = [&] {
        if (!tty) return;
        double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // Mean time per finished run times the runs left: 4 of 10 done after 20 s gives 5 * 6 = 30
        // s, shown as 0:30.
        std::string left = finished ? clock(spent / double(finished) * double(runs.size() - finished)) : "?";
        std::fprintf(stderr, "\r\033[Kbramble-sim: %zu of %zu runs done, %zu running, about %s left",
                     finished, runs.size(), live.size(), left.c_str());
        std::fflush(stderr);
    };
    progress();
    while (finished < runs.size()) {
        while (live.size() < size_t(jobs) && next < runs.size()) {
            Child c;
            c.run = next;
            if (!start(runs[next], c)) {
                // A run that cannot start also counts as finished, or the outer loop would not
                // end; its line stays empty.
                ++failed;
                done[next] = true;
                ++finished;
            } else {
                live.push_back(c);
            }
            ++next;
        }
        if (live.empty()) continue;
        std::vector<pollfd> pf;
        for (const Child& c : live)
            pf.push_back(pollfd{c.fd, POLLIN, 0});
        int n = poll(pf.data(), pf.size(), 500);
        if (n < 0 && errno != EINTR) break;
        // Goes backwards because erasing entry i shifts the later ones, while pf keeps the order
        // from before the poll.
        for (size_t i = live.size(); i-- > 0;) {
            if (!(pf[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buf[4096];
            ssize_t got = read(live[i].fd, buf, sizeof buf);
            if (got > 0) {
                live[i].out.append(buf, size_t(got));
                continue;
            }
            if (got < 0 && errno == EINTR) continue;
            close(live[i].fd);
            int status = 0;
            waitpid(live[i].pid, &status, 0);
            // The run's last line is its record.
            std::string out = live[i].out;
            // Trailing newlines go first so that rfind finds the break before the last text:
            // "a\nb\n" gives "b".
            while (!out.empty() && out.back() == '\n')
                out.pop_back();
            size_t nl = out.rfind('\n');
            std::string last = nl == std::string::npos ? out : out.substr(nl + 1);
            // Exit code 3 or death by a signal counts as failed even when a line came back, and
            // that line is still stored.
            if (last.empty() || !WIFEXITED(status) || WEXITSTATUS(status) == 3) ++failed;
            lines[live[i].run] = last;
            done[live[i].run] = true;
            ++finished;
            live.erase(live.begin() + long(i));
        }
        progress();
    }
    if (tty) std::fprintf(stderr, "\r\033[K");
    return failed;
}

std::string summarize(const std::vector<std::string>& runLines) {
    struct Acc {
        int runs = 0, wins = 0;
        double lives = 0;
    };
    std::map<int, Acc> by;
    int total = 0, bad = 0;
    for (const std::string& line : runLines) {
        SimJson j = SimJson::parse(line, nullptr, false);
        if (j.is_discarded() || !j.is_object() || j.value("type", "") != "run") {
            ++bad;
            continue;
        }
        int d = difficultyFromName(j.value("difficulty", ""));
        if (d < 0) {
            ++bad;
            continue;
        }
        Acc& a = by[d];
        ++a.runs;
        ++total;
        if (j.value("result", "") == "victory") ++a.wins;
        a.lives += j.value("lives", 0.0);
    }
    SimJson s;
    s["type"] = "summary";
    s["runs"] = total;
    if (bad) s["unreadable"] = bad;
    // Made an object at once, so that without a readable run it prints as {} and not null.
    SimJson per = SimJson::object();
    for (auto& [d, a] : by) {
        SimJson e;
        e["runs"] = a.runs;
        e["wins"] = a.wins;
        e["win_rate"] = simNumber(a.runs ? double(a.wins) / a.runs : 0);
        e["mean_lives"] = simNumber(a.runs ? a.lives / a.runs : 0);
        per[difficultyName(d)] = e;
    }
    s["difficulties"] = per;
    return s.dump();
}
