// The project check names each kind of fault planted in the day's project: a
// vertex left at a shot's old place, a shot out of the model or erased still a
// vertex, a drawn point lost, an erased point still drawn, a depends row
// naming an entity that is gone, a selection the program made limiting an
// export, and a level written as -999 or 0 for a shot without one. The day's
// project as opened has none of them.
#include "ProjectCheck.h"
#include "UsersSelection.h"
#include "Walker.h"
#include "core/VbNumber.h"
#include "shell/tests/ShellFixture.h"
#include "shell/undo/CommandUndo.h"
#include "survey/frmGrids.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <set>

namespace {

using namespace vn::walks;

// Returns a reference into state.points, so a plant written through it changes the state the check
// will read. The first point with the id wins, and an unknown id throws rather than giving back a
// dummy, so a test can't go on with a plant that changed nothing. The reference lasts only while
// the points vector is not resized.
SurveyPoint& PointOf(ProjectState& state, const std::string& id) {
    for (SurveyPoint& point : state.points)
        if (point.id == id) return point;
    throw std::runtime_error("no point " + id);
}

// One problem holding the text is enough, and other problems are ignored. A single plant may upset
// several parts of the check at once, so the tests ask whether the expected one is among them
// rather than comparing the whole list.
bool Names(const std::vector<std::string>& problems, const std::string& text) {
    for (const std::string& problem : problems)
        if (problem.find(text) != std::string::npos) return true;
    return false;
}

class ProjectCheckTest : public testing::Test {
protected:
    // One walker serves the whole suite. The tests stay independent because SetUp opens the
    // starting project again before each of them.
    static void SetUpTestSuite() { walker_ = std::make_unique<Walker>(); }
    static void TearDownTestSuite() { walker_.reset(); }
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test reads a project
        // that did not open. Comparing with the empty string also puts the start error itself into
        // the failure message.
        ASSERT_EQ(walker_->StartError(), "");
        ASSERT_TRUE(walker_->OpenStart());
    }
    Walker& walker() { return *walker_; }
    // Binary mode keeps the line ends exactly as the caller gives them. The stream is a temporary
    // that closes at the end of its statement, so the file is complete before its path is
    // returned. Writing the same name again replaces the earlier file.
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = walker().Folder() + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

private:
    static std::unique_ptr<Walker> walker_;
};

std::unique_ptr<Walker> ProjectCheckTest::walker_;

TEST_F(ProjectCheckTest, TheDaysProjectAsOpenedIsConsistent) {
    // The scope's empty selection means that every live point must be written, and its true asks
    // for the DXF as well. That export empties the undo list, which does no harm here because
    // nothing follows it in this test.
    const ProjectState state = ReadProject(walker().Program());
    EXPECT_EQ(CheckProject(walker().Program(), state, walker().Expected(),
                           CheckScope{{}, true, walker().Folder(), {}}),
              std::vector<std::string>{});
}

// The first breakline segment of the model: two live shots flagged as
// breakline, one after the other along their string.
std::pair<const SurveyPoint*, const SurveyPoint*> FirstBreaklineSegment(const ProjectState& state) {
    // The bound is written i + 1 < size because size() - 1 would wrap round to a huge number for
    // an empty list. With no points or one point the loop doesn't run and the pair of nulls is
    // returned.
    for (std::size_t i = 0; i + 1 < state.points.size(); ++i) {
        const SurveyPoint &a = state.points[i], &b = state.points[i + 1];
        // Both points must be live, carry model flag 2 and share a string row; being neighbours in
        // the list alone would also join the end of one string to the start of the next. The
        // pointers returned point into the caller's state, so they hold only while its points stay
        // put.
        if (a.model == 2 && b.model == 2 && a.live && b.live && a.stringRow == b.stringRow && !a.pointFeature)
            return {&a, &b};
    }
    return {nullptr, nullptr};
}

// Puts the smaller place first, so that a segment has one key whichever way its string runs. The
// plants erase by this key: given the other way round it would match nothing, and the state would
// stay sound.
std::pair<Place, Place> EdgeOf(const Place& a, const Place& b) {
    return a < b ? std::pair{a, b} : std::pair{b, a};
}

// Faults planted in the project as read: the check names each.
TEST_F(ProjectCheckTest, NamesEachFaultPlantedInTheState) {
    // Kept unchanged as the source of every copy below. The segment's two pointers refer to its
    // points, so changing the list here would also spoil the expected texts.
    ProjectState day = ReadProject(walker().Program());
    // The state must pass before anything is planted, otherwise a problem found later could not be
    // put down to its plant.
    ASSERT_EQ(CheckState(day, walker().Expected()), std::vector<std::string>{});
    // Taken before any plant moves the shot, so the expected messages can quote the place its
    // vertex still has.
    const std::string tree = PointOf(day, "1039").place().Text();
    const auto [brk1, brk2] = FirstBreaklineSegment(day);
    ASSERT_NE(brk1, nullptr) << "the day's project has a breakline";
    const std::pair<Place, Place> segment = EdgeOf(brk1->place(), brk2->place());
    // The plant changes a copy of the state, named is the part of a problem that must then appear,
    // and fault serves the failure message alone. Named is a string because several texts are put
    // together from places and ids read at run time.
    struct Plant {
        const char* fault;
        std::function<void(ProjectState&)> plant;
        std::string named;
    };
    // Each plant changes one side of a pair that should agree, such as the survey point but not
    // its vertex, or the entity but not its depends row. Changing both sides alike would leave
    // nothing for the check to find.
    const Plant plants[] = {
        {"a shot moved without its vertex", [](ProjectState& s) { PointOf(s, "1039").x += 2.0; },
         "surface: the model has a vertex at " + tree +
             " that is no live shot of the model (no shot is there now)"},
        {"a shot taken out of the model still a vertex",
         [](ProjectState& s) { PointOf(s, "1039").model = 0; }, "(TREE 1039 out of the model)"},
        {"a shot without a level a vertex", [](ProjectState& s) { PointOf(s, "1039").hasLevel = false; },
         "(TREE 1039 without a level)"},
        {"a vertex at the level -999",
         [](ProjectState& s) {
             // Places are in whole millimetres, so -999000 is the level -999.000. The vertex is
             // erased and put in again because an element of a set can't be changed in place. The
             // survey point keeps its level, which is why the message can still name 1039 at its
             // own place.
             Place vertex = PointOf(s, "1039").place();
             s.surface.vertices.erase(vertex);
             vertex.z = -999000;
             s.surface.vertices.insert(vertex);
         },
         ",-999.000 that is no live shot of the model (TREE 1039 at " + tree + ")"},
        {"an erased shot a vertex and still drawn", [](ProjectState& s) { PointOf(s, "1052").live = false; },
         "drawing: GS 1052 is erased but still drawn"},
        {"a drawn point lost", [](ProjectState& s) { s.entities.erase(PointOf(s, "1039").handle); },
         "drawing: TREE 1039 is not drawn"},
        {"a symbol lost",
         [](ProjectState& s) {
             // Erases the entities that the depends table ties to the point, but neither the
             // point's own entity nor the table rows. The point is therefore still drawn, and what
             // it lacks is the symbol.
             for (const auto& row : s.depends)
                 if (row.point == PointOf(s, "1039").handle) s.entities.erase(row.entity);
         },
         "drawing: TREE 1039 is drawn without its symbol"},
        {"a depends row naming an entity gone",
         [](ProjectState& s) { s.entities.erase(PointOf(s, "1001").stringHandle); },
         "which is not in the drawing"},
        {"a point drawn on another layer",
         [](ProjectState& s) { s.entities[PointOf(s, "1039").handle].layer = "GS"; },
         "drawing: TREE 1039 is drawn on layer GS, not on its feature's layer POINTS"},
        {"a string not through its point", [](ProjectState& s) { PointOf(s, "1003").y += 1.0; },
         "drawing: the KB string of 1003 does not run through its place"},
        {"a model point no triangle uses",
         [](ProjectState& s) {
             // The vertex goes but the model's point record stays, so the model still counts a
             // point that no triangle reaches.
             const Place vertex = PointOf(s, "1039").place();
             s.surface.vertices.erase(vertex);
         },
         "surface: TREE 1039 at " + tree + " is a point of the model but a vertex of no triangle"},
        {"a breakline segment no edge of the model",
         [segment](ProjectState& s) { s.surface.edges.erase(segment); },
         "surface: the breakline segment " + brk1->feature + " " + brk1->id + " - " + brk2->id},
        {"an erased breakline point's neighbours no edge",
         [id = brk2->id](ProjectState& s) { PointOf(s, id).live = false; }, "is no edge of the model"},
        // A station out of the model left at its old place in it (the model's
        // summary, its extents, counts it).
        {"a station the model holds at its old place",
         [](ProjectState& s) {
             // The model number picks the station's record, and a negative one would pick none.
             // The assertion leaves this lambda only, not the test, so the plant's own expectation
             // below still runs.
             const int number = PointOf(s, "S2").modelNumber;
             ASSERT_GE(number, 0) << "the model holds the station S2";
             // Lowers the record by 1000 millimetres, one metre, while the station itself stays
             // where it is.
             s.surface.records[number].z -= 1000;
         },
         "surface: the model holds STATION S2 at "},
    };
    for (const Plant& plant : plants) {
        // A fresh copy for each plant keeps the faults from adding up. The result is tested with
        // EXPECT, so one plant that isn't named doesn't hide the rest.
        ProjectState state = day;
        plant.plant(state);
        const std::vector<std::string> problems = CheckState(state, walker().Expected());
        EXPECT_TRUE(Names(problems, plant.named))
            << plant.fault << ": not named; the check said " << testing::PrintToString(problems);
    }
    // A breakline segment through a crossing the model's report names is no fault.
    ProjectState crossed = day;
    // The same erasure was a fault among the plants above; here only the line added to the report
    // makes the difference.
    crossed.surface.edges.erase(segment);
    char crossing[96];
    // The crossing is set at the middle of the segment. Dividing the sum by 2000 halves it and
    // turns millimetres into metres at once: 5000000 and 5010000 give 5005.000.
    std::snprintf(crossing, sizeof crossing, "crossing %.3f %.3f at levels 1.000 and 2.000\n",
                  (segment.first.x + segment.second.x) / 2000.0,
                  (segment.first.y + segment.second.y) / 2000.0);
    crossed.surface.report += crossing;
    EXPECT_EQ(CheckState(crossed, walker().Expected()), std::vector<std::string>{});
}

// The volume the model's report gives against that of its own triangles, and
// the 3D view's triangles against those the plan shows.
TEST_F(ProjectCheckTest, NamesAVolumeOffTheTrianglesAndASurfaceMissingIn3D) {
    ProjectState state = ReadProject(walker().Program());
    ASSERT_TRUE(state.surface.exists);
    const ModelVolume volume = VolumeOf(state.surface, 43.5);
    // Makes sure there is a real volume to compare, as a model with next to none at this datum
    // would prove little.
    ASSERT_GT(volume.above + volume.below, 100.0);
    // The report rounds to whole cubic metres, so even a sound one may differ from the computed
    // volume by up to half a metre: 1234.4 is written 1234. The check has to accept that and still
    // name the 5 cubic metres added below, which would read 1239.
    auto report = [](double above, double below) {
        char text[160];
        std::snprintf(text, sizeof text, "Below Volume: %.0fm3\nAbove Volume: %.0fm3\nTotal Volume: %.0fm3\n",
                      below, above, above - below);
        return std::string(text);
    };
    EXPECT_EQ(CheckVolumes(volume, report(volume.above, volume.below), 43.5), std::vector<std::string>{});
    EXPECT_TRUE(Names(CheckVolumes(volume, report(volume.above + 5, volume.below), 43.5),
                      "volume: above the datum 43.500 the report gives"));
    // A report without figures has to be a problem in itself, not pass as a volume of zero or as
    // nothing to compare.
    EXPECT_TRUE(Names(CheckVolumes(volume, "no volume here", 43.5), "the report gives no volume"));

    EXPECT_TRUE(Names(CheckSurfaceIn3D(state), "triangles the plan shows are not drawn"))
        << "the plan drawing alone holds no triangle entities";
    // Draws each shown face as one entity with the handles F1, F2 and so on. The complete set
    // passes, and erasing F1 then leaves exactly one triangle undrawn, the 1 in the last message.
    int handle = 0;
    for (const auto& face : state.surface.shownFaces)
        state.entities["F" + std::to_string(++handle)] = DrawnEntity{"F", "VD3DFACE", "SURFACE3D", "", face};
    EXPECT_EQ(CheckSurfaceIn3D(state), std::vector<std::string>{});
    state.entities.erase("F1");
    EXPECT_TRUE(Names(CheckSurfaceIn3D(state), "3D view: 1 of the"));
}

// Files as a faulty export would write them: the check names each fault.
TEST_F(ProjectCheckTest, NamesEachFaultOfAnExportedFile) {
    ProjectState state = ReadProject(walker().Program());
    // The state is changed after reading and the files below are written by hand, so the program's
    // own exports play no part. One point is now erased and another has no level, as several of
    // the planted lines need.
    PointOf(state, "1052").live = false;
    SurveyPoint& noLevel = PointOf(state, "1050");
    noLevel.hasLevel = false;
    // Cuts the place's text at its last comma, leaving the plan position:
    // "5026.591,8008.491,-999.000" becomes "5026.591,8008.491". A line can then be given any
    // level, or an empty one.
    auto plan = [&](const char* id) {
        const std::string place = PointOf(state, id).place().Text();
        return place.substr(0, place.rfind(','));
    };
    const std::string tree = plan("1039");
    // What follows the plan position in the same text; the 1 added steps over the comma between
    // them.
    const std::string level = PointOf(state, "1039").place().Text().substr(tree.size() + 1);
    struct Plant {
        const char* fault;
        std::string line;
        const char* named;
    };
    // Each line is sound but for one field, or names a point whose state forbids that line. The
    // level 0.000 is a fault for 1050 because that point has no level at all.
    const Plant plants[] = {
        {"a level written -999", "1039," + tree + ",-999.000,TREE", "with the level -999"},
        {"a missing level written 0", "1050," + plan("1050") + ",0.000,GS",
         "which has no level, with the level 0.000"},
        {"a missing level written -999", "1050," + plan("1050") + ",-999.000,GS", "with the level -999"},
        {"an erased shot written", "1052," + plan("1052") + ",42.421,GS", "an erased point"},
        {"a point at another place", "1039,5056.000,8036.000," + level + ",TREE",
         "which is no live point there"},
        {"a wrong level", "1039," + tree + ",44.800,TREE", "its level is"},
    };
    for (const Plant& plant : plants) {
        const std::string path = Write("planted.xyz", plant.line + "\r\n");
        // The false says that the file need not hold the whole survey. With true, every one-line
        // file would also be reported for the live points it leaves out.
        EXPECT_TRUE(Names(CheckCoordinateFile("coordinate export", path, state, false), plant.named))
            << plant.fault << ": not named";
    }
    // The two commas in a row in the second line are the right way to write a missing level: the
    // field is there but empty.
    const std::string sound =
        Write("sound.xyz", "1039," + tree + "," + level + ",TREE\r\n1050," + plan("1050") + ",,GS\r\n");
    EXPECT_EQ(CheckCoordinateFile("coordinate export", sound, state, false), std::vector<std::string>{});
    // The very file that has just passed now fails, because each live point is asked for and it
    // holds two.
    EXPECT_TRUE(
        Names(CheckCoordinateFile("coordinate export", sound, state, true), "live points not written"))
        << "a file of some points, with no selection made by the user";
}

// A DXF written by hand from the model's shown triangles, then with one fault
// planted each time: the check names each, and finds the sound file sound.
TEST_F(ProjectCheckTest, NamesEachFaultOfADrawingExport) {
    ProjectState state = ReadProject(walker().Program());
    ASSERT_TRUE(state.surface.exists);
    // The faces are compared only with models that are shown, so the state is made to show its
    // surface whatever the project had switched on.
    state.trianglesShown = true;
    state.shownModels = {state.surface.file};
    const std::set<std::vector<Place>> triangles = ReadSurfaceModel(state.surface.file).shownFaces;
    // The code below takes the first triangle and steps past it, which needs a set that isn't
    // empty.
    ASSERT_GT(triangles.size(), 10u);
    auto number = [](long long mm) {
        char text[32];
        std::snprintf(text, sizeof text, "%.3f", mm / 1000.0);
        return std::string(text);
    };
    auto face = [&](const std::vector<Place>& corners) {
        std::string text = "0\n3DFACE\n8\nSURFACE\n";
        for (int i = 0; i < 4; ++i) {
            // A 3DFACE has four corners and a triangle three, so the last corner is repeated: for
            // i = 3 the index is held at 2.
            const Place& c = corners[std::min<std::size_t>(static_cast<std::size_t>(i), corners.size() - 1)];
            // The group codes of a corner go up with its number: the first has 10, 20 and 30 for
            // x, y and z, the fourth 13, 23 and 33.
            for (auto [code, value] : {std::pair{10, c.x}, {20, c.y}, {30, c.z}})
                text += std::to_string(code + i) + "\n" + number(value) + "\n";
        }
        return text;
    };
    auto dxf = [&](const std::string& entities) {
        return Write("planted.dxf", "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n");
    };
    std::string all;
    for (const auto& corners : triangles) all += face(corners);
    ASSERT_EQ(CheckDxfFile(dxf(all), state, true), std::vector<std::string>{}) << "the sound file";

    std::string oneLess;
    // Starts at the second triangle, so the file lacks exactly one face.
    for (auto at = std::next(triangles.begin()); at != triangles.end(); ++at) oneLess += face(*at);
    // In millimetres, so the face built on it lies about a metre or two from the origin, away from
    // the survey.
    const Place far{1000, 2000, 3000};
    struct Plant {
        const char* fault;
        std::string entities;
        const char* named;
    } plants[] = {
        {"a triangle missing", oneLess, "(1 missing, 0 of no triangle"},
        {"a face of no triangle", all + face({far, Place{1500, 2000, 3000}, Place{1000, 2500, 3000}}),
         "(0 missing, 1 of no triangle"},
        {"a triangle's corner at another level",
         oneLess + face({Place{triangles.begin()->at(0).x, triangles.begin()->at(0).y, 0},
                         triangles.begin()->at(1), triangles.begin()->at(2)}),
         "(1 missing, 1 of no triangle"},
        {"a point at -999", all + "0\nPOINT\n8\nGS\n10\n5026.591\n20\n8008.491\n30\n-999.0\n",
         "a point at 5026.591,8008.491,-999.000 with the level -999"},
        {"a label -999.000",
         all + "0\nTEXT\n8\nGS-LEVELS\n10\n5026.591\n20\n8008.491\n30\n0.0\n40\n0.5\n1\n-999.000\n",
         "a label \"-999.000\" on layer GS-LEVELS"},
    };
    for (const Plant& plant : plants) {
        const std::vector<std::string> problems = CheckDxfFile(dxf(plant.entities), state, true);
        EXPECT_TRUE(Names(problems, plant.named))
            << plant.fault << ": not named; the check said " << testing::PrintToString(problems);
    }
    // The file that lacked a triangle above passes once the faces aren't asked for.
    EXPECT_EQ(CheckDxfFile(dxf(oneLess), state, false), std::vector<std::string>{})
        << "the triangles are not asked for";
}

// A selection the program made (rows left selected by a command, not by a
// selection command) limits the exports: the check names the points left out.
TEST_F(ProjectCheckTest, NamesAnExportLimitedByASelectionTheUserDidNotMake) {
    frmGrids& grids = walker().Program().program->Grids();
    int selected = 0;
    for (int row = 1; row < grids.gridFeat.Rows() && selected < 3; ++row)
        if (grids.gridFeat.RowOutlineLevel(row) == 3) {
            // The point is selected in both grids. Column 2 of the feature grid holds its row in
            // the raw grid as text, which Val turns into a number.
            grids.gridFeat.SetIsSelected(row, true), ++selected;
            grids.gridRAW.SetIsSelected(static_cast<int>(vb::Val(grids.gridFeat.TextMatrix(row, 2))), true);
        }
    const ProjectState state = ReadProject(walker().Program());
    // Confirms that the rows marked in the grids are what the state reads as the selection; the
    // counts below depend on there being three.
    ASSERT_EQ(state.selected.size(), 3u);
    // The empty selection in the scope says the user chose nothing, so all the live points are
    // due. The exports write the three selected ones and leave out 66 of 69.
    const std::vector<std::string> problems = CheckProject(walker().Program(), state, walker().Expected(),
                                                           CheckScope{{}, false, walker().Folder(), {}});
    EXPECT_TRUE(Names(problems, "coordinate export: 66 live points not written"))
        << testing::PrintToString(problems);
    EXPECT_TRUE(Names(problems, "setting-out export: 66 live points not written"));
    EXPECT_EQ(CheckProject(walker().Program(), state, walker().Expected(),
                           CheckScope{state.selected, false, walker().Folder(), {}}),
              std::vector<std::string>{})
        << "with the user's own selection the exports write it";
    // Another selection of the user's (one point else): the exports name both differences.
    std::set<int> another = state.selected;
    // Swaps one row for that of 1039, so the selection still has three. The program's own
    // selection is unchanged, so the exports write one point too many, the row taken out, and
    // leave out one, 1039.
    another.erase(another.begin());
    // The cast is there because PointOf takes a state it may change; here the point is only read.
    another.insert(PointOf(const_cast<ProjectState&>(state), "1039").rawRow);
    const std::vector<std::string> other = CheckProject(walker().Program(), state, walker().Expected(),
                                                        CheckScope{another, false, walker().Folder(), {}});
    EXPECT_TRUE(Names(other, "coordinate export: writes 1 points the user's selection of 3 does not hold"))
        << testing::PrintToString(other);
    EXPECT_TRUE(Names(other, "coordinate export: 1 points of the user's selection not written (1039)"));
}

// A data undo that put a grid row's selection back (the find after a text,
// taken back with the text, left selected in the raw grid): the walker's
// model of the user's selection and the exports name it; the sound undo,
// which gives back the window's selection alone, passes.
TEST_F(ProjectCheckTest, NamesASelectionADataUndoPutBack) {
    vn::test::StartedProgram& program = walker().Program();
    frmGrids& grids = program.program->Grids();
    UsersSelection users(ReadProject(program).selected);
    // Before has to see the undo list as it stands ahead of the command, and After the list and
    // the selection that the command leaves. The last argument says whether the command is one by
    // which the user selects.
    const auto run = [&](const std::string& line, const std::vector<std::string>& answers,
                         const std::vector<Pick>& picks, bool selects) {
        users.Before(program.alpha().Undo());
        const bool ran = walker().Run(Step{line, answers, picks});
        return users.After(line, ran, selects, ReadProject(program).selected, program.alpha().Undo());
    };
    ASSERT_EQ(run("select JUSTWINDOW 5000,8000,-1000,5040,8030,1000", {}, {}, true),
              std::vector<std::string>{});
    const std::set<int> window = users.Selection();
    // With fewer than two points the exports would write the whole survey, and the selection would
    // not be tested.
    ASSERT_GE(window.size(), 2u);
    // The text is the data command that the undo takes back. The find after it replaces the
    // window's selection with one row, so the undo has an older selection to return to.
    ASSERT_EQ(run("text", {"HELLO"}, {{5130, 8010, 0, false}}, false), std::vector<std::string>{});
    ASSERT_EQ(run("find 1040", {}, {}, true), std::vector<std::string>{});
    ASSERT_EQ(users.Selection().size(), 1u);
    // The undo is run step by step rather than through run, because its outcome is judged twice,
    // once as it is and once with the plant.
    users.Before(program.alpha().Undo());
    ASSERT_TRUE(walker().Run(Step{"undo", {}, {}}));
    const ProjectState sound = ReadProject(program);
    EXPECT_EQ(sound.selected, window) << "the undo gives back the selection before the text";
    // Copied after Before and ahead of After, so that both copies judge the same undo from the
    // same starting point.
    UsersSelection planted = users;
    EXPECT_EQ(users.After("undo", true, false, sound.selected, program.alpha().Undo()),
              std::vector<std::string>{});
    EXPECT_EQ(CheckProject(program, sound, walker().Expected(),
                           CheckScope{users.Selection(), false, walker().Folder(), {}}),
              std::vector<std::string>{});

    // The plant: the find's row selected again, as a data undo replaying the rows' marks did.
    for (int row = 1; row < grids.gridRAW.Rows(); ++row)
        if (grids.gridRAW.TextMatrix(row, grids.gridRAW.Columns().Index("5")) == "1040")
            grids.gridRAW.SetIsSelected(row, true);
    // Read again because the earlier state was taken before the row was marked. The selection now
    // holds the window's points and 1040, which is the one point too many in the export.
    const ProjectState faulty = ReadProject(program);
    EXPECT_TRUE(Names(planted.After("undo", true, false, faulty.selected, program.alpha().Undo()),
                      "selection: after \"undo\" the program selects"));
    EXPECT_TRUE(Names(CheckProject(program, faulty, walker().Expected(),
                                   CheckScope{planted.Selection(), false, walker().Folder(), {}}),
                      "coordinate export: writes 1 points the user's selection of"));
}

} // namespace
