// Merging another project into the open one: rows appended with their
// references moved, the drawing copied with new handles and every reference to
// them rewritten, groups of the same feature folded, and archives that cannot
// be read refused without touching the open project.
#include "shell/ProjectMerge.h"
#include "ShellFixture.h"
#include "cad/CADcontrol.h"
#include "cad/ui/CADctrlWidget.h"
#include "core/ProgressSteps.h"
#include "core/ProjectArchive.h"
#include "core/QivFiles.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/DrawingFiles.h"
#include "platform/cadengine/Entities.h"
#include "platform/cadengine/NativeFile.h"
#include "platform/grid/Grid.h"
#include "platform/headless/AnswerQueue.h"
#include "shell/ProgressBarPort.h"
#include "shell/ProjectLifecycle.h"
#include "survey/LibraryAdditions.h"
#include "survey/frmGrids.h"
#include "survey/frmLib.h"
#include "testsupport/HeadlessRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

using vn::grid::CellSetting;
using vn::grid::Grid;
using vn::test::StartedProgram;
using vn::test::TempAppFolder;

namespace {

namespace fs = std::filesystem;

std::string RunShell(const std::string& command) {
    std::string output;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[512];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    if (pipe) ::pclose(pipe);
    return output;
}

// Builds a small project in the open program: raw rows, a feature tree, depends
// rows and a drawing whose entities the tree and the depends rows name.
class ProjectBuilder {
public:
    explicit ProjectBuilder(StartedProgram& p) : p_(p), grids_(p.program->Grids()) {}

    Grid& raw() { return grids_.gridRAW.VSFlexgrid(); }
    Grid& feat() { return grids_.gridFeat.VSFlexgrid(); }
    Grid& depends() { return grids_.gridDepends.VSFlexgrid(); }
    cadengine::Document& drawing() { return p_.program->CAD().Drawing(); }

    void DataRow(const std::string& sourceFile) {
        const int row = raw().Rows();
        raw().SetRows(row + 1);
        raw().SetTextMatrix(row, 0, "DATA");
        raw().Outline().SetLevel(row, 1);
        raw().Outline().SetIsSubTotal(row, true);
        raw().SetCell(CellSetting::Data, row, 0, row, 0, vn::grid::GridValue(sourceFile));
    }
    int Shot(const std::string& id, const std::string& code, bool deleted = false) {
        const int row = raw().Rows();
        raw().SetRows(row + 1);
        raw().SetTextMatrix(row, grids_.rcol("5", true), id);
        raw().SetTextMatrix(row, grids_.rcol("4", true), code);
        raw().SetTextMatrix(row, grids_.rcol("373839", true), id + ",0,0");
        if (deleted)
            raw().SetCell(CellSetting::FontItalic, row, 0, row, raw().Cols() - 1, vn::grid::GridValue(true));
        return row;
    }
    void Node(const std::string& text, int level, const std::string& model = "",
              const std::string& handle = "") {
        const int row = FeatRow(text, level, model, handle, "");
        feat().Outline().SetIsSubTotal(row, true);
    }
    // A point row naming its raw row and its text entity.
    void Point(const std::string& id, int rawRow) {
        auto text = drawing().NewEntity<cadengine::TextEntity>();
        text->text = id, text->layer = "KERB-Text";
        drawing().EnsureLayer("KERB-Text");
        const std::string handle = drawing().Add(std::move(text))->HandleString();
        FeatRow(id, 3, "", handle, std::to_string(rawRow));
        lastPoint_ = handle;
    }
    // A string drawn as a polyline that the depends table ties to its last point's text.
    std::string Polyline() {
        auto line = drawing().NewEntity<cadengine::PolylineEntity>();
        line->vertices = {{{0, 0, 0}}, {{10, 5, 0}}};
        line->layer = "KERB";
        drawing().EnsureLayer("KERB");
        cadengine::Entity* added = drawing().Add(std::move(line));
        return added->HandleString();
    }
    void String(const std::string& name) {
        const std::string polyline = Polyline();
        Node(name, 2, "S", polyline);
        pendingString_ = polyline;
    }
    void DependsOnString(const std::string& details) {
        const int row = depends().Rows();
        depends().SetCols(3), depends().SetRows(row + 1);
        depends().SetTextMatrix(row, 0, pendingString_);
        depends().SetTextMatrix(row, 1, lastPoint_);
        depends().SetTextMatrix(row, 2, details);
        // The text keeps a handle reference to its string, as generated texts do.
        drawing().FindByHandle(lastPoint_)->SetXData("POLYHANDLE", cadengine::kXDataHandle, pendingString_);
    }

private:
    int FeatRow(const std::string& text, int level, const std::string& model, const std::string& handle,
                const std::string& rawRow) {
        const int row = feat().Rows();
        feat().SetRows(row + 1);
        feat().SetTextMatrix(row, 0, text);
        feat().Outline().SetLevel(row, level);
        feat().SetTextMatrix(row, feat().Columns().Index("Model"), model);
        feat().SetTextMatrix(row, feat().Columns().Index("Handle"), handle);
        feat().SetTextMatrix(row, feat().Columns().Index("Raw"), rawRow);
        return row;
    }
    StartedProgram& p_;
    frmGrids& grids_;
    std::string lastPoint_, pendingString_;
};

class ProjectMergeTest : public testing::Test {
protected:
    void SetUp() override {
        vn::ui::SetHeadless(true);
        jobs = p.folder.root() + "/Jobs";
        fs::create_directories(jobs);
    }
    void TearDown() override {
        vn::ui::AnswerQueue::Instance().Clear();
        vn::ui::SetHeadless(false);
    }
    void RunDiscarding(const std::string& line) {
        p.messages.answers = {vb::No};
        p.run(line);
        p.messages.answers.clear();
    }
    std::string LastError() const {
        for (auto it = p.log.entries.rbegin(); it != p.log.entries.rend(); ++it)
            if (!it->description.empty()) return it->description;
        return {};
    }
    frmGrids& grids() { return p.program->Grids(); }
    cadengine::Document& drawing() { return p.program->CAD().Drawing(); }
    std::string text(const Grid& g, int row, const char* key) {
        return g.TextMatrix(row, g.Columns().Index(key));
    }

    // KERB: a points row with one point, a string of two points; raw rows 1-4.
    void BuildKerbProject() {
        ProjectBuilder b(p);
        b.DataRow(p.write("field/kerb.raw", "kerb field file"));
        const int r101 = b.Shot("101", "KERB"), r102 = b.Shot("102", "KERB"), r103 = b.Shot("103", "KERB");
        b.Node("KERB", 1);
        b.Node("Points", 2, "P");
        b.Point("101", r101);
        b.String("KERB1");
        b.Point("102", r102);
        b.Point("103", r103);
        b.DependsOnString(",TXT,KERB,LINE1,");
    }
    // Another job: a column the KERB project lacks, a deleted shot, a KERB
    // group that holds only a string, and a TREE group.
    void BuildOtherProject() {
        ProjectBuilder b(p);
        b.DataRow(p.write("field/other.raw", "other field file"));
        const int r201 = b.Shot("201", "KERB"), r202 = b.Shot("202", "KERB");
        b.Shot("203", "TREE", true);
        const int r204 = b.Shot("204", "TREE");
        b.raw().SetTextMatrix(r204, grids().rcol("99", true), "girth 0.4");
        b.Node("KERB", 1);
        b.String("KERB2");
        b.Point("201", r201);
        b.Point("202", r202);
        b.DependsOnString(",TXT,KERB,LINE1,");
        b.Node("TREE", 1);
        b.Node("Points", 2, "P");
        b.Point("204", r204);
    }
    std::string Save(const std::string& name) {
        const std::string path = jobs + "/" + name;
        p.run("saveas " + path);
        EXPECT_EQ(p.alpha().CommandsFailed, 0) << LastError();
        return path;
    }
    // The open project's survey tables and drawing, to compare before and after.
    struct Snapshot {
        Grid raw, feat, depends;
        std::vector<std::string> entities, layers;
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot Take() {
        Snapshot s{grids().gridRAW.VSFlexgrid(),
                   grids().gridFeat.VSFlexgrid(),
                   grids().gridDepends.VSFlexgrid(),
                   {},
                   {}};
        const cadengine::EntityList& list = drawing().Model().entities;
        for (std::size_t i = 0; i < list.Count(); ++i)
            s.entities.push_back(list.Item(i)->HandleString() + " " + list.Item(i)->TypeName());
        for (const auto& layer : drawing().Layers()) s.layers.push_back(layer->name);
        return s;
    }
    // Every handle the feature grid and the depends table name is an entity of the drawing.
    void ExpectReferencesResolve() {
        const Grid& feat = grids().gridFeat.VSFlexgrid();
        for (int row = 1; row < feat.Rows(); ++row) {
            const std::string handle = text(feat, row, "Handle");
            if (!handle.empty()) {
                EXPECT_NE(drawing().FindByHandle(handle), nullptr) << "feature row " << row;
            }
        }
        const Grid& depends = grids().gridDepends.VSFlexgrid();
        for (int row = 0; row < depends.Rows(); ++row)
            for (int col : {0, 1})
                EXPECT_NE(drawing().FindByHandle(depends.TextMatrix(row, col)), nullptr) << "depends " << row;
    }

    StartedProgram p;
    std::string jobs;
};

// The project merged into itself: every handle collides with the open drawing's.
TEST_F(ProjectMergeTest, ProjectMergedIntoItselfDoublesRowsAndEntitiesWithEveryReferenceRewritten) {
    BuildKerbProject();
    const std::string self = Save("Kerb.VN5");
    const Snapshot before = Take();
    const int r0 = before.raw.Rows();
    ASSERT_EQ(r0, 5);

    p.run("importvn5 " + self);
    ASSERT_EQ(p.alpha().CommandsFailed, 0) << LastError();
    const Grid& raw = grids().gridRAW.VSFlexgrid();
    const Grid& feat = grids().gridFeat.VSFlexgrid();
    const Grid& depends = grids().gridDepends.VSFlexgrid();
    EXPECT_EQ(raw.Rows(), 2 * r0 - 1);
    EXPECT_EQ(drawing().Model().entities.Count(), 2 * before.entities.size());
    EXPECT_EQ(depends.Rows(), 2 * before.depends.Rows());
    // The open project's own rows and entities are untouched.
    for (int row = 0; row < before.depends.Rows(); ++row)
        for (int col = 0; col < 3; ++col)
            EXPECT_EQ(depends.TextMatrix(row, col), before.depends.TextMatrix(row, col));
    for (int row = 0; row < r0; ++row) EXPECT_EQ(raw.TextMatrix(row, 1), before.raw.TextMatrix(row, 1));
    ExpectReferencesResolve();

    // Both KERB1 strings sit in the first KERB group, its points row holds
    // both 101 points, and the merged group keeps only its emptied points row.
    std::vector<std::string> tree;
    for (int row = 1; row < feat.Rows(); ++row)
        tree.push_back(std::string(feat.Outline().Level(row), '-') + feat.TextMatrix(row, 0) + "@" +
                       text(feat, row, "Raw"));
    EXPECT_EQ(tree, (std::vector<std::string>{"-KERB@", "--Points@", "---101@2", "---101@6", "--KERB1@",
                                              "---102@3", "---103@4", "--KERB1@", "---102@7", "---103@8",
                                              "-KERB@", "--Points@"}));
    // A merged point names the raw row that holds its shot and its own copy of the text.
    for (int row = 1; row < feat.Rows(); ++row) {
        const std::string rawRow = text(feat, row, "Raw");
        if (!rawRow.empty()) {
            EXPECT_EQ(raw.TextMatrix(std::stoi(rawRow), grids().rcol("5", false)), feat.TextMatrix(row, 0));
        }
    }
    EXPECT_NE(text(feat, 3, "Handle"), text(feat, 4, "Handle"));
    // The copied text's handle reference follows its copied string.
    const cadengine::Entity* copiedText = drawing().FindByHandle(depends.TextMatrix(1, 1));
    ASSERT_NE(copiedText, nullptr);
    EXPECT_EQ(copiedText->FindXData("POLYHANDLE")->value, depends.TextMatrix(1, 0));
    EXPECT_EQ(vn::App().UserSettings.strDataMRU[1], self);
}

TEST_F(ProjectMergeTest, OtherProjectBringsItsColumnsCellDataAndGroups) {
    BuildOtherProject();
    const std::string other = Save("Other.VN5");
    RunDiscarding("new");
    BuildKerbProject();
    const int r0 = grids().gridRAW.Rows();
    const int columnsBefore = grids().gridRAW.Cols();
    ASSERT_LT(grids().gridRAW.Columns().Index("99"), 0);

    p.run("importvn5 " + other);
    ASSERT_EQ(p.alpha().CommandsFailed, 0) << LastError();
    const Grid& raw = grids().gridRAW.VSFlexgrid();
    EXPECT_EQ(raw.Columns().Index("99"), columnsBefore); // added at the end
    // The other project's raw row i is now row r0 - 1 + i.
    EXPECT_EQ(raw.TextMatrix(r0 + 4, columnsBefore), "girth 0.4");
    EXPECT_EQ(raw.TextMatrix(r0 + 4, grids().rcol("5", false)), "204");
    EXPECT_TRUE(raw.Cell(CellSetting::FontItalic, r0 + 3, 0).AsBoolean()) << "a deleted shot stays deleted";
    EXPECT_EQ(raw.Cell(CellSetting::Data, r0, 0).Text(), p.folder.root() + "/field/other.raw");
    ExpectReferencesResolve();

    const Grid& feat = grids().gridFeat.VSFlexgrid();
    std::vector<std::string> tree;
    for (int row = 1; row < feat.Rows(); ++row)
        tree.push_back(std::string(feat.Outline().Level(row), '-') + feat.TextMatrix(row, 0));
    // The KERB group that only held a string is gone; TREE comes in whole.
    EXPECT_EQ(tree, (std::vector<std::string>{"-KERB", "--Points", "---101", "--KERB1", "---102", "---103",
                                              "--KERB2", "---201", "---202", "-TREE", "--Points", "---204"}));

    // "source" on a merged shot finds the other project's raw file.
    grids().gridRAW.VSFlexgrid().Selection().SetRow(r0 + 1);
    p.run("source");
    EXPECT_NE(p.alpha().Status().FeedBack().find("Source " + p.folder.root() + "/field/other.raw"),
              std::string::npos);
}

// The merged project's field codes that the open library does not know come
// with their sections (a missing section whole, with its definition), so that
// a rebuild keeps their shots; what the open library already has stays as it is.
TEST_F(ProjectMergeTest, TheOtherProjectsFieldCodesComeIntoTheLibrary) {
    BuildOtherProject();
    frmLib& library = grids().Library();
    const vn::grid::GridNode hedge = library.FindSection("HEDGE");
    library.gridLib.SetTextMatrix(hedge.Row(), 2, "1");
    library.gridLib.SetTextMatrix(hedge.Row(), LibDescription, "Hedge line");
    library.AddToSection(hedge, "HG");
    library.AddToSection(library.FindSection(kStationFeature), "CP");
    const std::string other = Save("Other.VN5");
    RunDiscarding("new");
    ASSERT_FALSE(survey::IsKnownFieldCode(grids().Library(), "HG"));
    const int station = grids().Library().Table().Find(kStationFeature);
    ASSERT_GE(station, 0);
    const std::string stationDefinition = grids().Library().gridLib.TextMatrix(station, 5);
    const int rowsBefore = grids().Library().gridLib.Rows();

    p.run("importvn5 " + other);
    ASSERT_EQ(p.alpha().CommandsFailed, 0) << LastError();
    const frmLib& merged = grids().Library();
    for (const char* code : {"HG", "HG2", "CP"}) EXPECT_TRUE(survey::IsKnownFieldCode(merged, code)) << code;
    const int copied = merged.Table().Find("HEDGE");
    ASSERT_GE(copied, 0);
    EXPECT_EQ(merged.gridLib.TextMatrix(copied, LibDescription), "Hedge line");
    EXPECT_EQ(merged.gridLib.TextMatrix(merged.Table().Find(kStationFeature), 5), stationDefinition);
    // Only the two codes the open library did not parse came in, each once, in
    // the other library's order: CP into the station's section, the HEDGE
    // section with HG.
    const std::string& feedback = p.alpha().Status().FeedBack();
    const std::string told = "Field codes added to the library from " + other + ": ";
    const std::size_t at = feedback.find(told);
    ASSERT_NE(at, std::string::npos) << feedback;
    EXPECT_EQ(feedback.substr(at + told.size(), feedback.find('\r', at) - at - told.size()), "CP, HG");
    EXPECT_EQ(merged.gridLib.Rows(), rowsBefore + 3) << "a section and two codes";
}

// Archives that cannot be merged are refused naming the file and the member;
// the open project keeps its tables, drawing, layers and files, and no
// unpacked folder is left behind.
TEST_F(ProjectMergeTest, ArchivesThatCannotBeReadLeaveTheOpenProjectAsItWas) {
    BuildOtherProject();
    const std::string good = Save("Other.VN5");
    const std::string folder = p.folder.root() + "/bad";
    fs::create_directories(folder);
    RunShell("cd '" + folder + "' && unzip -q -o '" + good + "' -d parts");
    const auto zipWithout = [&](const std::string& name, const std::string& member) {
        RunShell("cd '" + folder + "/parts' && zip -q -r '../" + name + "' . -x '" + member + "'");
        return folder + "/" + name;
    };
    const std::string noDepends = zipWithout("NoDepends.VN5", "DEPENDS.GRD");
    p.write("bad/parts/FEAT.GRD", "not a grid");
    const std::string badGrid = zipWithout("BadGrid.VN5", "nothing");
    p.write("bad/parts/FEAT.GRD", TempAppFolder::read(folder + "/parts/RAW.GRD"));
    const std::string goodDrawing = TempAppFolder::read(folder + "/parts/DRAWING.VDF");
    p.write("bad/parts/DRAWING.VDF", "not a drawing");
    const std::string badDrawing = zipWithout("BadDrawing.VN5", "nothing");
    p.write("bad/parts/DRAWING.VDF", goodDrawing);
    p.write("bad/parts/LOCALCOPY.LIB", "not a library");
    const std::string badLibrary = zipWithout("BadLibrary.VN5", "nothing");
    const std::string whole = TempAppFolder::read(good);
    const std::string truncated = p.write("bad/Truncated.VN5", whole.substr(0, whole.size() / 2));
    const std::string foreign = p.write("bad/Foreign.VN5", "PK\x03\x04 this is no archive");
    const std::string dwg = p.write("bad/Site.dwg", "AC1032");

    const std::string packedName = folder + "/RawData.$$$.VN5";
    fs::copy_file(good, packedName);

    RunDiscarding("new");
    BuildKerbProject();
    const std::string keptRaw = vn::App().strWorkFolder + "/RawData.$$$/job.raw";
    p.write(keptRaw.substr(p.folder.root().size() + 1), "kept raw file");
    const Snapshot before = Take();
    struct Case {
        std::string command, named;
    };
    for (const Case& c :
         {Case{"importvn5 " + noDepends, "depends.grd"}, Case{"importvn5 " + badGrid, "feat.grd"},
          Case{"importvn5 " + badDrawing, "drawing.vdf"}, Case{"importvn5 " + badLibrary, "LOCALCOPY.LIB"},
          Case{"importvn5 " + truncated, "Truncated.VN5"}, Case{"importvn5 " + foreign, "Foreign.VN5"},
          Case{"importdwg " + dwg, "Site.dwg"}, Case{"importvn5 " + jobs + "/Missing.VN5", "Missing.VN5"},
          Case{"importvn5 " + packedName, "RawData.$$$"}}) {
        const int failedBefore = p.alpha().CommandsFailed;
        p.run(c.command);
        EXPECT_EQ(p.alpha().CommandsFailed, failedBefore + 1) << c.command;
        // The user's file is at fault: a message naming it, no program-error record.
        const std::string told = p.messages.messages.empty() ? "" : p.messages.messages.back().prompt;
        EXPECT_NE(vn::test::Lower(told).find(vn::test::Lower(c.named)), std::string::npos)
            << c.command << ": " << told;
        EXPECT_TRUE(Take() == before) << c.command;
        const std::string unpacked =
            vn::App().strWorkFolder + "/" + Qivutils::GetFileTitle(c.command.substr(10));
        if (!unpacked.ends_with(".$$$")) {
            EXPECT_FALSE(fs::exists(unpacked)) << unpacked;
        }
    }
    EXPECT_EQ(TempAppFolder::read(keptRaw), "kept raw file");

    // A failure after the drawing and the tables took the merged entities and rows takes them out again.
    ProjectMerge merge(p.alpha(), grids());
    merge.afterRowsAppended = [] { throw std::runtime_error("stopped half-way"); };
    EXPECT_THROW(merge.MergeArchive(good), std::runtime_error);
    EXPECT_TRUE(Take() == before);
}

// A DXF drawing brings its tables and entities and leaves the survey tables;
// a native drawing replaces the drawing shown.
TEST_F(ProjectMergeTest, DrawingsMergeByExtension) {
    BuildKerbProject();
    const Snapshot before = Take();
    const std::string dxf = vn::test::TestDataPath("shell/TwoLines.dxf");
    p.run("importdwg " + dxf);
    ASSERT_EQ(p.alpha().CommandsFailed, 0) << LastError();
    EXPECT_EQ(drawing().Model().entities.Count(), before.entities.size() + 2);
    EXPECT_TRUE(grids().gridRAW.VSFlexgrid() == before.raw);
    EXPECT_TRUE(grids().gridFeat.VSFlexgrid() == before.feat);

    // A larger drawing moves the progress bar forward as its entities are
    // copied, and sets it back at the end.
    const std::string many = jobs + "/Many.dxf";
    {
        cadengine::Document lines;
        for (int i = 0; i < 600; ++i) {
            auto line = lines.NewEntity<cadengine::LineEntity>();
            line->end = {double(i), 1, 0};
            lines.Add(std::move(line));
        }
        cadengine::SaveDrawing(lines, many);
    }
    std::vector<double> bar;
    p.program->CadWidget().progressShown = [&bar](bool, double position) { bar.push_back(position); };
    // Headless, long work reports to no bar: the drawing's bar is given one here,
    // as the window's start-up does.
    CadProgressBar reports(p.program->CAD());
    vn::SetProgressBar(&reports);
    p.run("importdwg " + many);
    vn::SetProgressBar(nullptr);
    ASSERT_EQ(p.alpha().CommandsFailed, 0) << LastError();
    EXPECT_EQ(drawing().Model().entities.Count(), before.entities.size() + 602);
    // Set to 0, then forward to the whole, then back to 0: once as the file is
    // read, once as its entities are copied (in more than one step).
    ASSERT_GE(bar.size(), 5u);
    EXPECT_EQ(bar.front(), 0.0);
    EXPECT_EQ(bar.back(), 0.0);
    std::vector<std::vector<double>> runs;
    for (double at : bar) {
        if (at == 0.0) {
            if (runs.empty() || !runs.back().empty()) runs.emplace_back();
            continue;
        }
        runs.back().push_back(at);
    }
    if (runs.back().empty()) runs.pop_back();
    ASSERT_EQ(runs.size(), 2u) << "the read, then the copy";
    for (const std::vector<double>& moving : runs) {
        EXPECT_TRUE(std::is_sorted(moving.begin(), moving.end()));
        EXPECT_DOUBLE_EQ(moving.back(), 1.0);
    }
    EXPECT_LT(runs[1].front(), 1.0) << "the copy moves in more than one step";

    const std::string vdf = jobs + "/One.VDF";
    {
        cadengine::Document one;
        auto line = one.NewEntity<cadengine::LineEntity>();
        line->end = {1, 1, 0};
        one.Add(std::move(line));
        cadengine::SaveDrawing(one, vdf);
    }
    p.run("importdgn " + vdf);
    ASSERT_EQ(p.alpha().CommandsFailed, 0) << LastError();
    EXPECT_EQ(drawing().Model().entities.Count(), 1u);
    EXPECT_TRUE(grids().gridRAW.VSFlexgrid() == before.raw);
}

// The grid-level rules on their own: a raw reference that is no number stays,
// handles the merged drawing does not hold are cleared (features) or left out
// (depends rows), the placeholder handle is kept.
TEST(ProjectMergeTables, HandlesOutsideTheMergedDrawingNameNothing) {
    Grid feat(1, 3, 1);
    feat.Columns().SetKey(0, "ID"), feat.Columns().SetKey(1, "Handle"), feat.Columns().SetKey(2, "Raw");
    Grid other(4, 3, 1);
    const char* rows[][3] = {{"a", "1A", "2"}, {"b", "FF", "x"}, {"c", "999", ""}};
    for (int row = 1; row < 4; ++row)
        for (int col = 0; col < 3; ++col) other.SetTextMatrix(row, col, rows[row - 1][col]);
    const vn::shell::MergeHandleTable handles{{"1A", "2C"}};
    EXPECT_EQ(vn::shell::AppendFeatureRows(feat, other, 10, handles), 3);
    EXPECT_EQ(feat.TextMatrix(1, 1), "2C");
    EXPECT_EQ(feat.TextMatrix(1, 2), "12");
    EXPECT_EQ(feat.TextMatrix(2, 1), "");
    EXPECT_EQ(feat.TextMatrix(2, 2), "x");
    EXPECT_EQ(feat.TextMatrix(3, 1), "999");

    Grid depends(0, 3);
    Grid otherDepends(2, 3);
    otherDepends.SetTextMatrix(0, 0, "1A"), otherDepends.SetTextMatrix(0, 1, "1A");
    otherDepends.SetTextMatrix(1, 0, "1A"), otherDepends.SetTextMatrix(1, 1, "FF");
    EXPECT_EQ(vn::shell::AppendDependsRows(depends, otherDepends, handles), 1);
    EXPECT_EQ(depends.TextMatrix(0, 1), "2C");
}

} // namespace

namespace {

// End to end: "importvn5" run by a script headless on a saved project, the
// merged archive read back and counted, and "docompare" on the reopened merge.
TEST_F(ProjectMergeTest, MergeScriptRunsHeadless) {
    BuildOtherProject();
    const std::string other = Save("Other.VN5");
    const Snapshot b = Take();
    RunDiscarding("new");
    BuildKerbProject();
    Save("Kerb.VN5");
    const Snapshot a = Take();
    fs::copy_file(other, p.folder.root() + "/Other.VN5");

    const vn::test::ProgramRun run = vn::test::RunScenario(p.folder, "shell/merge", "Jobs/Kerb.VN5");
    ASSERT_EQ(run.status, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("Merged 5 raw rows, 7 feature rows, 1 depends rows and 4 drawing entities"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("Link 1: Other.VN5 shown project"), std::string::npos) << run.output;

    const std::string unpacked = p.folder.root() + "/merged";
    fs::create_directories(unpacked);
    VN5::RestoreFolder(p.folder.root() + "/Merged.VN5", unpacked);
    Grid raw, feat, depends;
    raw.LoadGrid(unpacked + "/RAW.GRD");
    feat.LoadGrid(unpacked + "/FEAT.GRD");
    depends.LoadGrid(unpacked + "/DEPENDS.GRD");
    cadengine::Document merged;
    cadengine::OpenDrawing(merged, unpacked + "/DRAWING.VDF");
    EXPECT_EQ(raw.Rows(), a.raw.Rows() + b.raw.Rows() - 1);
    EXPECT_EQ(depends.Rows(), a.depends.Rows() + b.depends.Rows());
    EXPECT_EQ(merged.Model().entities.Count(), a.entities.size() + b.entities.size());
    EXPECT_EQ(feat.Rows(),
              a.feat.Rows() + b.feat.Rows() - 1 - 1); // the KERB group that only held a string is gone

    const vn::test::ProgramRun compare = vn::test::RunScenario(p.folder, "shell/merge-compare", "Merged.VN5");
    EXPECT_EQ(compare.status, 0) << compare.output << compare.errors;
    // Headless, the comparison's message box is answered and written to the program log.
    std::string log;
    for (const auto& entry : fs::directory_iterator(p.folder.root() + "/config/varnel"))
        if (entry.path().extension() == ".LOG") log += TempAppFolder::read(entry.path().string());
    EXPECT_NE(log.find("passed!"), std::string::npos) << log;
}

} // namespace

namespace {

// Two sites whose stations share their names (S1 and S2 at easting 1 000 and at
// easting 500 000): the merge says so and renames the second site's, and after
// "reprocess" both sites are whole in the coordinate export.
TEST(ProjectMergeHeadless, StationsSharingNamesKeepBothSitesWhole) {
    vn::test::TempAppFolder folder;
    for (const std::string east : {"1000", "500000"})
        folder.write("p" + east + ".job",
                     "2=S1\r\n3=1.500\r\n37=5000.000\r\n38=" + east +
                         ".000\r\n39=100.000\r\n62=S2\r\n4=STN\r\n6=1.500\r\n37=5100.000\r\n38=" + east +
                         ".000\r\n39=100.000\r\n7=0.00000\r\n8=90.00000\r\n9=100.000\r\n"
                         "5=101\r\n4=PEG\r\n6=1.500\r\n7=90.00000\r\n8=90.00000\r\n"
                         "9=10.000\r\n");
    folder.write("s.scr",
                 "new\r\nimport p1000.job\r\nsaveas A.VN5\r\nnew\r\nimport p500000.job\r\nsaveas "
                 "B.VN5\r\nnew\r\nopen A.VN5\r\nimportvn5 B.VN5\r\nreprocess\r\nexportxyz m.xyz\r\n");
    const vn::test::ProgramRun run = vn::test::RunProgram(folder, "--headless --script s.scr");
    ASSERT_EQ(run.status, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("Stations of B.VN5 share their names with stations of this project at other "
                              "places; merged under new names: S1 as S1_2, S2 as S2_2"),
              std::string::npos)
        << run.output;
    const std::string written = vn::test::TempAppFolder::read(folder.root() + "/m.xyz");
    for (const char* line : {"S1,1000.000,5000.000,100.000,", "S2,1000.000,5100.000,100.000,",
                             "S1_2,500000.000,5000.000,100.000,", "S2_2,500000.000,5100.000,100.000,",
                             "101,1010.000,5000.000,100.000,", "101,500010.000,5000.000,100.000,"})
        EXPECT_NE(written.find(line), std::string::npos) << line << "\n" << written;
}

} // namespace
