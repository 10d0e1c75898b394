// The reprocess in the started program, as a surveyor meets it: a job
// imported and reprocessed, a library colour changed and reprocessed, the
// colour changed back and reprocessed: the drawing is the first one again,
// entity by entity, the import's own drawing gone. A reprocess clears the undo
// history, so an undo after it finds nothing to undo. The stations of a new
// project stay out of its surface model through a reprocess, whatever the
// library showed in the project before.
#include "ShellFixture.h"
#include "cad/ui/CADctrlWidget.h"
#include "core/AppGlobals.h"
#include "platform/cadengine/Document.h"
#include "platform/headless/AnswerQueue.h"
#include "survey/LibraryStyles.h"
#include "survey/frmGrids.h"
#include "survey/frmLib.h"
#include "tessel/ModelRecords.h"
#include "testsupport/GeneratedSite.h"
#include "testsupport/HeadlessRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace {

using vn::test::StartedProgram;

// Every entity as kind, layer, colour and its first point (millimetres), counted.
std::map<std::string, int> Facts(cadengine::Document& drawing) {
    std::map<std::string, int> facts;
    for (const auto& e : drawing.Model().entities) {
        const cadengine::Box box = e->Bounds(&drawing);
        char at[96];
        std::snprintf(at, sizeof at, " %.3f,%.3f,%.3f", box.lo.x, box.lo.y, box.lo.z);
        ++facts[std::string(cadengine::TypeNameOf(e->Kind())) + " " + e->layer + " " +
                std::to_string(e->colour) + at];
    }
    return facts;
}

// The kerb feature's line row takes the colour.
void KerbColour(frmLib& lib, const std::string& colour) {
    const int row = lib.FindSection("KERB").Row();
    lib.gridLib.SetTextMatrix(row, 2, "1");
    lib.gridLib.SetTextMatrix(row, 5,
                              LibraryStyles::JoinTable({{"/", colour, "", "", "", "", "", ""},
                                                        {"T", "3", "", "E", "0", "", "", "$P$"}}));
}

TEST(ReprocessFlow, ColourChangedAndBackGivesTheFirstDrawingAgain) {
    StartedProgram p;
    frmLib& lib = p.program->Grids().Library();
    KerbColour(lib, "1");
    lib.AddToSection(lib.FindSection("KERB"), "KB");
    // Trees labelled with their id (no symbol: the program ships none).
    const int tree = lib.FindSection("TREE").Row();
    lib.gridLib.SetTextMatrix(tree, 2, "0");
    lib.gridLib.SetTextMatrix(tree, 5, LibraryStyles::JoinTable({{"T", "3", "", "E", "0", "", "", "$P$"}}));
    lib.AddToSection(lib.FindSection("TREE"), "TR");
    lib.SaveGridNow();
    const std::string job = p.folder.root() + "/kerbs.job";
    std::filesystem::copy_file(vn::test::TestDataPath("drawing/kerbs.job"), job);
    cadengine::Document& drawing = p.program->CAD().Drawing();

    p.run("import " + job);
    p.run("reprocess");
    const std::map<std::string, int> first = Facts(drawing);
    ASSERT_EQ(p.alpha().CommandsFailed, 0) << p.alpha().Status().FeedBack();
    EXPECT_EQ(first.count("VDPOLYLINE KERB 1 997.000,1996.000,4.000"), 1u) << first.size();

    KerbColour(lib, "5");
    p.run("reprocess");
    const std::map<std::string, int> changed = Facts(drawing);
    EXPECT_EQ(changed.count("VDPOLYLINE KERB 5 997.000,1996.000,4.000"), 1u);
    EXPECT_NE(changed, first);

    KerbColour(lib, "1");
    p.run("reprocess");
    EXPECT_EQ(Facts(drawing), first);
    EXPECT_EQ(p.alpha().CommandsFailed, 0) << p.alpha().Status().FeedBack();
    p.run("undo");
    EXPECT_EQ(Facts(drawing), first);
    EXPECT_NE(p.alpha().Status().FeedBack().find("There is nothing to undo"), std::string::npos);
}

template <class Record> std::vector<Record> Records(const std::string& path) {
    std::vector<Record> records;
    std::ifstream in(path, std::ios::binary);
    Record record;
    while (in.read(reinterpret_cast<char*>(&record), sizeof record)) records.push_back(record);
    return records;
}

using PlanPlace = std::pair<long long, long long>; // millimetres

PlanPlace PlanOf(double e, double n) {
    return {std::llround(e * 1000), std::llround(n * 1000)};
}

// The plan places of the model's points that its live triangles use.
std::set<PlanPlace> ModelVertices() {
    const std::filesystem::path model = vn::App().strSurfaceFile;
    auto beside = [&](const char* extension) {
        return std::filesystem::path(model).replace_extension(extension);
    };
    const auto points = Records<TESSELLib::PointRecord>(beside(".BXY"));
    std::set<PlanPlace> vertices;
    for (const auto& t : Records<TESSELLib::TriangleRecord>(beside(".TRI"))) {
        if (t.Has(TESSELLib::kFreed)) continue;
        for (std::int32_t pent : {t.pent1, t.pent2, t.pent3})
            if (pent >= 1 && pent <= static_cast<std::int32_t>(points.size()))
                vertices.insert(PlanOf(points[pent - 1].x, points[pent - 1].y));
    }
    return vertices;
}

// A new project made from a station file and a raw file, computed.
void ImportSurvey(StartedProgram& p, const std::string& name, const vn::test::SiteSurvey& survey) {
    p.run("importstn " + p.write(name + ".stn", survey.stationFile));
    vn::ui::AnswerQueue::Instance().Set({"Yes"});
    p.run("import " + p.write(name + ".gsi", survey.rawFile));
    p.run("comps");
}

} // namespace

// A project before it (its unknown codes added to the library as features in
// the model, the library window left showing one) must not put the new
// project's stations into the model: the full triangulation after a reprocess
// takes the vertices it took before.
TEST(ReprocessFlow, StationsOfANewProjectStayOutOfTheModel) {
    vn::ui::SetHeadless(true);
    StartedProgram p;
    const vn::test::GeneratedSite site = vn::test::GenerateSite(vn::test::SiteKind::SharedNames, 1);
    ImportSurvey(p, "other", site.other);
    vn::ui::AnswerQueue::Instance().Set({"No"});
    p.run("new");
    ImportSurvey(p, "site", site.survey);
    p.run("toolfulltri");
    const std::set<PlanPlace> imported = ModelVertices();
    p.run("reprocess");
    p.run("toolfulltri");
    const std::set<PlanPlace> reprocessed = ModelVertices();
    vn::ui::AnswerQueue::Instance().Clear();
    vn::ui::SetHeadless(false);

    ASSERT_EQ(p.alpha().CommandsFailed, 0) << p.alpha().Status().FeedBack();
    EXPECT_GT(imported.size(), 10u);
    EXPECT_EQ(reprocessed, imported);
    for (const auto& station : site.survey.stations)
        EXPECT_FALSE(reprocessed.contains(PlanOf(station.e, station.n))) << station.id << " is a vertex";
}
