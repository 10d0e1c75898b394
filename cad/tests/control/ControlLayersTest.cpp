// The control's layers with no screen: the layer box follows what is made and
// deleted, the active layer survives a delete, and only the changes that show
// (colour, visibility, emptied layers) ask the screen for a regen.
#include "HeadlessControl.h"
#include "cad/LayerRules.h"

#include <gtest/gtest.h>

using cad::test::HeadlessControl;

namespace {

void AddLine(cadengine::Document& doc, const std::string& layer) {
    auto line = doc.NewEntity<cadengine::LineEntity>();
    line->layer = layer, line->end = {1, 1, 0};
    doc.Add(std::move(line));
}

TEST(ControlLayersTest, LayerBoxFollowsMadeAndDeletedLayers) {
    HeadlessControl cad;
    std::vector<std::string> shown;
    cad.Layers().layerBoxChanged = [&](const std::vector<std::string>& names, const std::string&) {
        shown = names;
    };
    cad.Layers().UpdateLayerDropDown();
    EXPECT_EQ(shown, (std::vector<std::string>{"CAD"}));
    cad.Layers().SafeLayer("KERB");
    cad.Layers().SafeLayer("KERB-TEXT"); // label layers stay out of the box
    EXPECT_EQ(shown, (std::vector<std::string>{"CAD", "KERB"}));
    AddLine(cad.Drawing(), "KERB");
    cad.Layers().DeleteLayer("KERB");
    EXPECT_EQ(shown, (std::vector<std::string>{"CAD"}));
    EXPECT_EQ(cad.Drawing().Model().entities.Count(), 0u);
}

TEST(ControlLayersTest, TheActiveLayerIsEmptiedButKept) {
    HeadlessControl cad;
    cad.Layers().SafeActiveLayer("WALL");
    AddLine(cad.Drawing(), "WALL");
    cad.Layers().DeleteLayer("WALL");
    EXPECT_TRUE(cad.Drawing().Layers().Find("WALL"));
    EXPECT_EQ(cad.Drawing().settings.activeLayer, "WALL");
    EXPECT_EQ(cad.Drawing().Model().entities.Count(), 0u);
}

TEST(ControlLayersTest, OnlyVisibleChangesRegen) {
    struct Case {
        const char* keyword;
        const char* layer;
        bool found;
        int regens;
    };
    for (const Case& c : {Case{"COL", "ROAD", true, 1}, Case{"VIS", "ROAD", true, 1},
                          Case{"GETVIS", "ROAD", true, 0}, Case{"COL", "NOSUCH", false, 0}}) {
        HeadlessControl cad;
        cad.Layers().SafeLayer("ROAD");
        std::string value = "2";
        EXPECT_EQ(cad.Layers().setLayer(c.keyword, c.layer, value), c.found) << c.keyword << " " << c.layer;
        EXPECT_EQ(cad.screen.regens, c.regens) << c.keyword << " " << c.layer;
    }
}

} // namespace
