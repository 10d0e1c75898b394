// Road templates, their files and the preview build's strings, against a
// recording drawing control and the real road alignment control.
#include "RoadFixture.h"
#include "core/AppGlobals.h"
#include "core/hosts/TesselHost.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/Entities.h"
#include "testsupport/RecordingCADctrl.h"
#include "testsupport/RecordingFakes.h"
#include "testsupport/TempFolder.h"
#include "tools/roads/AlignorControl.h"
#include "tools/roads/RoadBatter.h"
#include "tools/roads/RoadPreview.h"
#include "tools/roads/RoadTemplates.h"
#include "tools/roads/frmRoads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vn::roads {
namespace {

using test::Degrees;
using test::HorizontalBuilder;

TEST(RoadTemplates, FeaturesSumTheIncrementsAndKeepTheFirstRowOfAName) {
    RoadGrids grids; // the default template
    AppendGridRow(grids.gridTMPdef, {"5", "TopKerb", "4", "1"});
    AppendGridRow(grids.gridTMPdef, {"6", "", "", ""});
    const auto features = TemplateFeatures(grids.gridTMPdef);
    ASSERT_EQ(features.size(), 4u);
    const struct {
        const char* name;
        double offset, height;
    } expected[] = {{"BottomKerb", 2.0, -0.01},
                    {"TopKerb", 2.001, 0.0},
                    {"BackKerb", 3.001, 0.0},
                    {"Batter", 13.001, 10.0}};
    for (size_t i = 0; i < features.size(); ++i) {
        EXPECT_EQ(features[i].name, expected[i].name);
        EXPECT_NEAR(features[i].offset, expected[i].offset, 1e-12) << expected[i].name;
        EXPECT_NEAR(features[i].height, expected[i].height, 1e-12) << expected[i].name;
    }
}

struct Preview : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(control.Load(VN_ALIGNOR_LIBRARY)) << control.Error();
        roads.SetControl(control.Control());
        vn::App().strWorkFolder = folder.path().string();
        roads.Start_Form();
        roads.txtTemplateFolder = folder / "Templates";
        HorizontalBuilder(roads.grids.gridHRZ, 0, 1000, 2000, Degrees(90)).Straight(150).End();
    }
    void TearDown() override { vn::App().strWorkFolder.clear(); }
    int Count(const std::string& call) const {
        return static_cast<int>(std::count(cad.calls.begin(), cad.calls.end(), call));
    }
    vn::test::TempFolder folder;
    vn::test::RecordingMessageRoutine messages;
    vn::test::RecordingCADctrl cad;
    AlignorControl control;
    frmRoads roads{nullptr, cad};
};

TEST_F(Preview, TemplatesAreSavedListedAndLoadedAndOverwriteIsAsked) {
    ASSERT_TRUE(roads.btnSaveTmp_Click("TEMPLATE1"));
    EXPECT_EQ(roads.cnoTmpDefList, std::vector<std::string>{"TEMPLATE1"});
    roads.grids.gridTMPdef.SetTextMatrix(1, kDefOffset, "3.500");
    messages.answers = {vb::No};
    EXPECT_FALSE(roads.btnSaveTmp_Click("TEMPLATE1"));
    EXPECT_EQ(messages.messages.back().prompt,
              "Overwrite " + TemplatePath(roads.txtTemplateFolder, "TEMPLATE1"));
    ASSERT_TRUE(roads.cnoTmpDefList_Click("TEMPLATE1"));
    EXPECT_EQ(roads.grids.gridTMPdef.TextMatrix(1, kDefOffset), "2.000"); // the saved one came back
    EXPECT_EQ(roads.grids.gridTMPdef.Rows(), 5);
    EXPECT_FALSE(roads.cnoTmpDefList_Click("MISSING")); // the grid keeps its rows
    EXPECT_EQ(roads.grids.gridTMPdef.Rows(), 5);
}

// A template that cannot be loaded is named as the user chose it, never by its
// path in the data root, and a folder of its name is called a folder.
TEST_F(Preview, ATemplateNotLoadedIsNamedAsChosen) {
    std::filesystem::create_directories(TemplatePath(roads.txtTemplateFolder, "AFOLDER"));
    const std::pair<const char*, const char*> cases[] = {
        {"MISSING", "The template MISSING.TPD was not loaded: the file was not found"},
        {"AFOLDER", "The template AFOLDER.TPD was not loaded: it is a folder"},
    };
    for (const auto& [name, told] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(roads.cnoTmpDefList_Click(name));
        EXPECT_EQ(roads.LastProblem.rfind(told, 0), 0u) << roads.LastProblem;
        EXPECT_EQ(roads.LastProblem.find(roads.txtTemplateFolder), std::string::npos) << roads.LastProblem;
    }
}

// An empty line after the last line end is no row: the template reads as
// without it, with or without its own last line end.
TEST_F(Preview, ATrailingBlankLineAddsNoRow) {
    ASSERT_TRUE(roads.btnSaveTmp_Click("TEMPLATE1"));
    ASSERT_TRUE(roads.cnoTmpDefList_Click("TEMPLATE1"));
    const vn::grid::Grid sound = roads.grids.gridTMPdef;
    const std::string text = vn::test::ReadFile(TemplatePath(roads.txtTemplateFolder, "TEMPLATE1"));
    for (const std::string& variant : {text + "\r\n", text + "\r\n\r\n", text.substr(0, text.size() - 2)}) {
        vn::test::WriteFile(TemplatePath(roads.txtTemplateFolder, "BLANK"), variant);
        ASSERT_TRUE(roads.cnoTmpDefList_Click("BLANK")) << roads.LastProblem;
        EXPECT_EQ(roads.grids.gridTMPdef, sound);
    }
}

// A file that is no template is refused naming the line, the grid unchanged.
TEST_F(Preview, TemplateFilesThatAreNoTemplateAreRefusedNamingTheLine) {
    ASSERT_TRUE(roads.btnSaveTmp_Click("TEMPLATE1"));
    const std::string sound = vn::test::ReadFile(TemplatePath(roads.txtTemplateFolder, "TEMPLATE1"));
    const std::size_t firstRowEnd = sound.find('\n') + 1;
    std::string random(3000, '\0');
    for (std::size_t i = 0; i < random.size(); ++i) random[i] = static_cast<char>(1 + (i * 7919) % 250);
    struct Case {
        const char* name;
        std::string text;
        const char* told;
    } const cases[] = {
        {"random bytes", random, "was not loaded: "},
        {"decimal comma", sound + "6,Kerb,0,5,0,15\r\n", "has more than four fields"},
        {"NaN", sound + "6,Kerb,NaN,0.15\r\n", "Offset \"NaN\" is not a number"},
        {"1e308", sound + "6,Kerb,0.5,1e308\r\n", "Elevation \"1e308\" is out of range"},
        {"junk and one sound line", random + "\r\n" + sound.substr(firstRowEnd), "was not loaded: "},
        {"a 1 MB line", sound + std::string(1 << 20, 'x') + "\r\n", "Seg \"xxxx"},
        {"one column of lines", "a\r\nb\rc\n", "line 1 is not the template headings"},
    };
    const vn::grid::Grid before = roads.grids.gridTMPdef;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vn::test::WriteFile(TemplatePath(roads.txtTemplateFolder, "BAD"), c.text);
        messages.messages.clear();
        EXPECT_FALSE(roads.cnoTmpDefList_Click("BAD"));
        EXPECT_NE(roads.LastProblem.find(c.told), std::string::npos) << roads.LastProblem;
        EXPECT_NE(roads.LastProblem.find("BAD.TPD was not loaded"), std::string::npos) << roads.LastProblem;
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(roads.grids.gridTMPdef, before);
    }
}

TEST_F(Preview, AWiderTemplateTakesOverFromItsChainageOnItsSide) {
    roads.btnSaveTmp_Click("TEMPLATE1");
    AppendGridRow(roads.grids.gridTMPdef, {"5", "Verge", "2", "0"});
    roads.btnSaveTmp_Click("WIDE");
    roads.grids.gridTMP.SetRows(1);
    AppendGridRow(roads.grids.gridTMP, {"1", "0", "TEMPLATE1", "TEMPLATE1"});
    AppendGridRow(roads.grids.gridTMP, {"2", "100", "TEMPLATE1", "WIDE"});
    AppendGridRow(roads.grids.gridTMP, {"3", "150", "TEMPLATE1", "WIDE"});
    AppendGridRow(roads.grids.gridTMP, {"4", "", "", ""}); // the empty last row is dropped
    ASSERT_TRUE(roads.btnBuildRoad_Click()) << roads.LastProblem;
    EXPECT_EQ(roads.grids.gridTMP.Rows(), 4);
    EXPECT_EQ(Count("CREATEpoly L-Batter"), 1);
    EXPECT_EQ(Count("CREATEpoly L-Verge"), 0);
    EXPECT_EQ(Count("CREATEpoly R-Verge"), 1);
    EXPECT_EQ(roads.lstTmpCodes.back(), "Verge"); // the right side's list, Verge after the first template's
    // R-Verge starts at 100: six vertices (100 to 140, then the road's end at
    // 149.999) against L-Batter's seventeen (0.001 to 140 and the end).
    const auto verge = std::find(cad.calls.begin(), cad.calls.end(), "CREATEpoly R-Verge");
    ASSERT_NE(verge, cad.calls.end());
    int appended = 0;
    for (auto it = verge + 1; it != cad.calls.end() && it->rfind("appendPoly", 0) == 0; ++it) ++appended;
    EXPECT_EQ(appended, 5);

    roads.btnEraseRoad_Click();
    EXPECT_EQ(Count("EraseLayer R-Verge"), 1);
    EXPECT_EQ(Count("EraseLayer L-Batter"), 1);
    EXPECT_EQ(Count("EraseLayer CL-ROAD"), 0); // the centre line stays
}

// The Template Editor shows the template the usage applies, not the built-in
// rows; a template loaded or saved by the user, or rows of the user's, stay.
TEST_F(Preview, TheTemplateTabShowsTheTemplateInUse) {
    AppendGridRow(roads.grids.gridTMPdef, {"5", "Verge", "2", "0"});
    ASSERT_TRUE(roads.btnSaveTmp_Click("TEMPLATE1"));
    roads.Start_Form(); // the editor opened again: the built-in rows, no template named
    roads.txtTemplateFolder = folder / "Templates";
    roads.FillTemplateLists();
    HorizontalBuilder(roads.grids.gridHRZ, 0, 1000, 2000, Degrees(90)).Straight(150).End();
    ASSERT_EQ(roads.grids.gridTMPdef.Rows(), 5);
    roads.SSTab1_Click(kTabTemplates);
    EXPECT_EQ(roads.grids.gridTMP.TextMatrix(1, kTmpLeft), "TEMPLATE1");
    EXPECT_EQ(roads.cnoTmpDefText, "TEMPLATE1");
    ASSERT_EQ(roads.grids.gridTMPdef.Rows(), 6);
    EXPECT_EQ(roads.grids.gridTMPdef.TextMatrix(5, kDefFeature), "Verge");

    roads.grids.gridTMPdef.SetTextMatrix(5, kDefOffset, "2.500"); // the user's edit
    roads.SSTab1_Click(kTabHorizontal);
    roads.SSTab1_Click(kTabTemplates);
    EXPECT_EQ(roads.grids.gridTMPdef.TextMatrix(5, kDefOffset), "2.500");
}

// A build whose template file is missing draws nothing and names the file;
// once the file is there the build uses it and the editor shows it (the
// template list read afresh, the file having come after the editor opened).
TEST_F(Preview, ABuildWithoutItsTemplateFileNamesItAndTheEditorShowsTheOneBuilt) {
    roads.grids.gridTMP.SetRows(1);
    AppendGridRow(roads.grids.gridTMP, {"1", "0", "TEMPLATE1", "TEMPLATE1"});
    AppendGridRow(roads.grids.gridTMP, {"2", "150", "TEMPLATE1", "TEMPLATE1"});
    EXPECT_FALSE(roads.btnBuildRoad_Click());
    EXPECT_NE(roads.LastProblem.find("TEMPLATE1.TPD was not loaded: the file was not found"),
              std::string::npos)
        << roads.LastProblem;
    ASSERT_FALSE(messages.messages.empty());
    EXPECT_EQ(messages.messages.back().prompt, roads.LastProblem);
    EXPECT_EQ(Count("CREATEpoly L-Batter") + Count("CREATEpoly L-Edge"), 0);

    std::filesystem::create_directories(roads.txtTemplateFolder);
    vn::test::WriteFile(TemplatePath(roads.txtTemplateFolder, "TEMPLATE1"),
                        "Seg,Feature,Offset,Elevation\r\n1,Edge,3.5,-0.088\r\n2,Kerb,0.1,0.1\r\n");
    ASSERT_TRUE(roads.btnBuildRoad_Click()) << roads.LastProblem;
    EXPECT_EQ(Count("CREATEpoly L-Edge"), 1);
    EXPECT_EQ(roads.cnoTmpDefText, "TEMPLATE1");
    ASSERT_EQ(roads.grids.gridTMPdef.Rows(), 3);
    EXPECT_EQ(roads.grids.gridTMPdef.TextMatrix(1, kDefFeature), "Edge");
}

TEST_F(Preview, TwoUsageRowsAreNeededAndCommitNeedsTheFeatureConversion) {
    roads.grids.gridTMP.SetRows(1);
    AppendGridRow(roads.grids.gridTMP, {"1", "0", "TEMPLATE1", "TEMPLATE1"});
    EXPECT_FALSE(roads.btnBuildRoad_Click());
    EXPECT_EQ(messages.messages.back().prompt, "Two Rows Required");
    EXPECT_EQ(Count("CREATEpoly L-Batter"), 0);

    const size_t before = cad.calls.size();
    EXPECT_FALSE(roads.btnPrepareForModelling_Click());
    EXPECT_EQ(cad.calls.size(), before); // nothing erased
    int converted = 0;
    bool alignmentShown = true; // when the drawing was turned into features
    roads.hosts.turnDrawingIntoFeatures = [&] {
        ++converted;
        alignmentShown = Count("EraseLayer CL-ROAD") == 0 || Count("EraseLayer CL-TRAN") == 0;
        return true;
    };
    // Nothing built (or the preview erased): no road string to commit. The
    // survey is not replaced by nothing: refused before the question.
    cadengine::Document drawing;
    cad.document.engine = &drawing;
    auto survey = drawing.NewEntity<cadengine::PolylineEntity>();
    survey->layer = "CL-LINE"; // a survey string on a road-like layer is no road string
    drawing.Add(std::move(survey));
    messages.answers = {vb::Yes};
    messages.messages.clear();
    EXPECT_FALSE(roads.btnPrepareForModelling_Click());
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].prompt.rfind("There is no road to commit", 0), 0u);
    EXPECT_EQ(roads.LastProblem, messages.messages[0].prompt);
    EXPECT_EQ(converted, 0);
    EXPECT_EQ(cad.calls.size(), before);

    // A string on a road layer that no build made (the survey's, from an
    // earlier commit) is no preview either.
    auto earlier = drawing.NewEntity<cadengine::PolylineEntity>();
    earlier->layer = "L-Edge";
    const std::string earlierHandle = drawing.Add(std::move(earlier))->HandleString();
    EXPECT_FALSE(roads.btnPrepareForModelling_Click());
    EXPECT_EQ(converted, 0);

    // A preview built for the road as it was: refused, the user sees another road.
    auto built = drawing.NewEntity<cadengine::PolylineEntity>();
    built->layer = "L-Edge";
    MarkPreviewString(*built, roads.PreviewMark());
    const std::string builtHandle = drawing.Add(std::move(built))->HandleString();
    const std::string northing = roads.grids.gridHRZ.TextMatrix(1, kHrzNorthing);
    roads.grids.gridHRZ.SetTextMatrix(1, kHrzNorthing, "2005.000"); // the road moved 5 m north
    messages.messages.clear();
    EXPECT_FALSE(roads.btnPrepareForModelling_Click());
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].prompt.rfind("The road preview was built for another road", 0), 0u);
    EXPECT_EQ(converted, 0);
    EXPECT_EQ(cad.calls.size(), before);

    // Built for the road as it is: the preview alone becomes the survey and
    // then goes; the earlier string goes before the conversion. A build
    // setting changed since (the batters carried to the model, unticked when
    // the project is opened again) leaves the preview the road the user sees.
    roads.grids.gridHRZ.SetTextMatrix(1, kHrzNorthing, northing);
    roads.chkExtendBatter = !roads.chkExtendBatter;
    std::size_t deletedEarlierAt = 0, convertedAt = 0;
    roads.hosts.turnDrawingIntoFeatures = [&] {
        ++converted;
        alignmentShown = Count("EraseLayer CL-ROAD") == 0 || Count("EraseLayer CL-TRAN") == 0;
        convertedAt = cad.calls.size();
        deletedEarlierAt = Count("DeletebyHandle " + earlierHandle);
        EXPECT_EQ(Count("DeletebyHandle " + builtHandle), 0);
        return true;
    };
    EXPECT_TRUE(roads.btnPrepareForModelling_Click());
    EXPECT_EQ(messages.messages.back().prompt,
              "Warning! This will replace any Survey Infomation in this Project");
    EXPECT_EQ(converted, 1);
    EXPECT_EQ(deletedEarlierAt, 1u);
    EXPECT_GT(convertedAt, 0u);
    EXPECT_EQ(Count("DeletebyHandle " + builtHandle), 1);
    // The drawn centre line and start points are no road strings: they are
    // gone before the conversion, so they are neither survey points nor set out.
    EXPECT_FALSE(alignmentShown);

    // The new survey not drawn (its question answered No): the preview stays
    // as the road's drawing.
    auto kept = drawing.NewEntity<cadengine::PolylineEntity>();
    kept->layer = "L-Edge";
    MarkPreviewString(*kept, roads.PreviewMark());
    const std::string keptHandle = drawing.Add(std::move(kept))->HandleString();
    roads.hosts.turnDrawingIntoFeatures = [] { return false; };
    EXPECT_TRUE(roads.btnPrepareForModelling_Click());
    EXPECT_EQ(Count("DeletebyHandle " + keptHandle), 0);
}

// A surface control whose intercepts lie 100 m east of each given vertex, and
// that keeps each batter definition it was given.
class InterceptSurface final : public TesselHost {
public:
    std::int32_t SetSetting(std::int32_t, double) override { return 0; }
    std::int32_t SetPointSetting2(const std::string&, std::int32_t, std::int32_t,
                                  const std::string&) override {
        return 0;
    }
    std::int32_t BatchTriangulate(const std::string&, std::int32_t) override { return 0; }
    std::int32_t GetXsect(const std::string&, const std::string&) override { return -1; }
    std::int32_t doCalcBatterIntercept(const std::string& model, const std::string& batterFile, double cut,
                                       double fill, std::int32_t mode) override {
        std::ifstream in(batterFile);
        std::vector<std::string> lines;
        std::ofstream report(std::filesystem::path(model).replace_extension("RPT"));
        int n = 0;
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
            double x = 0, y = 0, z = 0;
            char comma;
            std::istringstream(line) >> x >> comma >> y >> comma >> z;
            report << "generated pt " << ++n << " x=" << x + 100 << " y=" << y << " z=" << z << "\n";
        }
        runs.push_back({lines, cut, fill, mode});
        return 1;
    }
    struct Run {
        std::vector<std::string> lines;
        double cut, fill;
        std::int32_t mode;
    };
    std::vector<Run> runs;
};

struct BatterPreview : Preview {
    void SetUp() override {
        Preview::SetUp();
        model = folder / "GROUND.TRI";
        std::ofstream(model) << "model";
        vn::App().ProjectSettings.ModelSettings.strModelFile = model;
        vn::App().Tessel = &surface;
        roads.chkExtendBatter = true;
    }
    void TearDown() override {
        vn::App().Tessel = nullptr;
        vn::App().ProjectSettings.ModelSettings.strModelFile.clear();
        Preview::TearDown();
    }
    // The vertices given to the polyline made on a layer: 1 + its appends.
    int Vertices(const std::string& layer) const {
        const auto made = std::find(cad.calls.begin(), cad.calls.end(), "CREATEpoly " + layer);
        if (made == cad.calls.end()) return 0;
        int n = 1;
        for (auto it = made + 1; it != cad.calls.end() && it->rfind("appendPoly", 0) == 0; ++it) ++n;
        return n;
    }
    std::string model;
    InterceptSurface surface;
};

// The outer feature (Batter) is carried from the back of kerb to the model at
// the template's own batter slope (10 up over 10 out), the right side's string
// forward and the left side's reversed; a 1.5 km road goes in two runs sharing
// a vertex, and the intercepts come back in chainage order.
TEST_F(BatterPreview, TheOuterStringIsCarriedToTheGroundModel) {
    roads.grids.gridHRZ.SetRows(1);
    HorizontalBuilder(roads.grids.gridHRZ, 0, 1000, 2000, Degrees(90)).Straight(1500).End();
    roads.grids.gridTMP.SetRows(1);
    AppendGridRow(roads.grids.gridTMP, {"1", "0", "TEMPLATE1", "TEMPLATE1"});
    AppendGridRow(roads.grids.gridTMP, {"2", "1500", "TEMPLATE1", "TEMPLATE1"});
    roads.btnSaveTmp_Click("TEMPLATE1");
    ASSERT_TRUE(roads.btnBuildRoad_Click()) << roads.LastProblem;
    ASSERT_EQ(surface.runs.size(), 4u); // two runs a side, left first
    const int kerb = Vertices("L-BackKerb");
    EXPECT_EQ(kerb, 151); // 0.001, 10, 20 ... 1490 and the road's end at 1499.999
    for (const auto& run : surface.runs) {
        EXPECT_DOUBLE_EQ(run.cut, 1.0);
        EXPECT_DOUBLE_EQ(run.fill, -1.0); // falling where the ground is below
        EXPECT_EQ(run.mode, 0);
    }
    EXPECT_EQ(surface.runs[0].lines.size(), kBatterRun);
    EXPECT_EQ(surface.runs[1].lines.size(), std::size_t(kerb) - kBatterRun + 1);
    EXPECT_EQ(surface.runs[0].lines.back(), surface.runs[1].lines.front()); // the shared vertex
    // Left: reversed, from the road's end (1499.999 m, 3.001 m left is north).
    EXPECT_EQ(surface.runs[0].lines.front().substr(0, 18), "2499.999,2003.001,");
    // Right: forward, from the first.
    EXPECT_EQ(surface.runs[2].lines.front().substr(0, 18), "1000.001,1996.999,");
    EXPECT_EQ(Vertices("L-Batter"), kerb);
    EXPECT_EQ(Vertices("R-Batter"), kerb);
}

TEST_F(BatterPreview, ALockedReportStopsTheBuildWithItsMessage) {
    std::filesystem::create_directories(folder / "GROUND.RPT/held"); // cannot be removed
    roads.grids.gridTMP.SetRows(1);
    AppendGridRow(roads.grids.gridTMP, {"1", "0", "TEMPLATE1", "TEMPLATE1"});
    AppendGridRow(roads.grids.gridTMP, {"2", "150", "TEMPLATE1", "TEMPLATE1"});
    roads.btnSaveTmp_Click("TEMPLATE1");
    EXPECT_FALSE(roads.btnBuildRoad_Click());
    EXPECT_EQ(messages.messages.back().prompt, "The Batter File is Locked - Please Restart");
    EXPECT_TRUE(surface.runs.empty());
    EXPECT_EQ(Vertices("L-BackKerb"), 16); // the strings built so far stay: 0.001, 10 ... 140, 149.999
    EXPECT_EQ(Vertices("R-BackKerb"), 0);  // the right side was not started
}

} // namespace
} // namespace vn::roads
