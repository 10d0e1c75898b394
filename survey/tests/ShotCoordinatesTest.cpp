// Coordinates of shots from their set-ups, offsets, the elevation transform and
// the surface-model updates.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <tuple>

#include "RawGridFixture.h"
#include "core/QivText.h"
#include "platform/fileidentity/FileIdentity.h"
#include "platform/profile/FileContents.h"
#include "survey/FeaturePointIndex.h"
#include "survey/ModelPointNumbers.h"
#include "survey/SurveyPointEdits.h"
#include "testsupport/FileSizeLimit.h"
#include "testsupport/RecordingCADctrl.h"
#include "testsupport/RecordingTesselHost.h"
#include "testsupport/TempFolder.h"

namespace vn::test {
namespace {

class ShotCoordinatesTest : public RawGridFixture {
protected:
    ShotCoordinatesTest() {
        for (const char* key : {"6", "7", "8", "9", "HA+", "37", "38", "39"}) grids.rcol(key, true);
    }
    // A polar shot: horizontal reading, zenith, slope distance, target height.
    int Shot(const std::string& ha, const std::string& sd, const std::string& th = "",
             const std::string& va = "90.0000") {
        return Raw("", {{"5", "P"}, {"7", ha}, {"8", va}, {"9", sd}, {"6", th}});
    }
    void WalkAll() {
        bool selectedOnly = false;
        grids.Shots().CoordinateShotsNow(0, selectedOnly);
    }
};

TEST_F(ShotCoordinatesTest, PolarShotsFromASetUp) {
    Raw("SETUP", {{"373839", "1000.000,2000.000,50.000"}, {"6", "1.5"}});
    int east = Shot("90.0000", "10", "1.5");
    Raw("CONTROL", {{"HA+", "90.0000"}});
    int south = Shot("90.0000", "10");
    WalkAll();
    EXPECT_EQ(XYZ(east), "1010.000,2000.000,50.000");
    EXPECT_EQ(XYZ(south), "1000.000,1990.000,50.000");
    EXPECT_EQ(shell.feedback, (std::vector<std::string>{"Coordinating Shots...", "Coordination OK"}));
}

// A shot stands where its observations put it or nowhere: one whose angles
// come without a distance (an import mode keeps such rows, a cell emptied by
// hand), with a distance that is not a number, or without an angle stands
// neither on its set-up nor at the origin, and loses a place it had; the walk
// names it with what it lacks. Its twins stay: a distance of 0 written out
// puts the shot on its set-up, and angles beside the shot's own coordinates
// leave it at them. One shot walked alone (a grid edit) is named the same, and
// its offsets move no shot left without coordinates.
TEST_F(ShotCoordinatesTest, AShotWhoseObservationsLackAValueIsLeftWithoutCoordinatesAndNamed) {
    Raw("SETUP", {{"5", "S1"}, {"373839", "1000.000,2000.000,50.000"}, {"6", "1.5"}});
    Raw("CONTROL", {{"5", "S2"}, {"HA+", "0.0000"}});
    const struct {
        const char* what;
        Cells cells;
        const char* xyz;     // "" left without coordinates
        const char* wanting; // how the walk names it ("" not named)
    } cases[] = {
        {"no distance",
         {{"5", "T1"}, {"7", "90.0000"}, {"8", "90.0000"}, {"6", "1.5"}},
         "",
         "T1 (no distance)"},
        {"a decimal comma",
         {{"5", "T2"}, {"7", "90.0000"}, {"8", "90.0000"}, {"9", "12,5"}},
         "",
         "T2 (the distance \"12,5\" is not a number)"},
        {"a cut distance",
         {{"5", "T3"}, {"7", "90.0000"}, {"8", "90.0000"}, {"9", "12.5x"}},
         "",
         "T3 (the distance \"12.5x\" is not a number)"},
        {"no vertical angle", {{"5", "T4"}, {"7", "90.0000"}, {"9", "10"}}, "", "T4 (no vertical angle)"},
        {"a distance alone", {{"5", "T5"}, {"9", "10"}}, "", "T5 (no horizontal angle, no vertical angle)"},
        {"a distance of 0 written out",
         {{"5", "T6"}, {"7", "90.0000"}, {"8", "90.0000"}, {"9", "0.000"}},
         "1000.000,2000.000,50.000",
         ""},
        {"angles beside its own coordinates",
         {{"5", "T7"},
          {"7", "90.0000"},
          {"8", "90.0000"},
          {"38", "1005.000"},
          {"37", "2003.000"},
          {"39", "51.000"}},
         "1005.000,2003.000,51.000",
         ""},
        {"whole",
         {{"5", "T8"}, {"7", "90.0000"}, {"8", "90.0000"}, {"9", "10"}},
         "1010.000,2000.000,50.000",
         ""},
    };
    std::vector<int> rows;
    for (const auto& c : cases) {
        rows.push_back(Raw("", c.cells));
        grids.gridRAW.SetTextMatrix(rows.back(), grids.rcol("373839", false), "1.000,2.000,3.000");
    }
    WalkAll();
    std::string said;
    for (const std::string& line : shell.feedback) said += line + "\n";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(XYZ(rows[i]), cases[i].xyz);
        if (*cases[i].wanting)
            EXPECT_NE(said.find(cases[i].wanting), std::string::npos) << said;
        else
            EXPECT_EQ(said.find(RawCell(rows[i], "5") + " ("), std::string::npos) << said;
    }
    EXPECT_NE(said.find("lack a value their observations need: 5 shots left without coordinates"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("Coordination done: 5 shots left without coordinates"), std::string::npos) << said;
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(messages.messages[0].prompt.find("T1 (no distance)"), std::string::npos);

    // The distance emptied by hand and the shot walked alone, offsets and all.
    const int edited = rows.back();
    grids.gridRAW.SetTextMatrix(edited, grids.rcol("9", false), "");
    shell.feedback.clear();
    messages.messages.clear();
    grids.Shots().RecoordinateShot(edited, "ADJIO:1.000 ADJLR:2.000");
    EXPECT_EQ(XYZ(edited), "");
    ASSERT_FALSE(shell.feedback.empty());
    EXPECT_NE(shell.feedback.back().find("T8 (no distance)"), std::string::npos) << shell.feedback.back();
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(ShotCoordinatesTest, ScaleFactorAppliesToPlanDistancesOnly) {
    Raw("SETUP", {{"373839", "1000.000,2000.000,50.000"}, {"HA+", "0.9996"}});
    int shot = Shot("90.0000", "10", "0", "80.0000");
    WalkAll();
    double plan = 10 * std::sin(80 * 3.14159265358979 / 180) * 0.9996;
    double rise = 10 * std::cos(80 * 3.14159265358979 / 180);
    char expected[64];
    std::snprintf(expected, sizeof expected, "%.3f,2000.000,%.3f", 1000 + plan, 50 + rise);
    EXPECT_EQ(XYZ(shot), expected);
}

TEST_F(ShotCoordinatesTest, TargetHeightsCarryAndHeightsAbove98HaveNoLevel) {
    Raw("SETUP", {{"373839", "0,0,10"}});
    int two = Shot("0.0000", "5", "2.0");
    int carried = Shot("0.0000", "5");
    int none = Shot("0.0000", "5", "99");
    int stillNone = Shot("0.0000", "5");
    int back = Shot("0.0000", "5", "-98");
    WalkAll();
    EXPECT_EQ(XYZ(two), "0.000,5.000,8.000");
    EXPECT_EQ(XYZ(carried), "0.000,5.000,8.000");
    EXPECT_EQ(XYZ(none), "0.000,5.000,-999.000");
    EXPECT_EQ(XYZ(stillNone), "0.000,5.000,-999.000");
    EXPECT_EQ(XYZ(back), "0.000,5.000,108.000");
}

// Beside set-ups that have coordinates, a set-up without them stands nowhere:
// its shots computed from observations are left without coordinates (an old
// position cleared, never a made-up place among real ones) and the walk names
// it, in a message too when it walks many shots; the shots of the set-ups that
// have coordinates, a coordinate record under such a set-up and a shot placed by
// hand are coordinated as ever, and the walk completes.
TEST_F(ShotCoordinatesTest, ShotsOfASetUpWithoutCoordinatesBesidePlacedOnesAreLeftWithoutAndNamed) {
    Raw("SETUP", {{"5", "S1"}, {"373839", "1000.000,2000.000,50.000"}});
    Raw("CONTROL", {{"HA+", "0.0000"}}); // the computations oriented S1
    const int placed = Shot("0.0000", "10");
    Raw("SETUP", {{"5", "S3"}});
    const int fromS3 = Shot("90.0000", "10");
    const int record = Raw("", {{"38", "5.000"}, {"37", "6.000"}, {"39", "7.000"}});
    Raw("SETUP", {});
    const int unnamed = Shot("90.0000", "10");
    const struct {
        const char* walk;
        std::function<void()> run;
        const char* named; // "" when no set-up without coordinates is met
        bool told;         // in a message as well as the feedback
    } cases[] = {
        {"every shot", [&] { WalkAll(); }, "The set-ups S3, raw row 7 have no coordinates: 2 shots", true},
        {"the shot from S3", [&] { grids.Shots().DoCoordinateShotsNow(fromS3, false); },
         "The set-ups S3 have no coordinates: 1 shot", false},
        {"the selected shots from S1",
         [&] {
             grids.gridRAW.SetIsSelected(placed, true);
             grids.Shots().DoCoordinateShotsNow(0, true);
             grids.gridRAW.SetIsSelected(placed, false);
         },
         "", false},
        {"the coordinate record", [&] { grids.Shots().DoCoordinateShotsNow(record, false); }, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.walk);
        for (int row : {placed, fromS3, record, unnamed})
            grids.gridRAW.SetTextMatrix(row, grids.rcol("373839", false), "1.000,2.000,3.000");
        shell.feedback.clear();
        messages.messages.clear();
        c.run();
        std::string said;
        for (const std::string& line : shell.feedback) said += line + "\n";
        if (*c.named)
            EXPECT_NE(said.find(c.named), std::string::npos) << said;
        else
            EXPECT_EQ(said.find("have no coordinates"), std::string::npos) << said;
        EXPECT_EQ(messages.messages.size(), c.told ? 1u : 0u);
        if (c.told) EXPECT_NE(messages.messages[0].prompt.find(c.named), std::string::npos);
        if (std::string(c.walk) == "every shot") {
            EXPECT_NE(said.find("Coordination done: 2 shots left without coordinates"), std::string::npos);
            EXPECT_EQ(XYZ(placed), "1000.000,2010.000,50.000");
            EXPECT_EQ(XYZ(fromS3), "");
            EXPECT_EQ(XYZ(unnamed), "");
            EXPECT_EQ(XYZ(record), "5.000,6.000,7.000");
        }
    }
    grids.Shots().MarkHandPlaced(fromS3);
    grids.Shots().MarkHandPlaced(unnamed);
    grids.gridRAW.SetTextMatrix(fromS3, grids.rcol("373839", false), "1.000,2.000,3.000");
    shell.feedback.clear();
    WalkAll(); // the shots placed by hand keep their place: nothing needs the set-ups
    EXPECT_EQ(XYZ(fromS3), "1.000,2.000,3.000");
    EXPECT_EQ(shell.feedback.back(), "Coordination OK");
}

// A survey of two stations known from a station file, S1 and S2, and a set-up
// on S3 that observes S2 (angles and distance) and three shots whose true
// places are 3001 (1000, 2020), 3002 (1010, 2015) and 3003 (1005, 2030).
class SetUpBesideControl : public ShotCoordinatesTest {
protected:
    static constexpr const char* kS3 = "992.010,2011.702,11.420";
    // The station file's stations, as the computations accepted them (or not yet).
    void Known(bool accepted = true) {
        for (const auto& [id, x, y, z] : {std::tuple{"S1", "1077.990", "2038.298", "14.280"},
                                          std::tuple{"S2", "1021.702", "2067.990", "13.717"}}) {
            const int row = Raw("", {{"5", id}, {"4", "STN"}, {"38", x}, {"37", y}, {"39", z}});
            const std::string xyz = std::string(x) + "," + y + "," + z;
            grids.gridRAW.SetTextMatrix(row, grids.rcol("373839", false), xyz);
            if (accepted) Accept(row, xyz + ",0,0,000.00'00\",FIX");
        }
    }
    void Accept(int row, const std::string& data) {
        const int col = grids.rcol("373839", false);
        grids.gridRAW.SetCell(vn::grid::CellSetting::Data, row, col, row, col, vn::grid::GridValue(data));
    }
    // The set-up on S3 (at its place, or none), its back-sight and its shots.
    std::vector<int> SetUpOnS3(const std::string& at, const std::string& backsight = "S2",
                               const std::string& correction = "") {
        Raw("SETUP", {{"5", "S3"}, {"6", "1.5"}, {"373839", at}});
        Raw("CONTROL", {{"5", backsight},
                        {"6", "1.5"},
                        {"7", "7.48422"},
                        {"8", "87.55583"},
                        {"9", "63.681"},
                        {"HA+", correction}});
        return {Raw("", {{"5", "3001"}, {"7", "23.55001"}, {"8", "87.07034"}, {"9", "11.534"}}),
                Raw("", {{"5", "3002"}, {"7", "59.36420"}, {"8", "88.11012"}, {"9", "18.299"}}),
                Raw("", {{"5", "3003"}, {"7", "15.22173"}, {"8", "88.31099"}, {"9", "22.448"}})};
    }
    std::string Plans(const std::vector<int>& rows) {
        std::string text;
        for (int row : rows)
            text += Qivutils::GetCommaField(0, XYZ(row)) + "," + Qivutils::GetCommaField(1, XYZ(row)) + " ";
        return text;
    }
    std::string Said() {
        std::string said;
        for (const std::string& line : shell.feedback) said += line + "\n";
        return said;
    }
};

// Beside control no shot stands at a place no observation gives: a set-up
// without coordinates stands at no provisional position (its shots are left
// without coordinates, named), though a survey with no control at all still
// stands at them. A placed set-up whose circle the computations did not
// correct is oriented by its observation of a known point (the station file's
// S2), or, observing none, leaves its shots out, named; without any control
// its circle is taken as read. The walk completes each time.
TEST_F(SetUpBesideControl, ShotsStandWhereTheObservationsAndTheControlPutThemOrAreLeftOutAndNamed) {
    const std::string truth = "1000.000,2020.000 1010.000,2015.000 1005.000,2030.000 ";
    const struct {
        const char* survey;
        bool control;
        std::string at, backsight;
        std::string plans; // of 3001, 3002 and 3003 ("," for none)
        const char* named;
    } cases[] = {
        {"a set-up without coordinates beside control", true, "", "S2", ", , , ",
         "The set-ups S3 have no coordinates: 3 shots of theirs left without coordinates"},
        {"the same survey without control", false, "", "S2",
         "504.670,1010.530 515.777,1009.252 505.948,1021.638 ",
         "The survey has no control: the set-ups S3 "
         "(500.000,1000.000,100.000) stand at provisional"},
        {"a placed set-up oriented by its back-sight to a known point", true, kS3, "S2", truth, ""},
        {"a placed set-up that observes no known point", true, kS3, "S7", ", , , ",
         "The set-ups S3 have coordinates but no orientation"},
        {"a placed set-up without control: its circle as read", false, kS3, "S2",
         "996.680,2022.232 1007.787,2020.954 997.958,2033.340 ", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.survey);
        grids.gridRAW.SetRows(1);
        if (c.control) Known();
        const std::vector<int> shots = SetUpOnS3(c.at, c.backsight);
        for (int row : shots)
            grids.gridRAW.SetTextMatrix(row, grids.rcol("373839", false), "1.000,2.000,3.000");
        shell.feedback.clear();
        WalkAll();
        EXPECT_EQ(Plans(shots), c.plans);
        if (*c.named)
            EXPECT_NE(Said().find(c.named), std::string::npos) << Said();
        else
            EXPECT_EQ(shell.feedback.back(), "Coordination OK") << Said();
        // One shot alone stands where the walk over every shot puts it.
        grids.gridRAW.SetTextMatrix(shots[0], grids.rcol("373839", false), "");
        grids.Shots().DoCoordinateShotsNow(shots[0], false);
        EXPECT_EQ(Plans({shots[0]}), c.plans.substr(0, c.plans.find(' ') + 1));
    }
}

// A station given coordinates by a station file after the survey was computed
// (its rows' accepted data gone): no shot is computed from the set-ups on the
// earlier control beside it; each keeps its place and the walk names the
// stations and asks for the computations. Once the survey is computed (the
// data accepted again) the shots are coordinated.
TEST_F(SetUpBesideControl, NoShotIsComputedFromTheEarlierControlBesideNewControl) {
    Known(false);
    const std::vector<int> shots = SetUpOnS3(kS3, "S2", "20.00000");
    for (int row : shots) grids.gridRAW.SetTextMatrix(row, grids.rcol("373839", false), "1.000,2.000,3.000");
    for (const bool single : {false, true}) {
        shell.feedback.clear();
        if (single)
            grids.Shots().DoCoordinateShotsNow(shots[1], false);
        else
            WalkAll();
        EXPECT_EQ(XYZ(shots[1]), "1.000,2.000,3.000");
        EXPECT_NE(
            Said().find("The control changed since the survey was computed (S2 given coordinates since): " +
                        std::string(single ? "1 shot was" : "3 shots were") + " not computed again"),
            std::string::npos)
            << Said();
    }
    for (int row = 1; row < grids.gridRAW.Rows(); ++row)
        if (!grids.gridRAW.TextMatrix(row, grids.rcol("38", false)).empty()) Accept(row, "0,0,0,0,0,0,FIX");
    WalkAll();
    EXPECT_NE(XYZ(shots[1]), "1.000,2.000,3.000");
    EXPECT_EQ(shell.feedback.back(), "Coordination OK");
}

// A survey in its own frame (no set-up has coordinates) is coordinated from the
// provisional positions ((n + 1) x 500, 1000, 100), n counting the set-ups
// without coordinates from the top, so that one shot walked alone gets the
// place the walk over all rows gives it; the walk names the set-ups and their
// positions and never says "Coordination OK" alone.
TEST_F(ShotCoordinatesTest, ASurveyInItsOwnFrameStandsAtTheProvisionalPositionsAndSaysSo) {
    Raw("SETUP", {{"5", "A"}});
    const int first = Shot("0.0000", "10");
    Raw("SETUP", {{"5", "B"}});
    const int second = Shot("90.0000", "10");
    WalkAll();
    EXPECT_EQ(XYZ(first), "500.000,1010.000,100.000");
    EXPECT_EQ(XYZ(second), "1010.000,1000.000,100.000");
    std::string said;
    for (const std::string& line : shell.feedback) said += line + "\n";
    EXPECT_NE(said.find("the set-ups A (500.000,1000.000,100.000), B (1000.000,1000.000,100.000) stand at "
                        "provisional positions"),
              std::string::npos)
        << said;
    EXPECT_EQ(shell.feedback.back(), "Coordination OK: provisional positions");
    ASSERT_EQ(messages.messages.size(), 1u);
    grids.gridRAW.SetTextMatrix(second, grids.rcol("373839", false), "");
    grids.Shots().DoCoordinateShotsNow(second, false);
    EXPECT_EQ(XYZ(second), "1010.000,1000.000,100.000") << "one shot alone stands where the walk puts it";
}

// A shot placed by hand (moved here) keeps its place through a walk over
// every shot, which says so; a walk over that shot for a change of what it is
// computed from asks first: Yes recomputes it and it is no longer placed by
// hand, No keeps it. The mark goes back and forth with the grid's undo.
TEST_F(ShotCoordinatesTest, AShotPlacedByHandKeepsItsPlaceUnlessTheUserHasItRecomputed) {
    Raw("SETUP", {{"5", "S1"}, {"373839", "1000.000,2000.000,50.000"}});
    const int tree = Raw("", {{"5", "1039"}, {"7", "0.0000"}, {"8", "90.0000"}, {"9", "10"}});
    WalkAll();
    grids.gridRAW.History().StartUndoGroup(1);
    grids.gridRAW.SetTextMatrix(tree, grids.rcol("373839", false), "1002.000,2012.000,50.000");
    grids.Shots().MarkHandPlaced(tree);
    grids.gridRAW.History().StartUndoGroup(2);
    const struct {
        const char* walk;
        std::function<void()> run;
        int answer; // 0: nothing asked
        const char* placed;
    } cases[] = {
        {"every shot", [&] { WalkAll(); }, 0, "1002.000,2012.000,50.000"},
        {"its own, kept",
         [&] { grids.Shots().DoCoordinateShotsNow(tree, false, ShotCoordinator::HandPlaced::Asked); }, vb::No,
         "1002.000,2012.000,50.000"},
        {"its own, recomputed",
         [&] { grids.Shots().DoCoordinateShotsNow(tree, false, ShotCoordinator::HandPlaced::Asked); },
         vb::Yes, "1000.000,2010.000,50.000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.walk);
        shell.feedback.clear();
        messages.messages.clear();
        if (c.answer) messages.answers.push_back(c.answer);
        c.run();
        EXPECT_EQ(XYZ(tree), c.placed);
        ASSERT_EQ(messages.messages.size(), c.answer ? 1u : 0u);
        if (c.answer) EXPECT_NE(messages.messages[0].prompt.find("1039"), std::string::npos);
        if (!c.answer)
            EXPECT_NE(std::find(shell.feedback.begin(), shell.feedback.end(),
                                "1 shot placed by hand kept where placed: 1039"),
                      shell.feedback.end());
    }
    EXPECT_FALSE(grids.Shots().IsHandPlaced(tree)) << "recomputed, yet still placed by hand";
    grids.gridRAW.History().Undo(2);
    EXPECT_TRUE(grids.Shots().IsHandPlaced(tree)) << "the undo did not put the mark back";
    grids.gridRAW.History().Undo(1);
    EXPECT_FALSE(grids.Shots().IsHandPlaced(tree));
}

TEST_F(ShotCoordinatesTest, CoordinateRecordsKeepTheirNumbers) {
    int record = Raw("", {{"38", "12.3456"}, {"37", "7"}, {"39", "1.2"}});
    int nothing = Raw("", {{"5", "empty"}});
    WalkAll();
    EXPECT_EQ(XYZ(record), "12.346,7.000,1.200");
    EXPECT_EQ(XYZ(nothing), "");
}

// A missing level stays missing (-999): a coordinate row without a height is
// not made level 0, and a set-up without a level gives its shots none (its
// -999 is never used in the arithmetic).
TEST_F(ShotCoordinatesTest, AMissingLevelIsNeverMadeALevel) {
    int flat = Raw("", {{"38", "12.3456"}, {"37", "7"}});
    Raw("SETUP", {{"373839", "1000.000,2000.000,-999.000"}, {"6", "1.5"}});
    Raw("CONTROL", {{"HA+", "0.0000"}});
    int shot = Shot("90.0000", "10", "1.3", "88.0000");
    WalkAll();
    EXPECT_EQ(XYZ(flat), "12.346,7.000,-999.000");
    EXPECT_EQ(XYZ(shot).substr(XYZ(shot).rfind(',') + 1), "-999.000");
}

// One shot recomputed alone reads its own set-up only, and gets the text a
// walk over all rows gives it (the height in force comes from above the set-up).
TEST_F(ShotCoordinatesTest, ASingleShotAsInAFullWalk) {
    Raw("SETUP", {{"373839", "0,0,10"}});
    Shot("0.0000", "5", "2.0");
    Raw("SETUP", {{"373839", "100,0,10"}});
    Raw("CONTROL", {});
    int later = Shot("0.0000", "5");
    int after = Shot("0.0000", "7");
    WalkAll();
    std::string full = XYZ(later);
    grids.gridRAW.SetTextMatrix(later, grids.rcol("373839", false), "");
    grids.gridRAW.SetTextMatrix(after, grids.rcol("373839", false), "untouched");
    bool selectedOnly = true;
    StationSetup setup = grids.Shots().CoordinateShotsNow(later, selectedOnly);
    EXPECT_FALSE(selectedOnly);
    EXPECT_EQ(XYZ(later), full);
    EXPECT_EQ(XYZ(later), "100.000,5.000,8.000");
    EXPECT_EQ(XYZ(after), "untouched");
    EXPECT_EQ(setup.Position.x, 100);
}

// Asked of grids that may not change, a shot's coordinate is the one the walk
// writes; a coordinate record gives its own cells.
TEST_F(ShotCoordinatesTest, ReadOnlyCoordinateAsTheWalkWritesIt) {
    Raw("SETUP", {{"373839", "100,0,10"}});
    Raw("CONTROL", {{"HA+", "0.0000"}});
    int shot = Shot("90.0000", "5", "1.5");
    int record = Raw("", {{"38", "12.5"}, {"37", "7"}, {"39", "1.2"}});
    bool selectedOnly = false;
    StationSetup setup = grids.Shots().CoordinateShotsNow(0, selectedOnly);
    const frmGrids& readOnly = grids;
    EXPECT_EQ(Qivutils::Pt3DToCSV(ShotCoordinator::CalcRowCoordinate(readOnly.gridRAW, setup, shot, 1.5)),
              XYZ(shot));
    EXPECT_EQ(XYZ(shot), "105.000,0.000,8.500");
    EXPECT_EQ(Qivutils::Pt3DToCSV(ShotCoordinator::CalcRowCoordinate(readOnly.gridRAW, setup, record, 0)),
              "12.500,7.000,1.200");
}

TEST_F(ShotCoordinatesTest, SelectedRowsOnly) {
    Raw("SETUP", {{"373839", "0,0,0"}});
    int picked = Shot("0.0000", "5");
    int left = Shot("0.0000", "6");
    grids.gridRAW.SetIsSelected(picked, true);
    bool selectedOnly = true;
    grids.Shots().CoordinateShotsNow(0, selectedOnly);
    EXPECT_EQ(XYZ(picked), "0.000,5.000,0.000");
    EXPECT_EQ(XYZ(left), "");
    EXPECT_TRUE(shell.feedback.empty());
}

TEST_F(ShotCoordinatesTest, BadSetUpsStopTheWalkNamingRowAndColumn) {
    int good = Raw("", {{"38", "1"}, {"37", "2"}, {"39", "3"}});
    int setup = Raw("SETUP", {{"373839", "0,0,0"}, {"HA+", "big"}});
    int after = Shot("0.0000", "5");
    try {
        WalkAll();
        ADD_FAILURE();
    } catch (const VnError& e) {
        EXPECT_EQ(e.number(), 1542);
        EXPECT_NE(e.description().find("row " + std::to_string(setup) + ", column HA+"), std::string::npos)
            << e.description();
    }
    EXPECT_EQ(XYZ(good), "1.000,2.000,3.000"); // the rows before it are written
    EXPECT_EQ(XYZ(after), "");

    frmGrids noZenith(lib);
    for (const char* key : {"7", "9"}) noZenith.rcol(key, true);
    noZenith.gridRAW.AddItem("");
    noZenith.gridRAW.SetTextMatrix(1, noZenith.rcol("7", false), "1.0000");
    bool selectedOnly = false;
    try {
        noZenith.Shots().CoordinateShotsNow(0, selectedOnly);
        ADD_FAILURE();
    } catch (const VnError& e) {
        EXPECT_NE(e.description().find("raw row 1"), std::string::npos) << e.description();
    }
}

TEST_F(ShotCoordinatesTest, OffsetsWrittenIntoDimensions) {
    struct Case {
        const char* text;
        bool offset;
        double inOut, leftRight;
    };
    for (const Case& c : {Case{"L1.5", true, 0, -1.5}, Case{"r2", true, 0, 2}, Case{"I0.25", true, -0.25, 0},
                          Case{"O3", true, 3, 0}, Case{"L", true, 0, 0}, Case{"5L", false, 0, 0},
                          Case{"X2", false, 0, 0}, Case{"L1.5m", false, 0, 0}, Case{":L", false, 0, 0}}) {
        double inOut = 0, leftRight = 0;
        EXPECT_EQ(FeatureTreeBuilder::isAadjustment(c.text, inOut, leftRight), c.offset) << c.text;
        EXPECT_EQ(inOut, c.inOut) << c.text;
        EXPECT_EQ(leftRight, c.leftRight) << c.text;
    }
    FeatureDefinition definition;
    definition.Dim1 = "2";
    definition.Dim2 = "O1";
    int consumed = 0;
    FeatureTreeBuilder::FindHardcodedAdjustments(consumed, definition);
    EXPECT_EQ(consumed, 2);
    EXPECT_EQ(definition.ADJIO, 1);
    consumed = 3;
    definition.Dim3 = "L2";
    FeatureTreeBuilder::FindHardcodedAdjustments(consumed, definition);
    EXPECT_EQ(consumed, 3);
    EXPECT_EQ(definition.ADJLR, -2);
}

TEST_F(ShotCoordinatesTest, OffsetPointsMoveFromTheirStation) {
    Raw("SETUP", {{"373839", "100,100,0"}});
    int shot = Shot("0.0000", "10");
    grids.gridFeat.AddItem("");
    grids.gridFeat.SetTextMatrix(1, FieldOrder.FeatRaw, std::to_string(shot));
    grids.gridFeat.SetTextMatrix(1, FieldOrder.FeatAttribute, "ADJIO:1");
    grids.Shots().ReCoordinateFeatureRecord(1);
    EXPECT_EQ(XYZ(shot), "100.000,111.000,0.000");
    grids.gridFeat.SetTextMatrix(1, FieldOrder.FeatAttribute, "ADJIO:1 ADJLR:-0.5");
    grids.Shots().ReCoordinateFeatureRecord(1);
    EXPECT_EQ(XYZ(shot), "99.500,111.000,0.000");

    grids.Shots().UpdateXYonly(1, "5,6,7");
    EXPECT_EQ(XYZ(shot), "5,6,0.000");
}

TEST_F(ShotCoordinatesTest, ElevationView) {
    TempFolder temp;
    std::string file = temp / "Elvation.ELD";
    WriteFile(file, "[ELEVDEF]\r\nOX=100\r\nOY=200\r\nS=1\r\nC=0\r\n");
    int shot = Raw("", {{"373839", "110,205,7"}});
    int loose = Raw("", {{"373839", "1,2,3"}});
    grids.gridFeat.AddItem("");
    grids.gridFeat.SetRowOutlineLevel(1, 3);
    grids.gridFeat.SetTextMatrix(1, FieldOrder.FeatRaw, std::to_string(shot));
    grids.Shots().ApplyElevation(file);
    EXPECT_EQ(XYZ(shot), "10.000,7.000,-5.000");
    EXPECT_EQ(XYZ(loose), "1,2,3"); // no feature: not changed
}

TEST_F(ShotCoordinatesTest, SurfaceModelUpdates) {
    RecordingTesselHost surface;
    RecordingCADctrl cad;
    App().Tessel = &surface;
    App().pCAD = &cad;
    int shot = Raw("", {{"373839", "1,2,3"}});
    grids.gridFeat.AddItem("");
    grids.gridFeat.SetTextMatrix(1, FieldOrder.FeatRaw, std::to_string(shot));
    grids.gridFeat.SetTextMatrix(1, FieldOrder.FeatModel, "2");

    App().strSurfaceFile = folder.root() + "/SURFACE1.TRI"; // no model file: nothing is sent
    App().ProjectSettings.ModelSettings.strModelFile = App().strSurfaceFile;
    grids.Shots().UpdateXYZStatus(1);
    EXPECT_FALSE(grids.Shots().UpdateBXYStatus(1, 1));
    EXPECT_TRUE(surface.pointSettings.empty());

    WriteFile(App().strSurfaceFile, "model");
    grids.Shots().UpdateXYZStatusByRaw(shot); // a zero answer: a redraw
    ASSERT_EQ(surface.pointSettings.size(), 1u);
    EXPECT_EQ(surface.pointSettings[0].point, 1);
    EXPECT_EQ(surface.pointSettings[0].setting, 3);
    EXPECT_EQ(surface.pointSettings[0].value, "1,2,3");
    EXPECT_EQ(cad.redraws, 1);
    EXPECT_TRUE(surface.triangulations.empty());
    surface.pointSettingAnswer = 1; // the model changed: one triangulation
    grids.Shots().UpdateXYZStatus(1);
    EXPECT_EQ(surface.triangulations.size(), 1u);
    EXPECT_EQ(cad.redraws, 1);

    EXPECT_TRUE(grids.Shots().UpdateBXYStatus(1, 1));
    EXPECT_TRUE(grids.Shots().UpdateBXYStatus(1, 2));
    GridRows::SetItalic(grids.gridFeat, 1, true);
    EXPECT_TRUE(grids.Shots().UpdateBXYStatus(1, 1));
    EXPECT_EQ(surface.pointSettings[2].value, "1");
    EXPECT_EQ(surface.pointSettings[3].value, "1");
    EXPECT_EQ(surface.pointSettings[4].value, "0"); // a deleted point leaves the model
    App().Tessel = nullptr;
    App().pCAD = nullptr;
}

// A shot without a level (none, or the survey's mark -999: a target height of
// 99) reaches the model at the model's own level for none, which keeps it out
// of the triangles; the places of many shots moved at once (a re-coordination,
// a transform) reach it with one triangulation.
TEST_F(ShotCoordinatesTest, PlacesWithoutALevelAndManyAtOnce) {
    RecordingTesselHost surface;
    RecordingCADctrl cad;
    App().Tessel = &surface;
    App().pCAD = &cad;
    App().strSurfaceFile = folder.root() + "/SURFACE1.TRI";
    App().ProjectSettings.ModelSettings.strModelFile = App().strSurfaceFile;
    WriteFile(App().strSurfaceFile, "model");
    const int marked = Raw("", {{"373839", "1.000,2.000,-999.000"}}), empty = Raw("", {{"373839", "4,5,"}}),
              level = Raw("", {{"373839", "7,8,9"}});
    int row = 0;
    for (int raw : {marked, empty, level}) {
        grids.gridFeat.AddItem("");
        grids.gridFeat.SetRowOutlineLevel(++row, 3);
        grids.gridFeat.SetTextMatrix(row, FieldOrder.FeatRaw, std::to_string(raw));
    }
    grids.Shots().UpdateXYZStatus(1);
    grids.Shots().UpdateXYZStatus(2);
    grids.Shots().UpdateXYZStatus(3);
    ASSERT_EQ(surface.pointSettings.size(), 3u);
    EXPECT_EQ(surface.pointSettings[0].value, "1.000,2.000,-10000.000");
    EXPECT_EQ(surface.pointSettings[1].value, "4.000,5.000,-10000.000");
    EXPECT_EQ(surface.pointSettings[2].value, "7,8,9");

    surface.pointSettings.clear();
    surface.pointSettingAnswer = 1;
    EXPECT_EQ(grids.Shots().PassPlacesToModel({marked, level, 99}), 2) << "the shots the model holds";
    EXPECT_EQ(surface.pointSettings.size(), 2u);
    EXPECT_EQ(surface.triangulations.size(), 1u);
    App().Tessel = nullptr;
    App().pCAD = nullptr;
}

// Many shots' places go to the model in one sending, each point row of a
// shot under the number dumped for it (the k-th row the k-th number, as one
// row sent alone finds it), and the model is triangulated again when any one
// place changed it, whichever it was; when none did, the view is redrawn.
TEST_F(ShotCoordinatesTest, ManyPlacesInOneSendingEachAnswerCounted) {
    RecordingTesselHost surface;
    RecordingCADctrl cad;
    App().Tessel = &surface;
    App().pCAD = &cad;
    App().strSurfaceFile = folder.root() + "/SURFACE1.TRI";
    WriteFile(App().strSurfaceFile, "model");
    const int both = Raw("", {{"373839", "1,1,1"}}), tree = Raw("", {{"373839", "2,2,2"}}),
              still = Raw("", {{"373839", "3,3,3"}});
    std::string reason;
    ASSERT_TRUE(ModelPointNumbers::Write(App().strSurfaceFile,
                                         {{201, both}, {202, both}, {203, tree}, {204, still}}, &reason))
        << reason;
    // The shot coded twice stands at the first and third point rows.
    int row = 0;
    for (int raw : {both, tree, both, still}) {
        grids.gridFeat.AddItem("");
        grids.gridFeat.SetRowOutlineLevel(++row, 3);
        grids.gridFeat.SetTextMatrix(row, FieldOrder.FeatRaw, std::to_string(raw));
    }
    for (int one = 1; one <= 3; ++one) grids.Shots().UpdateXYZStatus(one);
    std::vector<int> alone;
    for (const RecordingTesselHost::PointSetting& sent : surface.pointSettings) alone.push_back(sent.point);
    ASSERT_EQ(alone, (std::vector<int>{201, 203, 202}));

    struct Case {
        std::vector<std::int32_t> answers;
        std::size_t triangulations, redraws;
    };
    const Case cases[] = {
        {{1, 0, 0}, 1, 0}, // the first changed it, the last did not
        {{0, 0, 1}, 1, 0},
        {{0, -1, 0}, 1, 0}, // a point the model lost answers -1: not 0, so made again
        {{0, 0, 0}, 0, 1},
    };
    for (const Case& c : cases) {
        surface.pointSettings.clear();
        surface.triangulations.clear();
        surface.pointSettingBatches = 0;
        surface.pointSettingAnswers = c.answers;
        const int redrawn = cad.redraws;
        EXPECT_EQ(grids.Shots().PassPlacesToModel({both, tree}), 3) << "the point rows the model holds";
        EXPECT_EQ(surface.pointSettingBatches, 1);
        std::vector<int> sent;
        for (const RecordingTesselHost::PointSetting& setting : surface.pointSettings)
            sent.push_back(setting.point);
        EXPECT_EQ(sent, alone) << "each row under its own number, in row order";
        EXPECT_EQ(surface.triangulations.size(), c.triangulations)
            << c.answers[0] << c.answers[1] << c.answers[2];
        EXPECT_EQ(static_cast<std::size_t>(cad.redraws - redrawn), c.redraws);
    }
    App().Tessel = nullptr;
    App().pCAD = nullptr;
}

// The model knows each shot by the number the dump gave it, its feature row
// then; the rows move afterwards (a point placed above them), and an edit still
// passes the number of its own shot: never that of the shot now at its old row.
TEST_F(ShotCoordinatesTest, SurfaceModelNumbersFollowTheShotWhenRowsMove) {
    RecordingTesselHost surface;
    RecordingCADctrl cad;
    App().Tessel = &surface;
    App().pCAD = &cad;
    App().strSurfaceFile = folder.root() + "/SURFACE1.TRI";
    App().ProjectSettings.ModelSettings.strModelFile = App().strSurfaceFile;
    WriteFile(App().strSurfaceFile, "model");
    const int kerb = Raw("", {{"373839", "1,2,3"}}), tree = Raw("", {{"373839", "4,5,6"}}),
              both = Raw("", {{"373839", "7,8,9"}});
    auto point = [&](int row, int raw) {
        grids.gridFeat.AddItem("", row);
        grids.gridFeat.SetRowOutlineLevel(row, 3);
        grids.gridFeat.SetTextMatrix(row, FieldOrder.FeatRaw, std::to_string(raw));
        grids.gridFeat.SetTextMatrix(row, FieldOrder.FeatModel, "1");
    };
    for (int row = 1; row <= 4; ++row) point(row, row == 1 ? kerb : row == 2 ? tree : both);
    // The dump: the rows 1 to 4; the shot "both" is in two features.
    std::string reason;
    ASSERT_TRUE(
        ModelPointNumbers::Write(App().strSurfaceFile, {{1, kerb}, {2, tree}, {3, both}, {4, both}}, &reason))
        << reason;
    const int placed = Raw("", {{"373839", "10,11,12"}});
    point(1, placed); // rows 1 to 4 are now 2 to 5

    struct Case {
        const char* what;
        int row;
        int number; // the model's number passed; 0: none passed
    };
    const Case cases[] = {{"the placed point, not in the model", 1, 0},
                          {"the kerb, dumped as row 1", 2, 1},
                          {"the tree, dumped as row 2", 3, 2},
                          {"the first point of a shot in two features", 4, 3},
                          {"the second point of that shot", 5, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        surface.pointSettings.clear();
        EXPECT_EQ(grids.Shots().UpdateBXYStatus(c.row, 1), c.number != 0);
        grids.Shots().UpdateXYZStatus(c.row);
        ASSERT_EQ(surface.pointSettings.size(), c.number != 0 ? 2u : 0u);
        for (const auto& sent : surface.pointSettings) EXPECT_EQ(sent.point, c.number);
    }

    // A raw row deleted above the tree's shots: their rows move up, the model's
    // numbers follow them, and the deleted shot's number names none.
    ModelPointNumbers::FollowRawRows(App().strSurfaceFile, [tree](int raw) {
        return raw == tree ? 0 : raw > tree ? raw - 1 : raw;
    });
    grids.gridFeat.SetTextMatrix(5, FieldOrder.FeatRaw, std::to_string(both - 1));
    grids.gridFeat.SetTextMatrix(4, FieldOrder.FeatRaw, std::to_string(both - 1));
    grids.gridFeat.SetTextMatrix(3, FieldOrder.FeatRaw, "0"); // the tree's row went with its shot
    const ModelPointNumbers moved = ModelPointNumbers::Read(App().strSurfaceFile);
    EXPECT_EQ(moved.NumberOf(grids.gridFeat.VSFlexgrid(), 2), 1) << "the kerb, above: unmoved";
    EXPECT_EQ(moved.NumberOf(grids.gridFeat.VSFlexgrid(), 4), 3) << "the shot in two features, moved up";
    EXPECT_EQ(moved.NumberOf(grids.gridFeat.VSFlexgrid(), 5), 4);
    EXPECT_EQ(moved.NumberOf(grids.gridFeat.VSFlexgrid(), 3), -1);

    // A numbers file that is not whole names no shot; a model made before the
    // numbers were kept is addressed by the rows, as it was made.
    WriteFile(ModelPointNumbers::FileOf(App().strSurfaceFile), "VN5 Point Numbers\r\n1,2\r\n2,\r\n");
    surface.pointSettings.clear();
    EXPECT_FALSE(grids.Shots().UpdateBXYStatus(2, 1));
    std::remove(ModelPointNumbers::FileOf(App().strSurfaceFile).c_str());
    EXPECT_TRUE(grids.Shots().UpdateBXYStatus(2, 1));
    ASSERT_EQ(surface.pointSettings.size(), 1u);
    EXPECT_EQ(surface.pointSettings[0].point, 2);
    App().Tessel = nullptr;
    App().pCAD = nullptr;
}

// Every route that removes raw rows tells the model's numbers: the shots below
// move up with their numbers and the removed shot's number names none, so that
// a later edit of the third shot does not switch another in the model.
TEST_F(ShotCoordinatesTest, RoutesThatRemoveRawRowsTellTheModelsNumbers) {
    App().strSurfaceFile = folder.root() + "/SURFACE1.TRI";
    struct Route {
        const char* what;
        std::function<void()> removeTheSecond;
    };
    const Route routes[] = {
        {"qkeep, the others kept",
         [&] {
             EXPECT_EQ(survey::KeepSelectedShots(grids, {{-1, 1, {}}, {-1, 3, {}}}), 1);
         }},
        {"parallels made again, a string deleted whole, rail rows",
         [&] { grids.FeatureTree().RemoveRawRows({2}); }},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.what);
        grids.gridRAW.VSFlexgrid().SetRows(1);
        for (const char* xyz : {"1,2,3", "4,5,6", "7,8,9"}) Raw("", {{"373839", xyz}});
        std::string reason;
        ASSERT_TRUE(ModelPointNumbers::Write(App().strSurfaceFile, {{1, 1}, {2, 2}, {3, 3}}, &reason))
            << reason;
        route.removeTheSecond();
        ASSERT_EQ(XYZ(2), "7,8,9");
        EXPECT_EQ(vn::files::ReadWholeFile(ModelPointNumbers::FileOf(App().strSurfaceFile)),
                  "VN5 Point Numbers\r\n1,1\r\n3,2\r\n");
    }
}

// A disk too full for the numbers to follow the rows: the file names no shot
// afterwards (an edit switches no point of the model), never the rows of before,
// nor taken for a model made before numbers were kept (addressed by feature rows).
TEST_F(ShotCoordinatesTest, NumbersThatCannotFollowTheRowsNameNoShot) {
    App().strSurfaceFile = folder.root() + "/SURFACE1.TRI";
    for (const char* xyz : {"1,2,3", "4,5,6", "7,8,9"}) Raw("", {{"373839", xyz}});
    for (int row = 1; row <= 3; ++row) {
        grids.gridFeat.AddItem("");
        grids.gridFeat.SetRowOutlineLevel(row, 3);
        grids.gridFeat.SetTextMatrix(row, FieldOrder.FeatRaw, std::to_string(row));
    }
    std::string reason;
    ASSERT_TRUE(ModelPointNumbers::Write(App().strSurfaceFile, {{1, 1}, {2, 2}, {3, 3}}, &reason)) << reason;
    {
        FileSizeLimit full(8); // the numbers are some 30 bytes
        grids.FeatureTree().RemoveRawRows({1});
    }
    ASSERT_EQ(XYZ(1), "4,5,6");
    const ModelPointNumbers numbers = ModelPointNumbers::Read(App().strSurfaceFile);
    EXPECT_TRUE(numbers.Kept());
    for (int row = 1; row < grids.gridFeat.Rows(); ++row)
        EXPECT_EQ(numbers.NumberOf(grids.gridFeat.VSFlexgrid(), row), -1) << "feature row " << row;

    // Numbers put back with a snapshot of the rows, on a full disk: the same.
    ASSERT_TRUE(ModelPointNumbers::Write(App().strSurfaceFile, {{1, 1}, {2, 2}}, &reason)) << reason;
    {
        FileSizeLimit full(8);
        ModelPointNumbers::PutBack(App().strSurfaceFile, "VN5 Point Numbers\r\n1,2\r\n2,1\r\n");
    }
    const ModelPointNumbers putBack = ModelPointNumbers::Read(App().strSurfaceFile);
    EXPECT_TRUE(putBack.Kept()) << "never taken for a model made before numbers were kept";
    for (int row = 1; row < grids.gridFeat.Rows(); ++row)
        EXPECT_EQ(putBack.NumberOf(grids.gridFeat.VSFlexgrid(), row), -1) << "feature row " << row;
}

// The model's numbers are kept between edits and taken again from their file
// only when its identity does not prove it unchanged. With the file clock an
// hour on, every identity counts as settled, so the proof is what is judged: a
// rewrite in place of the same size, a file renamed over it and its deletion
// are each seen by the next edit.
TEST_F(ShotCoordinatesTest, KeptModelNumbersFollowEveryChangeOfASettledFile) {
    struct ClockAnHourOn {
        static std::int64_t Now() {
            return std::chrono::duration_cast<std::chrono::nanoseconds>(
                       (std::chrono::system_clock::now() + std::chrono::hours(1)).time_since_epoch())
                .count();
        }
        ClockAnHourOn() { vn::files::SetFileClock(Now); }
        ~ClockAnHourOn() { vn::files::SetFileClock(nullptr); }
    } clock;
    RecordingTesselHost surface;
    App().Tessel = &surface;
    App().strSurfaceFile = folder.root() + "/SURFACE1.TRI";
    App().ProjectSettings.ModelSettings.strModelFile = App().strSurfaceFile;
    WriteFile(App().strSurfaceFile, "model");
    for (int row = 1; row <= 3; ++row) {
        const int shot = Raw("", {{"373839", "1,2,3"}});
        grids.gridFeat.AddItem("");
        grids.gridFeat.SetRowOutlineLevel(row, 3);
        grids.gridFeat.SetTextMatrix(row, FieldOrder.FeatRaw, std::to_string(shot));
        grids.gridFeat.SetTextMatrix(row, FieldOrder.FeatModel, "1");
    }
    const std::string numbersFile = ModelPointNumbers::FileOf(App().strSurfaceFile);
    const std::string forward = "VN5 Point Numbers\r\n7,1\r\n8,2\r\n9,3\r\n";
    const std::string backward = "VN5 Point Numbers\r\n9,1\r\n8,2\r\n7,3\r\n";
    auto pointsSent =
        [&] { // the model's numbers of feature rows 1 to 3, each edit by a coordinator of its own
            std::vector<int> points;
            for (int row = 1; row <= 3; ++row) {
                surface.pointSettings.clear();
                EXPECT_TRUE(grids.Shots().UpdateBXYStatus(row, 1));
                points.push_back(surface.pointSettings.empty() ? 0 : surface.pointSettings.back().point);
            }
            return points;
        };

    WriteFile(numbersFile, forward);
    // Written long ago: the rewrite below, however soon, has other times.
    std::filesystem::last_write_time(numbersFile,
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(24));
    EXPECT_EQ(pointsSent(), (std::vector<int>{7, 8, 9}));
    EXPECT_EQ(pointsSent(), (std::vector<int>{7, 8, 9})) << "kept";

    struct Step {
        const char* what;
        std::function<void()> change;
        std::vector<int> points;
    };
    const Step steps[] = {
        {"rewritten in place, the same size",
         [&] {
             std::FILE* file = std::fopen(numbersFile.c_str(), "wb");
             ASSERT_NE(file, nullptr);
             std::fwrite(backward.data(), 1, backward.size(), file);
             std::fclose(file);
         },
         {9, 8, 7}},
        {"another file renamed over it",
         [&] {
             std::string reason;
             ASSERT_TRUE(ModelPointNumbers::Write(App().strSurfaceFile, {{7, 1}, {8, 2}, {9, 3}}, &reason))
                 << reason;
         },
         {7, 8, 9}},
        {"deleted: a model without numbers, addressed by feature rows",
         [&] { std::remove(numbersFile.c_str()); },
         {1, 2, 3}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_EQ(pointsSent(), step.points);
    }
    App().Tessel = nullptr;
}

// A point row names its shot by the Raw cell's leading whole number, as the
// point index and the model's numbers read it; a shot's place goes to the
// model's point of that same shot by every route, never the place of the shot
// another reading of the cell would name ("1.2e1" is shot 1, not 12).
TEST_F(ShotCoordinatesTest, AShotsPlaceGoesToItsOwnModelPointWhateverTheRawCellsForm) {
    RecordingTesselHost surface;
    RecordingCADctrl cad;
    App().Tessel = &surface;
    App().pCAD = &cad;
    App().strSurfaceFile = folder.root() + "/SURFACE1.TRI";
    App().ProjectSettings.ModelSettings.strModelFile = App().strSurfaceFile;
    WriteFile(App().strSurfaceFile, "model");
    std::vector<ModelPointNumbers::Dumped> dumped;
    for (int k = 1; k <= 12; ++k) {
        const std::string at = std::to_string(k);
        ASSERT_EQ(Raw("", {{"373839", at + "," + at + "," + at}}), k);
        dumped.push_back({100 + k, k});
    }
    std::string reason;
    ASSERT_TRUE(ModelPointNumbers::Write(App().strSurfaceFile, dumped, &reason)) << reason;
    grids.gridFeat.AddItem("");
    grids.gridFeat.SetRowOutlineLevel(1, 3);

    struct Route {
        const char* what;
        std::function<void()> send;
    };
    const Route routes[] = {
        {"the feature row", [&] { grids.Shots().UpdateXYZStatus(1); }},
        {"by raw row, 1 and 12",
         [&] {
             grids.Shots().UpdateXYZStatusByRaw(1);
             grids.Shots().UpdateXYZStatusByRaw(12);
         }},
        {"the places of 1 and 12 at once",
         [&] {
             grids.Shots().PassPlacesToModel({1, 12});
         }},
    };
    struct Case {
        const char* cell;
        int shot; // 0: the cell names no shot, nothing is sent
    };
    const Case cases[] = {{"12", 12}, {" 12", 12}, {"12.0", 12}, {"1.2e1", 1}, {"+12", 0}};
    for (const Case& c : cases) {
        grids.gridFeat.SetTextMatrix(1, FieldOrder.FeatRaw, c.cell);
        const std::vector<int> indexed = survey::FeaturePointIndex::Of(grids.gridFeat, grids.gridRAW)
                                             .PointRowsOfRaw(grids.gridFeat, grids.gridRAW, c.shot);
        EXPECT_EQ(indexed, c.shot ? std::vector<int>{1} : std::vector<int>{})
            << c.cell << ": the point index";
        for (const Route& route : routes) {
            SCOPED_TRACE(std::string(c.cell) + ", " + route.what);
            surface.pointSettings.clear();
            route.send();
            if (c.shot == 0) {
                EXPECT_TRUE(surface.pointSettings.empty());
                continue;
            }
            ASSERT_EQ(surface.pointSettings.size(), 1u);
            const std::string at = std::to_string(c.shot);
            EXPECT_EQ(surface.pointSettings[0].point, 100 + c.shot);
            EXPECT_EQ(surface.pointSettings[0].value, at + "," + at + "," + at);
        }
    }
    App().Tessel = nullptr;
    App().pCAD = nullptr;
}

} // namespace
} // namespace vn::test
