// The subsystems' keywords as the program registers them: every keyword a
// subsystem has a handler for is reachable (never "not available yet"), the
// unbuilt ones are what `VN51 --list-unbuilt` prints, and each group of
// commands does its work from a script over a small fixture.
#include "ShellFixture.h"
#include "cad/CadCommands.h"
#include "cad/ui/CADctrlWidget.h"
#include "cad/ui/InteractiveCommands.h"
#include "compute/ComputationsRun.h"
#include "core/CommandTable.h"
#include "core/ProjectArchive.h"
#include "core/QivAngles.h"
#include "core/QivGeometry.h"
#include "core/VbNumber.h"
#include "exchange/SceneCommands.h"
#include "platform/cadengine/ViewTransform.h"
#include "shell/CompositionRoot.h"
#include "shell/LibraryFiles.h"
#include "shell/ReservedCommands.h"
#include "shell/SurfaceControlHost.h"
#include "survey/SurveyCommands.h"
#include "survey/frmGrids.h"
#include "tessel/Tessel.h"
#include "testsupport/HeadlessRun.h"
#include "tools/elevation/ElevationCommands.h"
#include "tools/sections/SectionCommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

namespace {

using vn::test::ProgramRun;
using vn::test::StartedProgram;
using vn::test::TempAppFolder;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line.back() == '\r')
            line.pop_back(), lines.push_back(line);
        else
            lines.push_back(line);
    return lines;
}

// What each subsystem registers, on a table of its own: every subsystem's
// Register...Commands belongs here too, so that one the composition root does
// not call is caught.
vn::CommandKeywordTable SubsystemKeywords(VN51Program& program) {
    vn::CommandKeywordTable table;
    survey::RegisterSurveyCommands(table, program.Grids());
    cad::RegisterCadCommands(table, program.CAD());
    cad::RegisterInteractiveCommands(table, program.CAD());
    vn::sections::RegisterSectionCommands(table, program.CAD());
    vn::exchange::RegisterSceneCommands(table, program.CAD(),
                                        vn::exchange::SceneSourcesFor(program.Library(), {}));
    vn::elevation::RegisterElevationCommands(table, program.CAD(), program.Grids(), {});
    return table;
}

TEST(SubsystemCommands, EveryHandledKeywordIsReachableWithItsRowsUndoClass) {
    StartedProgram p;
    ASSERT_TRUE(p.started);
    const vn::CommandKeywordTable& program = p.alpha().Keywords();
    const vn::CommandKeywordTable subsystems = SubsystemKeywords(*p.program);
    ASSERT_FALSE(subsystems.Keywords().empty());
    for (const std::string& keyword : subsystems.Keywords()) {
        const vn::CommandEntry* entry = program.Find(keyword);
        ASSERT_NE(entry, nullptr) << keyword;
        EXPECT_FALSE(entry->reserved) << keyword << " has a handler but answers \"not available yet\"";
    }
    // A keyword of the vocabulary has the undo class its row gives it.
    const std::vector<std::string> vocabulary = vn::shell::CommandKeywords();
    for (const std::string& keyword : vocabulary) {
        const vn::CommandEntry* entry = program.Find(keyword);
        if (!entry->reserved) {
            EXPECT_EQ(entry->undo, vn::UndoClassOf(keyword)) << keyword;
        }
    }
}

TEST(SubsystemCommands, ListUnbuiltPrintsTheReservedKeywordsAndNoHandledOne) {
    StartedProgram p;
    const std::vector<std::string> unbuilt = vn::shell::UnbuiltKeywords(p.alpha().Keywords());
    const ProgramRun run = vn::test::RunProgram(p.folder, "--list-unbuilt");
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(Lines(run.output), unbuilt);
    for (const char* built : {"select", "comps", "trav", "importstn", "go3dview", "pastee", "tbrefresh",
                              "toolfulltri", "vrml", "toolelevationfly"})
        EXPECT_EQ(std::find(unbuilt.begin(), unbuilt.end(), built), unbuilt.end()) << built;
}

// ---- survey: station files in and out, the self-test ----

class ScenarioTest : public testing::Test {
protected:
    void SetUp() override { vn::test::WriteMasterLibrarySettings(folder); }
    // Copies a fixture of testdata/shell into the folder's root.
    void Fixture(const std::string& name) {
        folder.write(name, TempAppFolder::read(vn::test::TestDataPath("shell/" + name)));
    }
    TempAppFolder folder;
};

TEST_F(ScenarioTest, StationsGoInAndOutAndTheSelfTestPasses) {
    Fixture("Stations.stn");
    const ProgramRun run = vn::test::RunScenario(folder, "shell/survey");
    EXPECT_EQ(run.status, 0) << run.output << run.errors;
    // The stations read into the raw grid come out whole, with the station code.
    EXPECT_EQ(TempAppFolder::read(folder.root() + "/Out.stn"),
              "A,1000.000,2000.000,50.000,STN\r\nB,1300.000,2050.000,52.000,STN\r\n");
    EXPECT_NE(run.output.find("Field code self-test passed: 176 cases"), std::string::npos) << run.output;
    for (const char* told : {"Stations imported from Stations.stn: 2 (2 new, 0 already in the survey)",
                             "Stations exported to Out.stn: 2"})
        EXPECT_NE(run.output.find(told), std::string::npos) << told << "\n" << run.output;
}

// A station file command that read or wrote no file fails, saying why.
TEST_F(ScenarioTest, StationCommandsThatDoNothingFailSayingWhy) {
    const ProgramRun run = vn::test::RunScenario(folder, "shell/stations-refused");
    EXPECT_EQ(run.status, 1) << run.output << run.errors;
    for (const char* told : {"exportstn failed: the project has no stations: no stations exported",
                             "importstn failed: no file chosen: no stations imported"})
        EXPECT_NE(run.output.find(told), std::string::npos) << told << "\n" << run.output;
}

// ---- the drawing's selection and clipboard ----

TEST_F(ScenarioTest, OneLineSelectedCopiedAndPastedAtThePick) {
    Fixture("TwoLines.dxf");
    const ProgramRun run = vn::test::RunScenario(folder, "shell/clipboard");
    EXPECT_EQ(run.status, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("1 entities selected"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("3 entities selected"), std::string::npos) << "pasted exploded: a line more";
    // The pasted line is the copied one (1,1)-(4,5) moved by the pick (100,200).
    std::string dxf = TempAppFolder::read(folder.root() + "/Pasted.dxf");
    dxf.erase(std::remove(dxf.begin(), dxf.end(), '\r'), dxf.end());
    EXPECT_NE(dxf.find(" 10\n101.0\n 20\n201.0\n 30\n0.0\n 11\n104.0\n 21\n205.0\n"), std::string::npos);
}

// A drawing exported as DGN, opened from it and merged from it: the two
// lines of the DXF come back twice, where they were.
TEST_F(ScenarioTest, DrawingGoesThroughDgnAndBack) {
    Fixture("TwoLines.dxf");
    const ProgramRun run = vn::test::RunScenario(folder, "shell/dgn");
    EXPECT_EQ(run.status, 0) << run.output << run.errors;
    std::string dxf = TempAppFolder::read(folder.root() + "/Back.dxf");
    dxf.erase(std::remove(dxf.begin(), dxf.end(), '\r'), dxf.end());
    size_t lines = 0;
    for (size_t at = dxf.find("\nLINE\n"); at != std::string::npos; at = dxf.find("\nLINE\n", at + 1))
        ++lines;
    EXPECT_EQ(lines, 4u) << run.output;
    EXPECT_NE(dxf.find(" 10\n1.0\n 20\n1.0\n"), std::string::npos) << "the line (1,1)-(4,5) kept its place";
}

// ---- the drawing's 3D modes ----

TEST(SubsystemCommands, ViewModesFollowTheirKeywords) {
    StartedProgram p;
    struct Case {
        const char* command;
        int renderMode;
    };
    const Case cases[] = {{"go3d", cadengine::kRenderShaded},    {"goshade", cadengine::kRenderShadedEdges},
                          {"goshade", cadengine::kRenderShaded}, {"gowire", cadengine::kRenderWire3D},
                          {"go2d", cadengine::kRenderWire2D},    {"go3dview 1", cadengine::kRenderWire2D}};
    for (const Case& c : cases) {
        p.run(c.command);
        EXPECT_EQ(p.program->CAD().Drawing().settings.renderMode, c.renderMode) << c.command;
    }
    EXPECT_EQ(p.alpha().CommandsFailed, 0) << p.alpha().Status().FeedBack();
}

TEST(SubsystemCommands, AsLongTurnsHandleCellsIntoNumbers) {
    StartedProgram p;
    frmGrids& grids = p.program->Grids();
    OrlithGrid& feat = grids.gridFeat;
    const int row = feat.Rows();
    feat.VSFlexgrid().AddItem("");
    feat.VSFlexgrid().SetTextMatrix(row, FieldOrder.FeatHandle, "1A");
    p.run("aslong");
    EXPECT_EQ(feat.VSFlexgrid().TextMatrix(row, FieldOrder.FeatHandle), "26");
}

// ---- the control computations, headless ----

struct Station {
    std::string name;
    double E, N, Z;
};

class RawRows {
public:
    explicit RawRows(frmGrids& grids) : grids_(grids), raw_(grids.gridRAW.VSFlexgrid()) {}
    void Station(const ::Station& s) {
        const int r = Row("STNINFO", s.name);
        Set(r, "38", vb::FormatFixed(s.E, 3));
        Set(r, "37", vb::FormatFixed(s.N, 3));
        Set(r, "39", vb::FormatFixed(s.Z, 3));
    }
    // Exact readings from a set-up (orientation o radians) to each target.
    void Observe(const ::Station& at, const std::vector<::Station>& targets, double o) {
        Set(Row("SETUP", at.name), "6", "1.500");
        for (const ::Station& t : targets) {
            const double h = Qivutils::Dist2D(at.E, at.N, t.E, t.N), dz = t.Z - at.Z;
            const int r = Row("CONTROL", t.name);
            Set(r, "6", "1.500");
            Set(r, "7",
                Qivutils::RadToDMS(Qivutils::NormaliseAngle(Qivutils::GetBearing(at.E, at.N, t.E, t.N) - o)));
            Set(r, "8", Qivutils::RadToDMS(std::atan2(h, dz)));
            Set(r, "9", vb::FormatFixed(std::hypot(h, dz), 4));
        }
    }

private:
    int Row(const std::string& kind, const std::string& point) {
        raw_.AddItem("");
        const int r = raw_.Rows() - 1;
        raw_.SetTextMatrix(r, 0, kind);
        Set(r, "5", point);
        return r;
    }
    void Set(int r, const char* key, const std::string& value) {
        raw_.SetTextMatrix(r, grids_.rcol(key, true), value);
    }
    frmGrids& grids_;
    vn::grid::Grid& raw_;
};

// The rows of P that carry the accepted coordinates, of those naming P.
int AcceptedRowsOfP(const vn::grid::Grid& raw, int& rowsOfP) {
    const int xyz = raw.Columns().Index("373839"), point = raw.Columns().Index("5");
    int accepted = 0;
    rowsOfP = 0;
    for (int r = 1; point >= 0 && r < raw.Rows(); ++r) {
        if (raw.TextMatrix(r, point) != "P") continue;
        ++rowsOfP;
        accepted += xyz >= 0 && raw.TextMatrix(r, xyz) == "1150.000,2200.000,51.000";
    }
    return accepted;
}

// A project whose raw grid holds two known stations and a set-up on each of
// A and P observing the others, saved at the path.
void SaveControlProject(StartedProgram& p, const std::string& project) {
    const Station a{"A", 1000, 2000, 50}, b{"B", 1300, 2050, 52}, unknown{"P", 1150, 2200, 51};
    RawRows rows(p.program->Grids());
    rows.Station(a);
    rows.Station(b);
    rows.Observe(a, {b, unknown}, 0.4);
    rows.Observe(unknown, {a, b}, 1.1);
    p.run("saveas " + project);
}

TEST_F(ScenarioTest, CompsSolvesTheProjectWritesItsReportAndAcceptsTheCoordinates) {
    {
        StartedProgram p;
        SaveControlProject(p, folder.root() + "/Control.VN5");
        ASSERT_EQ(p.alpha().CommandsFailed, 0) << p.alpha().Status().FeedBack();
    }
    const ProgramRun run = vn::test::RunScenario(folder, "shell/comps", "Control.VN5");
    EXPECT_EQ(run.status, 0) << run.output << run.errors;
    const std::string report = folder.dataRoot() + "/Report.html";
    EXPECT_NE(run.output.find("Computations report: " + report), std::string::npos) << run.output;
    const std::string html = TempAppFolder::read(report);
    EXPECT_NE(html.find("<A HREF=\"#Traverse Results\">"), std::string::npos) << html.substr(0, 400);
    EXPECT_NE(html.find("1150.000"), std::string::npos) << "the solved station in the report";
    // The saved raw grid has P's coordinates in both rows that name it.
    const std::string unpacked = folder.root() + "/Solved";
    VN5::RestoreFolder(folder.root() + "/Solved.VN5", unpacked);
    vn::grid::Grid raw;
    raw.LoadGrid(unpacked + "/RAW.GRD");
    int rowsOfP = 0;
    EXPECT_EQ(AcceptedRowsOfP(raw, rowsOfP), 2);
    EXPECT_EQ(rowsOfP, 2);
}

TEST(SubsystemCommands, CompsWithoutControlSaysSoAndTheSurfaceControlIsLoaded) {
    StartedProgram p;
    p.run("trav");
    EXPECT_NE(p.alpha().Status().FeedBack().find("No Control..."), std::string::npos);
    EXPECT_TRUE(p.program->Root().Computations().LastReport().empty());
    EXPECT_NE(vn::App().Tessel, nullptr) << p.program->Root().Surface().Error();
}

} // namespace

namespace {

// ---- the surface control, loaded by name, draws into the drawing ----

TEST(SubsystemCommands, TheSurfaceControlsDrawingEventsLandInTheDrawing) {
    StartedProgram p;
    TESSELLib::_DTessel* control = p.program->Root().Surface().Control();
    ASSERT_NE(control, nullptr) << p.program->Root().Surface().Error();
    const std::string dump = p.write("S.SRT", "T\r\n\"A\",0,0,1,1,P,0,0\r\n\"A\",10,0,2,2,P,0,0\r\n"
                                              "\"A\",5,8,3,3,P,0,0\r\n");
    TESSELLib::Variant index(int32_t{2}); // index and triangulate, silently
    ASSERT_EQ(control->BatchTriangulate(dump, index), 1);
    vn::ModelSettings& model = vn::App().ProjectSettings.ModelSettings;
    const vn::ModelSettings before = model;
    model.strModelFile = dump;
    model.bTRI = true;
    model.iSurface = 0;
    model.lTriColor = 7;
    p.program->CAD().Views().ZoomWindow(-100, -100, 100, 100);
    static_cast<CadEntitiesPort&>(p.program->CAD())
        .Explode(99, ""); // the surface display captured through the loaded control
    model = before;
    int surface = 0;
    for (const auto& entity : p.program->CAD().Drawing().Model().entities)
        surface += entity->layer == "$DTM-ON";
    EXPECT_GT(surface, 0) << "the model's triangles captured on $DTM-ON";
}

} // namespace

namespace {

TEST(LibraryFiles, BuiltLibrariesAreFoundAndOthersLeftToTheLoader) {
    for (const char* name : {"Tessel", "Mensor", "Netadj", "QPLFileIn", "prjVN5FileImporter"})
        EXPECT_TRUE(std::filesystem::exists(vn::shell::LibraryFile(name))) << name;
    EXPECT_EQ(vn::shell::LibraryFile("Elsewhere"), "libElsewhere.so");
}

} // namespace
