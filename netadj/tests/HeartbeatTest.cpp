// A run gives its caller turns (RunSinks::alive) only on the caller's thread,
// however many threads the run uses, and the turns change nothing it writes.
#include <gtest/gtest.h>

#include <thread>

#include "NetadjTestSupport.h"
#include "netadj/Heartbeat.h"
#include "netadj/ParallelWork.h"

namespace Netadj {
namespace {

using Testing::DataPath;
using Testing::ReadFile;
using Testing::WorkFolder;

struct Beats {
    int count = 0;
    int elsewhere = 0; // beats from a thread other than the caller's
};

// The run of the fixture; with beats, their count and threads.
Testing::RecordedRun RunWithBeats(const WorkFolder& work, const std::string& fixture, Beats* beats) {
    ResetLibrarySettings();
    Testing::RecordedRun recorded;
    RunSinks sinks;
    sinks.progress = [&](std::string_view text) { recorded.progress += text; };
    sinks.message = [&](std::string_view text, std::string_view) { recorded.messages.emplace_back(text); };
    const std::thread::id caller = std::this_thread::get_id();
    if (beats)
        sinks.alive = [beats, caller] {
            ++beats->count;
            if (std::this_thread::get_id() != caller) ++beats->elsewhere;
        };
    AdjustmentRun run(Testing::RequestFor(work, DataPath(fixture), 2), sinks);
    recorded.outcome = run.Run();
    return recorded;
}

TEST(HeartbeatTest, TurnsComeOnTheCallersThreadAndChangeNothingWritten) {
    for (int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        SetWorkerThreads(threads);
        WorkFolder plain, beating;
        Beats beats;
        const Testing::RecordedRun without = RunWithBeats(plain, "plan_levels.txt", nullptr);
        const Testing::RecordedRun with = RunWithBeats(beating, "plan_levels.txt", &beats);
        ASSERT_EQ(with.outcome.result, 0) << with.progress;
        EXPECT_GT(beats.count, 0) << "the passes over the data file give turns";
        EXPECT_EQ(beats.elsewhere, 0) << "a turn from a worker thread would reach the caller's window there";
        auto unplaced = [](std::string text, const WorkFolder& work) {
            for (std::size_t at; (at = text.find(work.Path().string())) != std::string::npos;)
                text.replace(at, work.Path().string().size(), "<work>");
            return text;
        };
        EXPECT_EQ(unplaced(with.progress, beating), unplaced(without.progress, plain));
        EXPECT_EQ(ReadFile(beating.File("coords.txt")), ReadFile(plain.File("coords.txt")));
        EXPECT_EQ(ReadFile(beating.File("listing.txt")).size(), ReadFile(plain.File("listing.txt")).size());
    }
    SetWorkerThreads(0);
}

// The sink is the registering thread's own: a worker's steps, however many,
// never reach it, and a worker with a sink of its own beats into that one.
TEST(HeartbeatTest, AThreadsStepsReachOnlyItsOwnSink) {
    int callers = 0, workers = 0;
    const std::function<void()> caller = [&] { ++callers; };
    const HeartbeatScope scope(caller);
    std::thread([] {
        for (int step = 0; step < 64 * 10; ++step) Heartbeat();
        HeartbeatNow();
    }).join();
    EXPECT_EQ(callers, 0) << "a worker without a sink of its own beat into the caller's";
    std::thread([&] {
        const std::function<void()> own = [&] { ++workers; };
        const HeartbeatScope workerScope(own);
        for (int step = 0; step < 64 * 10; ++step) Heartbeat();
    }).join();
    EXPECT_EQ(workers, 10);
    EXPECT_EQ(callers, 0);
    for (int step = 0; step < 64 * 3; ++step) Heartbeat();
    HeartbeatNow();
    EXPECT_EQ(callers, 4) << "the caller's steps still reach its sink";
}

} // namespace
} // namespace Netadj
