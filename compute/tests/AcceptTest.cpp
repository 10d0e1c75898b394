// Accepting a computation: the tolerance summary, the checks against the station
// coordinates with the warning dialog, and the write-back into the raw grid.
#include "compute/Accept.h"
#include "RawFixture.h"
#include "compute/CompSettingsTable.h"
#include "compute/ControlExtraction.h"
#include "compute/LeastSquares.h"
#include "compute/Means.h"
#include "compute/MensorControl.h"
#include "compute/StationSolving.h"
#include "compute/TableCells.h"
#include "core/QivAngles.h"
#include "core/QivGeometry.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "testsupport/RecordingFakes.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace vn::compute {
namespace {

using namespace modVarnelComps;
using test::RawBuilder;
using vn::grid::CellSetting;
using vn::grid::Grid;

struct Pt {
    std::string name;
    double E, N, Z;
};

// Exact readings from a station (orientation o), then the shots given.
void Observe(RawBuilder& raw, const Pt& at, const std::vector<Pt>& targets, double o, int shots = 0) {
    raw.Setup(at.name, "1.500");
    for (const Pt& t : targets) {
        double h = Qivutils::Dist2D(at.E, at.N, t.E, t.N), dz = t.Z - at.Z;
        raw.Control(
            t.name, "1.500",
            Qivutils::RadToDMS(Qivutils::NormaliseAngle(Qivutils::GetBearing(at.E, at.N, t.E, t.N) - o)),
            Qivutils::RadToDMS(std::atan2(h, dz)), vb::FormatFixed(std::hypot(h, dz), 4));
    }
    for (int s = 0; s < shots; ++s)
        raw.Control(at.name + "-" + std::to_string(s + 1), "1.500", "010.00'00\"", "090.00'00\"", "10.000",
                    "SHOT");
}

struct Accepting : ::testing::Test {
    vn::test::RecordingProgramLog log;
    vn::test::RecordingMessageRoutine messages;
    CompSettings settings;
    CompModuleState module;
    MensorControl mensor;
    RawBuilder raw;
    vn::test::TempFolder folder;

    Accepting() {
        raw.Station("A", "1000", "2000", "50");
        raw.Station("B", "1300", "2050", "52");
        Observe(raw, {"A", 1000, 2000, 50}, {{"B", 1300, 2050, 52}, {"P", 1150, 2200, 51}}, 0.4, 2);
        Observe(raw, {"P", 1150, 2200, 51}, {{"A", 1000, 2000, 50}, {"B", 1300, 2050, 52}}, 1.1);
    }
    void Solve(Computation& c) {
        ASSERT_TRUE(mensor.Load(VN_MENSOR_LIBRARY)) << mensor.Error();
        c.mensor = mensor.Control();
        // The heights come from the level adjustment.
        c.workFolder = folder.path().string();
        c.netadjPath = VN_NETADJ_LIBRARY;
        GetSettings(c, false);
        GetRawData(c);
        ResetStations(c, false);
    }
    int RawRowOf(const std::string& kind, const std::string& point) {
        const Grid& g = raw.grid();
        for (int r = 1; r < g.Rows(); ++r)
            if (g.TextMatrix(r, 0) == kind && g.TextMatrix(r, g.Columns().Index("5")) == point) return r;
        return -1;
    }
};

TEST_F(Accepting, CleanNetworkSummarisesWithoutHeadingsAndWritesBack) {
    Computation c(raw.grid(), settings, module);
    Solve(c);
    std::string summary = ToleranceSummary(c);
    EXPECT_EQ(
        summary.rfind("HORIZONTAL DISTANCES\r\nNo Observations failed the O-C Tolerance Setting (1mm) :-\r\n"
                      "No Observations failed the Dev Tolerance Setting (1mm) :-\r\nMaximum O-C is ",
                      0),
        0u)
        << summary;
    EXPECT_EQ(summary.find("HEIGHT DIFFERENCES"), std::string::npos);
    EXPECT_EQ(summary.find("HORIZONTAL ANGLES"), std::string::npos);
    // Nothing of the blocks not shown stands under the distances' heading.
    std::size_t lines = 0;
    for (std::size_t at = summary.find("Tolerance Setting"); at != std::string::npos;
         at = summary.find("Tolerance Setting", at + 1))
        ++lines;
    EXPECT_EQ(lines, 2u) << summary;
    EXPECT_EQ(summary.find("secs (Obs"), std::string::npos) << summary;

    // Unticking A -> P makes its raw row a check observation.
    Grid& control = c.tables.gridCONTROL;
    int toP = control.FindRow("P", 1, CtlTo, true);
    ASSERT_GT(toP, 0);
    SetTicked(control, toP, false);
    messages.messages.clear();
    btnAccept_Click_Handler(c);
    EXPECT_TRUE(c.run.bAccepted);
    ASSERT_EQ(messages.messages.size(), 1u) << "only the summary, no failure";
    EXPECT_EQ(messages.messages[0].title, "Computations Warning");
    const Grid& g = raw.grid();
    int checkRow = RawRowOf("CHECK", "P");
    ASSERT_GT(checkRow, 0) << "the unticked observation is a check now";
    int xyz = g.Columns().Index("373839");
    ASSERT_GE(xyz, 0);
    // A station named by several raw rows gets its coordinates in all of them.
    for (auto [name, rows] : {std::pair<const char*, int>{"A", 3}, {"P", 2}}) {
        StnInfo p = GetStnInfo(c, name);
        std::string expected =
            vb::FormatFixed(p.E, 3) + "," + vb::FormatFixed(p.N, 3) + "," + vb::FormatFixed(p.Z, 3);
        int rowsOf = 0;
        for (int r = 1; r < g.Rows(); ++r) {
            if (g.TextMatrix(r, g.Columns().Index("5")) != name) continue;
            ++rowsOf;
            EXPECT_EQ(g.TextMatrix(r, xyz), expected) << "raw row " << r << " (" << g.TextMatrix(r, 0) << ")";
            EXPECT_NE(g.Cell(CellSetting::Data, r, xyz).Text().find("," + p.status), std::string::npos);
        }
        EXPECT_EQ(rowsOf, rows) << name << ": station, set-up and observation rows";
    }
    int haPlus = g.Columns().Index("HA+");
    ASSERT_GE(haPlus, 0);
    EXPECT_EQ(g.TextMatrix(RawRowOf("SETUP", "A"), haPlus), "1") << "the scale factor on the set-up row";
    EXPECT_FALSE(g.TextMatrix(RawRowOf("CONTROL", "B"), haPlus).empty()) << "the circle correction";
}

// Each observation's set-up row takes the station and the scale factor, whether
// the raw grid is flat (as a fixture builds it) or outlined as an import makes it
// (set-ups and control rows node rows, the shots leaves); no other row's point
// changes.
// With a station moved the angles fail too: each block of the summary stands
// under its own heading, its two tolerance lines and two maxima after it.
TEST_F(Accepting, EachBlockOfTheSummaryStandsUnderItsOwnHeading) {
    Computation c(raw.grid(), settings, module);
    Solve(c);
    UpdateStation(c, "P", 1150.2, 2200, kNoValue, "");
    ComputeMeanHAHDistVDistLevel(c);
    const std::string summary = ToleranceSummary(c);
    const std::size_t angles = summary.find("\r\n\r\nHORIZONTAL ANGLES\r\n");
    ASSERT_NE(angles, std::string::npos) << summary;
    const std::string before = summary.substr(0, angles), block = summary.substr(angles);
    EXPECT_EQ(before.find("secs"), std::string::npos) << "no angle line under another heading: " << summary;
    EXPECT_NE(block.find("failed the O-C Tolerance Setting ("), std::string::npos) << block;
    EXPECT_NE(block.find("failed the Dev Tolerance Setting ("), std::string::npos) << block;
    EXPECT_NE(block.find("Maximum O-C is "), std::string::npos) << block;
    EXPECT_NE(block.find("secs (Obs "), std::string::npos) << block;
    EXPECT_EQ(block.find("mm) :-"), std::string::npos) << "no distance line under the angles: " << block;
}

TEST_F(Accepting, TheSetupRowOfEachObservationTakesTheStationFlatOrOutlined) {
    for (const bool outlined : {false, true}) {
        SCOPED_TRACE(outlined ? "outlined" : "flat");
        RawBuilder copy = raw;
        Grid& g = copy.grid();
        if (outlined)
            for (int r = 1; r < g.Rows(); ++r) {
                const std::string kind = g.TextMatrix(r, 0);
                if (kind != "SETUP" && kind != "CONTROL") continue;
                g.Outline().SetLevel(r, kind == "SETUP" ? 2 : 3);
                g.Outline().SetIsSubTotal(r, true);
            }
        const Grid before = g;
        Computation c(g, settings, module);
        Solve(c);
        btnAccept_Click_Handler(c);
        ASSERT_TRUE(c.run.bAccepted);
        const int point = g.Columns().Index("5"), haPlus = g.Columns().Index("HA+");
        ASSERT_GE(haPlus, 0);
        int setups = 0;
        for (int r = 1; r < g.Rows(); ++r) {
            EXPECT_EQ(g.TextMatrix(r, point), before.TextMatrix(r, point)) << "raw row " << r;
            if (g.TextMatrix(r, 0) != "SETUP") continue;
            ++setups;
            EXPECT_EQ(g.TextMatrix(r, haPlus), "1") << "the scale factor on set-up row " << r;
        }
        EXPECT_EQ(setups, 2);
    }
}

TEST_F(Accepting, FailuresAskAndGoingBackWritesNothing) {
    struct Case {
        const char* name;
        std::vector<int> answers; // summary, then each failure (and Reset Circle questions)
        bool accepted;
        size_t questions;
    };
    const Case cases[] = {
        {"return to the computations at the first failure", {vb::Yes, vb::Cancel}, false, 2},
        {"accept all in the summary asks nothing more", {vb::No}, true, 1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        RawBuilder copy = raw;
        Computation c(copy.grid(), settings, module);
        Solve(c);
        // A moved station makes its observations fail.
        UpdateStation(c, "P", 1150.2, 2200, kNoValue, "");
        Grid before = copy.grid();
        messages.messages.clear();
        messages.answers.assign(test.answers.begin(), test.answers.end());
        btnAccept_Click_Handler(c);
        EXPECT_EQ(c.run.bAccepted, test.accepted);
        ASSERT_EQ(messages.messages.size(), test.questions);
        if (test.questions > 1) {
            const std::string& failure = messages.messages[1].prompt;
            EXPECT_EQ(
                failure.rfind("RO Check Failure\r\nFrom A to P\r\n\r\nSetup No. 1.  Observation No. ", 0), 0u)
                << failure;
            EXPECT_NE(failure.find("HDist Difference"), std::string::npos);
            EXPECT_NE(failure.find(" FAILED"), std::string::npos);
            EXPECT_NE(failure.find("Points Affected : A-1 to A-2"), std::string::npos) << failure;
        }
        if (!test.accepted) {
            EXPECT_EQ(copy.grid().Columns().Index("373839"), before.Columns().Index("373839"));
            EXPECT_EQ(copy.grid().Columns().Index("HA+"), -1) << "nothing written";
        } else {
            EXPECT_GE(copy.grid().Columns().Index("373839"), 0);
        }
    }
}

// What an earlier accept wrote into the rows of the stations named: a place
// made up in the survey's own frame, before the fixed stations came.
void SeedEarlierAccept(Grid& g, const std::vector<std::string>& names) {
    int xyz = g.Columns().Index("373839");
    if (xyz < 0) {
        xyz = g.Cols();
        g.SetCols(xyz + 1);
        g.Columns().SetKey(xyz, "373839");
    }
    const int id = g.Columns().Index("5");
    for (int r = 1; r < g.Rows(); ++r) {
        if (std::find(names.begin(), names.end(), g.TextMatrix(r, id)) == names.end()) continue;
        g.SetTextMatrix(r, xyz, "1009.848,1998.264,100.000");
        g.SetCell(CellSetting::Data, r, xyz, r, xyz,
                  vn::grid::GridValue("1009.848,1998.264,100,0,0,000.00'00\",UNK"));
    }
}

// Accepting accepts what the observations determine and refuses nothing: beside
// fixed stations (FIX or FIX-EN) a target seen by an angle alone, a network
// joined to no fixed station, a set-up tied to one by a single observation and
// a traverse between two fixed stations without an orientation at its ends
// (determined as a whole, but by no station-by-station step) are left without
// coordinates and named with what their observations lack, while
// the stations reached from the fixed ones are written back; a survey with no
// fixed station is accepted whole from the assumed start. Least squares on or
// off leaves the same stations out. A station left out loses the coordinates an
// earlier accept gave it.
TEST_F(Accepting, WhatTheObservationsDetermineIsAcceptedAndTheRestNamed) {
    const Pt a{"A", 1000, 2000, 50}, b{"B", 1300, 2050, 52}, p{"P", 1150, 2200, 51};
    struct Case {
        const char* name;
        std::function<void(RawBuilder&)> survey;
        std::vector<std::string> accepted, leftOut;
        std::string why;     // what the message says of them
        std::string assumed; // the stations the feedback names on the assumed start
    };
    const Case cases[] = {
        {"an angle-only target beside fixed stations",
         [&](RawBuilder& r) {
             r.Station("A", "1000", "2000", "50");
             r.Station("B", "1300", "2050", "52");
             Observe(r, a, {b, p}, 0.4);
             Observe(r, p, {a, b}, 1.1);
             r.Setup("A", "1.500");
             r.Control("B", "1.500", Qivutils::RadToDMS(Qivutils::NormaliseAngle(0.2)), "090.00'00\"", "");
             r.Control("CH", "1.500", Qivutils::RadToDMS(Qivutils::NormaliseAngle(1.4)), "090.00'00\"", "");
         },
         {"A", "B", "P"},
         {"CH"},
         "CH, seen by an angle without a distance",
         ""},
        {"a network joined to no fixed station",
         [&](RawBuilder& r) {
             r.Station("A", "1000", "2000", "50");
             r.Station("B", "1300", "2050", "52");
             Observe(r, a, {b, p}, 0.4);
             Observe(r, p, {a, b}, 1.1);
             Observe(r, {"Q", 5000, 8000, 40}, {{"R", 5040, 8030, 41}}, 0.2);
             Observe(r, {"R", 5040, 8030, 41}, {{"Q", 5000, 8000, 40}}, 2.9);
         },
         {"A", "B", "P"},
         {"Q", "R"},
         "Q, R, joined to no fixed station",
         ""},
        // One observation of a fixed station with its distance does not place the
        // set-up: it could stand anywhere round it.
        {"a set-up that measured one fixed station",
         [&](RawBuilder& r) {
             r.Station("A", "1000", "2000", "50");
             r.Station("B", "1300", "2050", "52");
             Observe(r, a, {b, p}, 0.4);
             Observe(r, {"S9", 1100, 2100, 50}, {a}, 0.7, 2);
         },
         {"A", "B", "P"},
         {"S9"},
         "S9, tied to one known station only (A): it could stand anywhere round it",
         ""},
        // A link traverse A - T1 - T2 - B: distances throughout and the angles at
        // T1 and T2, but no orientation at A or B.
        {"a traverse between fixed stations without orientations at its ends",
         [&](RawBuilder& r) {
             r.Station("A", "1000", "2000", "50");
             r.Station("B", "1300", "2050", "52");
             const Pt t1{"T1", 1100, 2080, 51}, t2{"T2", 1200, 2090, 51};
             Observe(r, t1, {a, t2}, 0.3);
             Observe(r, t2, {t1, b}, 1.3);
         },
         {"A", "B"},
         {"T1", "T2"},
         "T1, T2, determined by its observations as a whole between the known stations A, B",
         ""},
        {"stations fixed in plan only",
         [&](RawBuilder& r) {
             r.Station("A", "1000", "2000", "");
             r.Station("B", "1300", "2050", "");
             Observe(r, a, {b, p}, 0.4);
             Observe(r, p, {a, b}, 1.1);
         },
         {"A", "B", "P"},
         {},
         "",
         ""},
        // Fixed in plan only, the heights held by P alone: fixed stations all the same.
        {"a network beside stations fixed in plan only",
         [&](RawBuilder& r) {
             r.Station("A", "1000", "2000", "");
             r.Station("B", "1300", "2050", "");
             r.Station("P", "", "", "51");
             Observe(r, a, {b, p}, 0.4, 2);
             Observe(r, {"Q", 5000, 8000, 40}, {{"R", 5040, 8030, 41}}, 0.2);
             Observe(r, {"R", 5040, 8030, 41}, {{"Q", 5000, 8000, 40}}, 2.9);
         },
         {"A", "B", "P"},
         {"Q", "R"},
         "Q, R, joined to no fixed station",
         ""},
        {"a survey with no fixed station",
         [&](RawBuilder& r) {
             Observe(r, {"Q", 5000, 8000, 40}, {{"R", 5040, 8030, 41}}, 0.2);
             Observe(r, {"R", 5040, 8030, 41}, {{"Q", 5000, 8000, 40}}, 2.9);
         },
         {"Q", "R"},
         {},
         "",
         "(2 stations: Q, R)"},
    };
    for (const Case& test : cases) {
        for (const auto& [earlier, leastSquares] :
             {std::pair{false, false}, {false, true}, {true, false}, {true, true}}) {
            SCOPED_TRACE(std::string(test.name) + (leastSquares ? ", least squares" : "") +
                         (earlier ? ", after an earlier accept" : ""));
            RawBuilder survey;
            test.survey(survey);
            if (earlier) SeedEarlierAccept(survey.grid(), test.leftOut);
            Computation c(survey.grid(), settings, module);
            Solve(c);
            if (leastSquares) btnLsq_Click_Handler(c);
            messages.messages.clear();
            messages.answers.assign({vb::No}); // the summary: "Accept All"
            btnAccept_Click_Handler(c);
            EXPECT_TRUE(c.run.bWrittenBack);
            const Grid& g = survey.grid();
            const int id = g.Columns().Index("5"), xyz = g.Columns().Index("373839");
            ASSERT_GE(xyz, 0);
            auto written = [&](const std::string& name) {
                bool any = false;
                for (int r = 1; r < g.Rows(); ++r)
                    if (g.TextMatrix(r, id) == name)
                        any = any || !g.TextMatrix(r, xyz).empty() ||
                              !g.Cell(CellSetting::Data, r, xyz).Text().empty();
                return any;
            };
            for (const std::string& name : test.accepted) EXPECT_TRUE(written(name)) << name;
            std::string names;
            for (const std::string& name : test.leftOut) {
                EXPECT_FALSE(written(name)) << name << " was given made-up coordinates";
                names += (names.empty() ? "" : ", ") + name;
            }
            const std::string told = messages.messages.empty() ? "" : messages.messages.back().prompt;
            if (test.leftOut.empty())
                EXPECT_EQ(told.find("left without coordinates"), std::string::npos) << told;
            else
                EXPECT_NE(told.find("The stations " + names + " are not fixed"), std::string::npos) << told;
            EXPECT_NE(told.find(test.why), std::string::npos) << told;
            // Assumed coordinates are named where nothing is held, and only there.
            std::string assumed;
            for (const std::string& note : c.feedback)
                if (note.rfind("No station was held: the survey stands on assumed coordinates", 0) == 0)
                    assumed = note;
            if (test.assumed.empty())
                EXPECT_EQ(assumed, "");
            else
                EXPECT_NE(assumed.find(test.assumed), std::string::npos) << assumed;
        }
    }
}

// The user's Use choices and marks are accepted on a set-up left without
// coordinates as on any other: the unticked control observation becomes a
// check, the ticked check a control observation, a marked one turns red. Only
// the circle correction, worked out from made-up coordinates, is not written.
TEST_F(Accepting, UseChoicesOnSetupsLeftWithoutCoordinatesAreAccepted) {
    const Pt q{"Q", 5000, 8000, 40}, r{"R", 5040, 8030, 41}, t{"T", 5010, 8060, 42};
    RawBuilder survey;
    survey.Station("A", "1000", "2000", "50");
    survey.Station("B", "1300", "2050", "52");
    Observe(survey, {"A", 1000, 2000, 50}, {{"B", 1300, 2050, 52}, {"P", 1150, 2200, 51}}, 0.4);
    Observe(survey, q, {r, t}, 0.2);
    survey.Setup("R", "1.500");
    survey.Control("Q", "1.500", "010.00'00\"", "090.00'00\"", vb::FormatFixed(50, 4), "CHECK");
    Computation c(survey.grid(), settings, module);
    Solve(c);
    Grid& control = c.tables.gridCONTROL;
    auto controlRow = [&](const char* from, const char* to) {
        for (int i = 1; i < control.Rows(); ++i)
            if (control.TextMatrix(i, CtlFrom) == from && control.TextMatrix(i, CtlTo) == to) return i;
        return -1;
    };
    const int qr = controlRow("Q", "R"), rq = controlRow("R", "Q"), qt = controlRow("Q", "T");
    ASSERT_GT(qr, 0);
    ASSERT_GT(rq, 0);
    ASSERT_GT(qt, 0);
    SetTicked(control, qr, false);
    SetTicked(control, rq, true);
    SetForeColour(control, qt, 0, kRed);
    messages.answers.assign({vb::No}); // the summary: "Accept All"
    btnAccept_Click_Handler(c);
    ASSERT_TRUE(c.run.bWrittenBack);
    const std::string told = messages.messages.empty() ? "" : messages.messages.back().prompt;
    ASSERT_NE(told.find("Q, R, T are not fixed"), std::string::npos) << "the set-ups are left out: " << told;
    const Grid& g = survey.grid();
    const int haPlus = g.Columns().Index("HA+");
    ASSERT_GE(haPlus, 0);
    auto rawRow = [&](int controlRow) { return static_cast<int>(control.RowData(controlRow).AsInteger()); };
    EXPECT_EQ(g.TextMatrix(rawRow(qr), 0), "CHECK");
    EXPECT_EQ(g.TextMatrix(rawRow(rq), 0), "CONTROL");
    EXPECT_EQ(g.TextMatrix(rawRow(qt), 0), "CONTROL");
    EXPECT_EQ(ForeColour(g, rawRow(qt), 1), kRed);
    for (int i : {qr, rq, qt}) EXPECT_EQ(g.TextMatrix(rawRow(i), haPlus), "") << "raw row " << rawRow(i);
    EXPECT_NE(g.TextMatrix(rawRow(controlRow("A", "B")), haPlus), "") << "a placed set-up is oriented";
}

// With the circle corrections worked out afresh after P moved, each set-up's first
// observation (its reference) shows no angle difference; the others fail.
TEST_F(Accepting, TheReferenceObservationOfASetupHasNoAngleDifference) {
    Computation c(raw.grid(), settings, module);
    Solve(c);
    UpdateStation(c, "P", 1150.5, 2200.5, kNoValue, ""); // fails P's observations
    ResetCircles(c);
    messages.answers = {vb::Yes, vb::Yes, vb::No, vb::Yes, vb::No, vb::Yes, vb::No, vb::Yes, vb::No};
    btnAccept_Click_Handler(c);
    auto failure = [&](const std::string& fromTo) -> std::string {
        for (const auto& m : messages.messages)
            if (m.prompt.starts_with("RO Check Failure\r\n" + fromTo + "\r\n")) return m.prompt;
        return {};
    };
    struct Case {
        const char* fromTo;
        const char* angleLine;
    };
    const Case cases[] = {
        {"From P to A", "HA Difference 000.00'00\"\r\n"}, // P's reference, failing on its distance
        {"From A to P", " FAILED\r\nHDist"},
        {"From P to B", " FAILED\r\nHDist"},
    };
    for (const Case& k : cases) {
        const std::string prompt = failure(k.fromTo);
        ASSERT_FALSE(prompt.empty()) << k.fromTo << " was not reported";
        EXPECT_NE(prompt.find(k.angleLine), std::string::npos) << prompt;
    }
    EXPECT_TRUE(failure("From A to B").empty()) << "A's reference is unmoved and its distance holds";
}

// A bearing accepted into a raw grid without a "21" column makes one, captioned
// by its key like every label column of the raw grid.
TEST_F(Accepting, TheBearingColumnMadeOnAcceptIsCaptionedByItsKey) {
    Grid& g = raw.grid();
    g.Columns().SetPosition(g.Columns().Index("21"), g.Cols() - 1); // a raw grid without bearings
    g.SetCols(g.Cols() - 1);
    ASSERT_EQ(g.Columns().Index("21"), -1);
    Computation c(g, settings, module);
    Solve(c);
    Grid& control = c.tables.gridCONTROL;
    const int toB = control.FindRow("B", 1, CtlTo, true);
    ASSERT_GT(toB, 0);
    control.SetTextMatrix(toB, CtlBearing, "075.57'50\"");
    btnAccept_Click_Handler(c);
    const int col = g.Columns().Index("21");
    ASSERT_GE(col, 0);
    EXPECT_EQ(g.TextMatrix(0, col), "21");
    EXPECT_EQ(g.TextMatrix(RawRowOf("CONTROL", "B"), col), "075.57'50\"");
}

} // namespace
} // namespace vn::compute
