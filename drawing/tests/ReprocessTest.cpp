// The reprocess pipeline: what a run of each kind draws, the wizard's stage
// arithmetic, and a failed run leaving the grids and the drawing as they were.
#include "DrawingFixture.h"
#include "core/SettingsStore.h"
#include "core/VnError.h"
#include "drawing/ReprocessStages.h"
#include "drawing/frmReprocess.h"
#include "drawing/ui/frmReprocessView.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace {

using cadengine::EntityKind;

class ReprocessTest : public vn::test::DrawingFixture {
protected:
    void ThreeKerbs() {
        Kerb();
        Shot("101", "KERB", 10, 20, 12.3456);
        Shot("102", "KERB", 20, 20, 12.5);
        Shot("103", "KERB", 30, 25, 12.0);
    }
    // Every entity as handle, kind and layer, in drawing order (the handle
    // counter moves on: handles are never given out twice).
    std::vector<std::string> Entities() {
        std::vector<std::string> list;
        for (const auto& e : Doc().Model().entities)
            list.push_back(e->HandleString() + " " + std::to_string(int(e->Kind())) + " " + e->layer);
        return list;
    }
    void Reprocess(std::int32_t stages) {
        ReprocessStage stage;
        drawing.Reprocess(stages, stage);
        EXPECT_EQ(stage.reached, stages);
    }
};

TEST_F(ReprocessTest, StageZeroWritesTheNoteAndDrawsNothing) {
    ThreeKerbs();
    Build();
    Reprocess(0);
    EXPECT_EQ(Doc().Model().entities.Count(), 0u);
    EXPECT_TRUE(drawing.ProcessingNote().starts_with("Processing started at "));
    EXPECT_NE(drawing.ProcessingNote().find("\r\nProcessing Ended at "), std::string::npos);
}

TEST_F(ReprocessTest, RebuildFromRawDrawsTheSurveyAndKeepsPureCad) {
    ThreeKerbs();
    bool closed = false;
    const std::string own = cad.Control().CREATEpoly({{0, 0, 0}, {1, 1, 0}}, "MINE", 0, "", closed, "");
    Reprocess(drawing::RebuildFeatures + drawing::RedrawAll);
    EXPECT_EQ(On("POINTS", EntityKind::Point).size(), 3u);
    EXPECT_EQ(On("KERB", EntityKind::Polyline).size(), 1u);
    EXPECT_NE(Doc().FindByHandle(own), nullptr);
    // Again with a new drawing: the pure CAD goes too, the survey is drawn once.
    Reprocess(drawing::RedrawAll + drawing::NewDrawing);
    EXPECT_EQ(Doc().FindByHandle(own), nullptr);
    EXPECT_EQ(On("POINTS", EntityKind::Point).size(), 3u);
}

// A reprocess into a new drawing starts from the settings' template drawing:
// its border stays under the survey drawn again, and drawing undo still runs
// afterwards.
TEST_F(ReprocessTest, ANewDrawingStartsFromTheTemplate) {
    cadengine::Document templ;
    templ.EnsureLayer("BORDER");
    auto border = templ.NewEntity<cadengine::LineEntity>();
    border->start = {0, 0, 0}, border->end = {100, 0, 0}, border->layer = "BORDER";
    templ.Add(std::move(border));
    const std::string path = folder.root() + "/Template.vdf";
    cadengine::SaveDrawing(templ, path);
    VN5::VN5SetINI("option", "Template", path, VN5::SystemLevel);
    ThreeKerbs();
    Reprocess(drawing::RebuildFeatures + drawing::RedrawAll + drawing::NewDrawing);
    VN5::VN5SetINI("option", "Template", "", VN5::SystemLevel);
    EXPECT_EQ(On("BORDER", EntityKind::Line).size(), 1u);
    EXPECT_EQ(On("POINTS", EntityKind::Point).size(), 3u);
    EXPECT_EQ(On("KERB", EntityKind::Polyline).size(), 1u);

    std::int32_t id = 7;
    cad.Control().StartUndoGroup(id);
    cad.Control().CREATEline({0, 0, 0}, {5, 5, 0}, "0", 1);
    const std::size_t drawn = Doc().Model().entities.Count();
    cad.Control().Undo(id);
    EXPECT_EQ(Doc().Model().entities.Count(), drawn - 1);
    EXPECT_EQ(On("BORDER", EntityKind::Line).size(), 1u);
}

// The grids are kept aside in the project's work folder, as the program runs.
TEST_F(ReprocessTest, FailedRunLeavesGridsAndDrawingAsTheyWereAndNamesTheRow) {
    const std::string workFolder = folder.root() + "/work";
    std::filesystem::create_directories(workFolder);
    struct WorkFolder {
        std::string before = vn::App().strWorkFolder;
        ~WorkFolder() { vn::App().strWorkFolder = before; }
    } restored;
    vn::App().strWorkFolder = workFolder;
    ThreeKerbs();
    Draw();
    const vn::grid::Grid featBefore = grids.gridFeat.VSFlexgrid();
    const vn::grid::Grid dependsBefore = grids.gridDepends.VSFlexgrid();
    const std::vector<std::string> drawingBefore = Entities();
    // A failure once the drawing was redrawn, before the run ended.
    drawing.Walk().SetFeedback([](const std::string& line) {
        if (line.starts_with("Drawing Completed")) throw std::runtime_error("disk full");
    });
    try {
        Reprocess(drawing::RedrawAll + drawing::NewDrawing);
        FAIL() << "the run did not fail";
    } catch (const vn::VnError& e) {
        EXPECT_NE(e.description().find("disk full"), std::string::npos) << e.description();
    }
    EXPECT_TRUE(grids.gridFeat.VSFlexgrid() == featBefore);
    EXPECT_TRUE(grids.gridDepends.VSFlexgrid() == dependsBefore);
    EXPECT_EQ(Entities(), drawingBefore);
    EXPECT_EQ(drawing.Depends().WritePosition(), dependsBefore.Rows());

    // A failure while a string's point is drawn names that row.
    const int row = FeatRow("102");
    drawing.Walk().SetFeedback([this, row](const std::string& line) {
        if (!line.starts_with("Drawing Completed")) return;
        drawing.Walk().State().rowAtWork = row;
        throw std::runtime_error("bad library row");
    });
    try {
        Reprocess(drawing::RedrawAll);
        FAIL() << "the run did not fail";
    } catch (const vn::VnError& e) {
        EXPECT_NE(e.description().find("feature-grid row " + std::to_string(row)), std::string::npos)
            << e.description();
    }
    EXPECT_EQ(Entities(), drawingBefore);
    EXPECT_EQ(drawing.Walk().State().rowAtWork, -1);
    EXPECT_TRUE(std::filesystem::is_empty(workFolder)) << "the grids kept aside leave no file behind";
}

// A run over the selection that fails takes back what it changed (its rows
// and entities, through the drawing's journal), the drawing in its order, and
// nothing before it (an edit's deletion); inside a string edit's undoable
// change too.
TEST_F(ReprocessTest, AFailedRunOverTheSelectionTakesBackWhatItChanged) {
    ThreeKerbs();
    Draw();
    grids.doSelect("SINFEAT", grids.mkStringId(FeatRow("102"), false), true);
    const vn::grid::Grid featBefore = grids.gridFeat.VSFlexgrid();
    const vn::grid::Grid dependsBefore = grids.gridDepends.VSFlexgrid();
    const std::vector<std::string> drawingBefore = Entities();
    drawing.Walk().SetFeedback([](const std::string& line) {
        if (line.starts_with("Drawing Completed")) throw std::runtime_error("disk full");
    });
    for (bool inEdit : {false, true}) {
        SCOPED_TRACE(inEdit ? "inside a string edit" : "alone");
        std::optional<WholeGridChange> edit;
        if (inEdit) edit.emplace(grids.gridFeat);
        drawing.Depends().RemoveAllDepentantCAD(std::string(drawing.Walk().Rows().Handle(FeatRow("102"))));
        const vn::grid::Grid featEdited = grids.gridFeat.VSFlexgrid();
        const vn::grid::Grid dependsEdited = grids.gridDepends.VSFlexgrid();
        const std::vector<std::string> drawingEdited = Entities();
        EXPECT_THROW(Reprocess(drawing::SelectedOnly), vn::VnError);
        EXPECT_TRUE(grids.gridFeat.VSFlexgrid() == featEdited);
        EXPECT_TRUE(grids.gridDepends.VSFlexgrid() == dependsEdited);
        EXPECT_EQ(Entities(), drawingEdited);
    }
    EXPECT_NE(Entities(), drawingBefore) << "the edit before each run stays";
    EXPECT_TRUE(grids.gridFeat.VSFlexgrid() == featBefore);
    EXPECT_FALSE(grids.gridDepends.VSFlexgrid() == dependsBefore);
}

// A library row whose colour is no colour number stops the run: the grids and
// the drawing are as they were, and the error names the library row and the
// feature-grid row at work. A missing symbol is passed over (the default
// library's symbol for unknown codes need not exist), drawing the rest.
TEST_F(ReprocessTest, LibraryFaultsStopTheRunAndPutEverythingBack) {
    ThreeKerbs();
    Draw();
    const vn::grid::Grid rawBefore = grids.gridRAW.VSFlexgrid();
    const vn::grid::Grid featBefore = grids.gridFeat.VSFlexgrid();
    const vn::grid::Grid dependsBefore = grids.gridDepends.VSFlexgrid();
    const std::vector<std::string> drawingBefore = Entities();
    const std::string feature = "feature-grid row " + std::to_string(FeatRow("KERB Features"));
    const struct {
        const char* line;
        const char* symbol;
        std::string named, row;
    } cases[] = {
        {"/|red||||", "+|2|KB|1m|0", "feature library row 1 of KERB: the colour \"red\" is not a colour",
         feature},
        {"/|1||||", "+|257|KB|1m|0", "feature library row 2 of KERB: the colour \"257\"", feature},
    };
    for (const auto& c : cases) {
        Visualised("KERB", "1", {c.line, c.symbol});
        try {
            ReprocessStage stage;
            drawing.Reprocess(drawing::RecoordinateShots + drawing::RebuildFeatures + drawing::RedrawAll,
                              stage, drawing::SurveyDrawing::UserRun{});
            ADD_FAILURE() << "the run did not stop: " << c.named;
        } catch (const vn::VnError& e) {
            EXPECT_NE(e.description().find(c.named), std::string::npos) << e.description();
            EXPECT_NE(e.description().find(c.row), std::string::npos) << e.description();
        }
        EXPECT_TRUE(grids.gridRAW.VSFlexgrid() == rawBefore) << c.named;
        EXPECT_TRUE(grids.gridFeat.VSFlexgrid() == featBefore) << c.named;
        EXPECT_TRUE(grids.gridDepends.VSFlexgrid() == dependsBefore) << c.named;
        EXPECT_EQ(Entities(), drawingBefore) << c.named;
    }
    Visualised("KERB", "1", {"/|1||||", "+|2|GONE|1m|0"});
    Reprocess(drawing::RebuildFeatures + drawing::RedrawAll);
    EXPECT_EQ(On("KERB", EntityKind::Polyline).size(), 1u);
    EXPECT_TRUE(On("KERB", EntityKind::Insert).empty());
}

TEST(ReprocessWizard, ChoicesMakeTheStageFlags) {
    using Source = drawing::frmReprocess::Source;
    struct Case {
        int mode, selectedRows;
        bool newDrawing;
        std::int32_t stages;
    } cases[] = {
        {2, 0, false, 14},         // re-coordinate and rebuild from the raw data
        {1, 0, false, 10},         // re-coordinate and redraw from the features
        {3, 0, false, 8},          // redraw from the features
        {3, 0, true, 136},         // ... into a new drawing
        {3, 1, false, 8},          // one selected row does not force the selection
        {2, 2, false, 2 + 8 + 16}, // two selected rows: features, selected only
    };
    for (const Case& c : cases) {
        drawing::frmReprocess wizard;
        wizard.Configure(c.mode, c.selectedRows);
        wizard.option1 = c.newDrawing;
        EXPECT_FALSE(wizard.Next());
        EXPECT_FALSE(wizard.Next());
        EXPECT_TRUE(wizard.Next());
        EXPECT_EQ(wizard.Stages(), c.stages) << c.mode << " " << c.selectedRows;
    }
    drawing::frmReprocess elevation;
    elevation.source = Source::Elevation;
    elevation.chkNew = true;
    elevation.chkSelected = true;
    EXPECT_EQ(elevation.Stages(), 64 + 128 + 16);
    EXPECT_EQ(elevation.CommandLine(), "reprocess 208 selected");
    // Choosing a new drawing clears the selected-only choice.
    elevation.ChooseNewDrawing();
    EXPECT_FALSE(elevation.chkSelected);
}

QAbstractButton* Button(QWidget& window, const QString& text) {
    for (QAbstractButton* b : window.findChildren<QAbstractButton*>())
        if (b->text().startsWith(text)) return b;
    return nullptr;
}

// The wizard on screen, clicked through as a user would: a new drawing
// (which clears the selected-only choice), the coordinates kept from the
// preset, back a question and on, then a redraw from the features; Go closes
// the window and runs its command line.
TEST(ReprocessWizardWindow, QuestionsClickedThroughRunTheChoices) {
    auto form = std::make_shared<drawing::frmReprocess>();
    form->chkSelected = true;
    form->Configure(2, 0);
    std::vector<std::string> ran;
    drawing::frmReprocessView view(form, [&](const std::string& line) { ran.push_back(line); });
    view.show();
    EXPECT_EQ(view.windowTitle(), "Reprocess Wizard");
    Button(view, "Completely remove ALL CAD")->click();
    EXPECT_FALSE(Button(view, "Reprocess Selected Data Only")->isChecked());
    Button(view, "Next")->click();
    EXPECT_TRUE(Button(view, "Reprocess all Coordinates")->isChecked()); // the preset of mode 2
    EXPECT_FALSE(Button(view, "Completely remove ALL CAD")->isVisible());
    Button(view, "Next")->click();
    ASSERT_NE(Button(view, "Go"), nullptr);
    Button(view, "Back")->click();
    EXPECT_NE(Button(view, "Next"), nullptr);
    Button(view, "Next")->click();
    Button(view, "Rebuild the Drawing directly")->click();
    view.resize(620, 220);
    view.grab().save(VN_TEST_OUTPUT_DIR "/reprocess-wizard.png");
    Button(view, "Go")->click();
    EXPECT_EQ(ran, std::vector<std::string>{"reprocess 138"}); // re-coordinate, redraw, new drawing
    EXPECT_FALSE(view.isVisible());
}

} // namespace
