// The main window's edits of the drawing over the control's ports alone: the
// steps the shell fills in get what the keyword gives them, a step left unset
// does nothing, and the current-style keywords read and set the boxes.
#include "HeadlessControl.h"
#include "cad/LayerStyleEdits.h"
#include "cad/SelectionEdits.h"
#include "core/VnError.h"

#include <gtest/gtest.h>

#include <memory>

using cad::test::HeadlessControl;

namespace {

// The ports of a headless control, its feedback kept.
struct EditFixture {
    HeadlessControl cad;
    std::vector<std::string> told;
    cad::DrawingEditPorts Ports() {
        cad::DrawingEditPorts ports{cad.Drawing(), cad, cad.Selection(), cad.Views(), cad, {}, {}, {}, {}};
        ports.prompts.feedback = [this](const std::string& line) { told.push_back(line); };
        return ports;
    }
    size_t Selected() { return cad.Click().Count(); }
};

// "keep": the drawing's selection turned to what lies outside the view in the
// drawing's click mode; the survey's own selection in the survey's; then the
// right-click erase either way.
TEST(DrawingEditsOnTheControl, KeepSelectsOutsideTheViewByTheClickMode) {
    for (const bool cadMode : {true, false}) {
        EditFixture f;
        f.cad.screen.SetView({5, 5, 0}, 10);
        f.cad.CREATEline({4, 4, 0}, {6, 6, 0}, "0", 1);     // inside
        f.cad.CREATEline({50, 50, 0}, {60, 60, 0}, "0", 1); // outside
        std::string surveyCorners;
        int erased = 0;
        cad::DrawingEditPorts ports = f.Ports();
        ports.host.cadMode = [cadMode] { return cadMode; };
        ports.host.selectSurveyOutside = [&](const std::string& corners) {
            surveyCorners = corners;
            return 1;
        };
        ports.host.eraseSelection = [&] { ++erased; };
        cad::SelectionEdits(ports).KeepScreen();
        EXPECT_EQ(erased, 1) << cadMode;
        EXPECT_EQ(f.Selected(), cadMode ? 1u : 0u) << cadMode;
        EXPECT_EQ(surveyCorners.empty(), cadMode);
        if (!cadMode) EXPECT_EQ(surveyCorners.substr(surveyCorners.size() - 5), ",0.00");
    }
}

// With nothing of the main window set, the keywords that need it do nothing;
// those left nothing to do by the drawing refuse saying so.
TEST(DrawingEditsOnTheControl, UnsetStepsLeaveTheDrawingAlone) {
    EditFixture f;
    f.cad.CREATEline({0, 0, 0}, {1, 1, 0}, "0", 1);
    vn::CommandKeywordTable table;
    cad::RegisterSelectionEditCommands(table, std::make_shared<cad::SelectionEdits>(f.Ports()));
    cad::RegisterLayerStyleCommands(table, std::make_shared<cad::LayerStyleEdits>(f.Ports()));
    for (const char* keyword : {"qkeep", "clayer", "ccolor", "color", "mksym"})
        EXPECT_NO_THROW(table.Find(keyword)->run(keyword == std::string("mksym") ? "BLK" : "")) << keyword;
    f.cad.screen.SetView({0, 0, 0}, 10);                              // the line in view: nothing outside it
    EXPECT_THROW(table.Find("keep")->run(""), vn::CommandRefused);    // nothing outside the view
    EXPECT_THROW(table.Find("ptalign")->run(""), vn::CommandRefused); // no feature picked
    EXPECT_EQ(f.cad.Drawing().Model().entities.Count(), 1u);
    EXPECT_EQ(f.told, std::vector<std::string>{"Nothing selected; no block made"});
}

TEST(DrawingEditsOnTheControl, CurrentStyleKeywordsReadAndSetTheBoxes) {
    EditFixture f;
    std::string layer = "0";
    int colour = 256;
    cad::DrawingEditPorts ports = f.Ports();
    auto box = [](std::string& current) {
        return [&current](const std::string& name) {
            if (name.empty()) return current;
            current = name;
            return std::string();
        };
    };
    ports.boxes.layer = box(layer);
    ports.boxes.colour = [&](int index) { return index == -1 ? colour : (colour = index, 1); };
    ports.prompts.inputBox = [](const std::string&, const std::string& proposed) { return proposed + "0"; };
    cad::LayerStyleEdits edits(ports);
    const struct {
        void (cad::LayerStyleEdits::*run)(const std::string&);
        const char* argument;
        const char* told; // "" when nothing is told
    } steps[] = {
        {&cad::LayerStyleEdits::SetLayer, "KERBS", ""},
        {&cad::LayerStyleEdits::SetLayer, "", "Current layer: KERBS"},
        {&cad::LayerStyleEdits::SetColour, "3", ""},
        {&cad::LayerStyleEdits::SetColour, "", "Current colour: 3"},
    };
    for (const auto& step : steps) {
        f.told.clear();
        (edits.*step.run)(step.argument);
        EXPECT_EQ(f.told.empty() ? "" : f.told.back(), step.told) << step.argument;
    }
    // A colour that is not wholly an index is refused naming it; the box keeps its colour.
    for (const char* typed : {"300", "12.5", "3x", "abc"}) {
        try {
            edits.SetColour(typed);
            ADD_FAILURE() << typed << " was taken as a colour";
        } catch (const vn::CommandRefused& refused) {
            EXPECT_EQ(refused.description(), "The colour is not an index from 0 to 256: \"" +
                                                 std::string(typed) + "\"; nothing changed");
        }
        EXPECT_EQ(colour, 3) << typed;
    }
    EXPECT_EQ(f.cad.Drawing().settings.activeLayer, "KERBS");
    ASSERT_NE(f.cad.Drawing().Layers().Find("KERBS"), nullptr);
    edits.SetCurrentColor(); // the input box proposes "3"; the answer "30" is taken
    EXPECT_EQ(colour, 30);
}

} // namespace
