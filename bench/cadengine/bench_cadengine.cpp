// Timed run of the drawing engine's document model on a generated drawing of
// 1,000,000 entities (points, 2-vertex lines and 20-vertex polylines on 50
// layers) spread over 10 km x 10 km at survey coordinates.
#include "bench/common/BenchLimits.h"
#include "platform/cadengine/Document.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace cadengine;
using Clock = std::chrono::steady_clock;

namespace {

// The drawing's kinds, layers and figures below are derived from this count, and the handle vector
// reserves exactly this many places.
constexpr int kEntities = 1000000;
// Start points fall in x 500,000 to 510,000 and y 6,000,000 to 6,010,000; lines and polylines can
// step a little past those edges.
constexpr double kE = 500000.0, kN = 6000000.0, kSide = 10000.0;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Finds the VmRSS line and skips its six-character label; stol passes over the padding and stops
// before the unit. Gives 0 when the file or the line is absent.
long ResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

// Draws every coordinate from the caller's generator, so equal seeds give equal drawings, and
// leaves it advanced, so the later picks in main follow on from the build. The handles come back
// in creation order.
std::vector<Handle> Build(Document& doc, std::mt19937_64& rng) {
    std::uniform_real_distribution<double> across(0.0, kSide), step(-2.0, 2.0);
    std::vector<std::string> layers;
    for (int i = 0; i < 50; ++i) layers.push_back("LAYER" + std::to_string(i));
    std::vector<Handle> handles;
    handles.reserve(kEntities);
    for (int i = 0; i < kEntities; ++i) {
        // Braces evaluate their items left to right, so x takes the first random number and y the
        // second; a plain function call would not fix that order.
        const Point3 at{kE + across(rng), kN + across(rng), 100.0};
        std::unique_ptr<Entity> e;
        switch (i % 3) {
        case 0: {
            auto p = std::make_unique<PointEntity>();
            p->position = at;
            e = std::move(p);
            break;
        }
        case 1: {
            auto l = std::make_unique<LineEntity>();
            l->start = at;
            // The step of up to 2 is stretched to 10 along each axis.
            l->end = {at.x + step(rng) * 5, at.y + step(rng) * 5, 101.0};
            e = std::move(l);
            break;
        }
        default: {
            auto pl = std::make_unique<PolylineEntity>();
            pl->vertices.reserve(20);
            Point3 p = at;
            // A random walk from the start point. The step after the last vertex is stored nowhere
            // but still draws two numbers, so leaving it out would shift every entity built
            // afterwards.
            for (int v = 0; v < 20; ++v) {
                pl->vertices.push_back({p, 0.0});
                p = {p.x + step(rng), p.y + step(rng), p.z};
            }
            e = std::move(pl);
        }
        }
        // As 3 and 50 share no factor, every layer gets all three kinds, 20,000 entities in total
        // each.
        e->layer = layers[i % 50];
        // The handle is read through the pointer Add returns, because e is empty once moved from.
        handles.push_back(doc.Add(std::move(e))->GetHandle());
    }
    return handles;
}

// The build's seconds in a child process of its own, so that each timed build
// faults in fresh memory as a program's first drawing does (a second build in
// one process would reuse the memory the first one freed); -1 when no child.
double BuildSecondsInFreshProcess() {
    int channel[2];
    if (::pipe(channel) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        // The same seed as in main, so the children and the parent time the same drawing.
        std::mt19937_64 rng(42);
        Document doc;
        doc.Journal().SetRecording(false);
        const auto start = Clock::now();
        Build(doc, rng);
        const double seconds = SecondsSince(start);
        // One double is far below the pipe's atomic write size, so it arrives whole. The _exit
        // that follows ends the child without running exit handlers or flushing buffers copied
        // from the parent.
        const bool sent = ::write(channel[1], &seconds, sizeof seconds) == sizeof seconds;
        ::_exit(sent ? 0 : 1);
    }
    ::close(channel[1]);
    double seconds = -1;
    // A failed fork skips the read. The parent has already closed its own write end, so a child
    // that dies early gives end of file here instead of a wait without end, and the result is -1.
    if (child < 0 || ::read(channel[0], &seconds, sizeof seconds) != sizeof seconds) seconds = -1;
    ::close(channel[0]);
    // Reaps the child, which also means it has gone before the next build is timed.
    if (child > 0) ::waitpid(child, nullptr, 0);
    return seconds;
}

} // namespace

int main() {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::mt19937_64 rng(42);
    Document doc;
    doc.Journal().SetRecording(false);

    // The build is timed three times, each in fresh memory (two children, then
    // this process's own, which the later figures use); the best is judged:
    // on a virtual machine the cost of first touching memory varies by half
    // between identical quiet runs.
    std::vector<double> builds;
    // The children are forked while this process's drawing is still empty, so none inherits the
    // pages of a million entities. A child that reports -1 adds no figure.
    for (int child = 0; child < 2; ++child)
        if (const double seconds = BuildSecondsInFreshProcess(); seconds >= 0) builds.push_back(seconds);
    // Read after the children and just before the build, so the difference printed below covers
    // the drawing and the handle vector.
    const long rssBefore = ResidentKilobytes();
    auto start = Clock::now();
    const std::vector<Handle> handles = Build(doc, rng);
    builds.push_back(SecondsSince(start));
    // This process's own build is in the list by now, so it is not empty even if both children
    // failed.
    const double buildSeconds = *std::min_element(builds.begin(), builds.end());
    std::string each;
    // Cuts each figure to five characters: 1.234567 becomes 1.234.
    for (double seconds : builds) each += (each.empty() ? "" : ", ") + std::to_string(seconds).substr(0, 5);
    std::printf(
        "build of %d entities (points, lines, 20-vertex polylines, 50 layers): %.3f s best of %zu in fresh "
        "processes (%s) (target < 2 s), memory %.0f MB\n",
        kEntities, buildSeconds, builds.size(), each.c_str(), (ResidentKilobytes() - rssBefore) / 1024.0);
    vn::bench::RunLimits().AtMost("build seconds", buildSeconds, 2.0);

    std::uniform_int_distribution<size_t> pick(0, handles.size() - 1);
    const int lookups = 1000000;
    size_t found = 0;
    start = Clock::now();
    // The count uses each result, so the lookups cannot be dropped as dead code. The time includes
    // drawing the random index.
    for (int i = 0; i < lookups; ++i) found += doc.FindByHandle(handles[pick(rng)]) != nullptr;
    std::printf("entity by handle: %.0f ns per lookup (%zu found)\n", SecondsSince(start) * 1e9 / lookups,
                found);

    // Windows of 1 % of the extents' area: 1 km x 1 km.
    std::uniform_real_distribution<double> corner(0.0, kSide - 1000.0);
    for (const char* mode : {"W", "C"}) {
        const int runs = 20;
        size_t selected = 0;
        double worst = 0.0, total = 0.0;
        for (int i = 0; i < runs; ++i) {
            // The corner offset stays below 9,000, so the 1,000 wide window ends inside the 10,000
            // square.
            const Point3 a{kE + corner(rng), kN + corner(rng), 0};
            // Fetching and emptying the set happens before the clock starts, so only Select is
            // timed.
            SelectionSet& set = doc.SelectionSets().Add("BENCH");
            set.Clear();
            start = Clock::now();
            selected += set.Select(mode, a, {a.x + 1000, a.y + 1000, 0});
            const double t = SecondsSince(start);
            total += t;
            worst = std::max(worst, t);
        }
        std::printf("selection \"%s\" of 1%% of the extents: %.2f ms average, %.2f ms worst, %zu entities "
                    "average (target < 10 ms)\n",
                    mode, total * 1e3 / runs, worst * 1e3, selected / runs);
        // The slowest of the 20 runs is judged, not the average.
        vn::bench::RunLimits().AtMost(std::string("selection ") + mode + " worst ms", worst * 1e3, 10.0);
    }

    std::uniform_real_distribution<double> anywhere(0.0, kSide);
    const int hits = 10000;
    size_t hitCount = 0;
    double worstHit = 0.0;
    start = Clock::now();
    for (int i = 0; i < hits; ++i) {
        const auto t0 = Clock::now();
        // Two clocks run here: t0 times a single call for the worst figure, while start spans the
        // loop, random draws and clock reads included, for the average.
        hitCount += doc.EntityAt({kE + anywhere(rng), kN + anywhere(rng), 0}, 0.5) != nullptr;
        worstHit = std::max(worstHit, SecondsSince(t0));
    }
    std::printf(
        "hit test at a point (tolerance 0.5): %.1f us average, %.2f ms worst, %d%% hit (target < 10 ms)\n",
        SecondsSince(start) * 1e6 / hits, worstHit * 1e3, int(100 * hitCount / hits));
    vn::bench::RunLimits().AtMost("hit test worst ms", worstHit * 1e3, 10.0);

    // Extents follow changes without a full scan per change.
    const int moves = 100000;
    start = Clock::now();
    for (int i = 0; i < moves; ++i) {
        // Nothing has been deleted yet, so each handle is expected to resolve and is used
        // unchecked; the loops from the deletions onward do check.
        Entity* e = doc.FindByHandle(handles[pick(rng)]);
        doc.Move(*e, {0.5, -0.5, 0});
        // The result is discarded; the call is there so that each move also pays for bringing the
        // extents up to date.
        doc.Extents();
    }
    std::printf("move one entity and read the extents: %.2f us per change\n",
                SecondsSince(start) * 1e6 / moves);

    Box box = doc.Extents();
    start = Clock::now();
    int deletions = 0;
    // Steps of 997 spread the deletions over the whole build order and, as 997 leaves 1 when
    // divided by 3, take the three kinds in turn. A million handles give 1,004 such indexes,
    // enough for the 1,000 deletions.
    for (size_t i = 0; i < handles.size() && deletions < 1000; i += 997) {
        if (Entity* e = doc.FindByHandle(handles[i])) deletions += doc.Delete(e) ? 1 : 0;
        box = doc.Extents();
    }
    std::printf("delete one entity and read the extents: %.2f us per change (extents %.0f x %.0f m)\n",
                SecondsSince(start) * 1e6 / deletions, box.hi.x - box.lo.x, box.hi.y - box.lo.y);

    // Recording was off until now, so the journal is switched on before BEGIN; the rotations
    // between BEGIN and END then form the one step that Undo takes back.
    doc.Journal().SetRecording(true);
    start = Clock::now();
    doc.UndoCommand("BEGIN");
    for (int i = 0; i < 10000; ++i)
        if (Entity* e = doc.FindByHandle(handles[pick(rng)])) doc.Rotate(*e, {kE, kN, 0}, 0.01);
    doc.UndoCommand("END");
    const double editSeconds = SecondsSince(start);
    start = Clock::now();
    doc.Undo();
    std::printf("10,000 journalled rotations: %.1f ms; undoing them as one step: %.1f ms\n",
                editSeconds * 1e3, SecondsSince(start) * 1e3);
    return vn::bench::RunLimits().ExitStatus();
}
