// The same-run timing judge of the long-work tests (TurnsFault,
// testsupport/StageLength.h) on planted stages: the test sets the clock and
// puts the turns where it wants them, so each verdict is known beforehand.
#include "testsupport/StageLength.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

double plantedNow = 0;
double PlantedClock() {
    return plantedNow;
}

// Turns every `step` seconds of work from `from` to `to`, both included.
std::vector<double> Every(double step, double from, double to) {
    std::vector<double> at;
    for (int i = 0; from + i * step <= to + 1e-9; ++i) at.push_back(from + i * step);
    return at;
}

TEST(TurnsFaultTest, JudgesPlantedStagesByTheirLongestStretchAgainstTheirOwnWork) {
    struct PlantedStage {
        const char* what;
        std::vector<double> turns; // the clock at each turn, the stage begun at 0
        double end;                // the clock at its end; below 0: it never ends
        const char* fault;         // TurnsFault's text, "" for a sound stage
    };
    const PlantedStage stages[] = {
        {"a turn every 0.1 s of a 2 s stage", Every(0.1, 0.1, 2.0), 2.05, ""},
        {"stretches of a quarter of the work, no more", {0.5, 1.0, 1.5}, 2.0, ""},
        {"no turn in the last 0.8 s", Every(0.1, 0.1, 2.0), 2.8,
         "the longest stretch without a turn 0.800 s of the stage's 2.80 s of work (20 turns), more than 25 "
         "% "
         "of it"},
        {"no turn in the first 0.8 s", Every(0.1, 0.8, 2.8), 2.85,
         "the longest stretch without a turn 0.800 s of the stage's 2.85 s of work (21 turns), more than 25 "
         "% "
         "of it"},
        {"no turn at all",
         {},
         2.0,
         "the longest stretch without a turn 2.000 s of the stage's 2.00 s of work (0 turns), more than 25 % "
         "of "
         "it"},
        {"too short to be judged", Every(0.1, 0.1, 1.0), 1.05,
         "the stage is too short to be judged: the longest stretch without a turn 0.100 s of the stage's "
         "1.05 s "
         "of work (10 turns)"},
        {"never ended", Every(0.1, 0.1, 2.0), -1, "the stage did not end"},
    };
    for (const PlantedStage& stage : stages) {
        SCOPED_TRACE(stage.what);
        vn::test::TurnStretches turns(PlantedClock);
        plantedNow = 0;
        turns.Begin();
        for (const double at : stage.turns) {
            plantedNow = at;
            turns.Turn();
        }
        if (stage.end >= 0) {
            plantedNow = stage.end;
            turns.End();
        }
        EXPECT_EQ(vn::test::TurnsFault(turns), stage.fault);
    }
}

} // namespace
