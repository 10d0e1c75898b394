// Layers: the layer box, "-OFF" layers, the main window's current layer kept
// when a layer is made, setLayer, emptying and deleting, and the hiding of
// label texts with their point's symbol.
#include "cad/LayerRules.h"
#include "cad/ui/CADctrlWidget.h"

#include <gtest/gtest.h>

using namespace cad;
using cadengine::Entity;

namespace {

TEST(LayerTest, LayerBoxListsUserLayersOnly) {
    CADctrlWidget cad;
    for (const char* name : {"ROAD", "ROAD-TEXT", "$DTM-ON", "CAD"})
        cad.Control().Drawing().EnsureLayer(name);
    cad.Control().Layers().UpdateLayerDropDown();
    EXPECT_EQ(cad.Control().Layers().LayerBox(), (std::vector<std::string>{"CAD", "POINTS", "ROAD"}));
    EXPECT_EQ(cad.Control().Layers().LayerBoxCurrent(), "CAD");
    EXPECT_EQ(ShownLayerOf("TREE-Text-HIDE-HIDE"), "TREE-Text");
}

TEST(LayerTest, SafeLayerMakesOffLayersOffAndKeepsTheCurrentLayer) {
    CADctrlWidget cad;
    std::string current;
    cad.Control().Layers().layerBoxChanged = [&](const std::vector<std::string>&, const std::string& c) {
        current = c;
    };
    cad.Control().Layers().UpdateLayerDropDown();
    // The user picked another layer in the box; a layer made by a command must not move it.
    const_cast<std::string&>(cad.Control().Layers().LayerBoxCurrent()) = "POINTS";
    EXPECT_EQ(cad.Control().Layers().SafeLayer("Kerb-off"), "Kerb-off");
    EXPECT_EQ(cad.Control().Layers().SafeLayer("$DTM-OFF"), "$DTM-OFF");
    EXPECT_EQ(cad.Control().Layers().SafeLayer("KERB"), "KERB");
    EXPECT_FALSE(cad.Control().Drawing().Layers().Find("Kerb-off")->on);
    EXPECT_FALSE(cad.Control().Drawing().Layers().Find("$DTM-OFF")->on);
    EXPECT_TRUE(cad.Control().Drawing().Layers().Find("KERB")->on);
    EXPECT_EQ(cad.Control().Layers().LayerBoxCurrent(), "POINTS");
    EXPECT_EQ(current, "POINTS");
    EXPECT_EQ(cad.Control().Layers().LayerBox().back(), "KERB");
    cad.Control().Drawing().Layers().Find("Kerb-off")->on = true;
    cad.Control().Layers().SafeLayer("Kerb-off"); // an existing layer is left alone
    EXPECT_TRUE(cad.Control().Drawing().Layers().Find("Kerb-off")->on);
}

TEST(LayerTest, SetLayerKeywords) {
    CADctrlWidget cad;
    cad.Control().Layers().SafeLayer("ROAD");
    std::string value = "3.6";
    EXPECT_TRUE(cad.Control().Layers().setLayer("COL", "ROAD", value));
    EXPECT_EQ(cad.Control().Drawing().Layers().Find("ROAD")->colour, 4);
    struct Case {
        const char* value;
        bool on;
    };
    for (const Case& c : {Case{"t", true}, Case{"X", false}, Case{"T", true}, Case{"", false}}) {
        value = c.value;
        EXPECT_TRUE(cad.Control().Layers().setLayer("VIS", "ROAD", value));
        EXPECT_EQ(cad.Control().Drawing().Layers().Find("ROAD")->on, c.on) << c.value;
    }
    value = "?";
    EXPECT_TRUE(cad.Control().Layers().setLayer("GETVIS", "ROAD", value));
    EXPECT_EQ(value, "F");
    value = "?";
    EXPECT_FALSE(cad.Control().Layers().setLayer("GETVIS", "NOSUCH", value));
    EXPECT_EQ(value, "?");
    EXPECT_TRUE(cad.Control().Layers().setLayer("WHATEVER", "ROAD", value));
}

TEST(LayerTest, EraseLayerEmptiesItAndDeleteLayerRemovesIt) {
    CADctrlWidget cad;
    cadengine::Document& doc = cad.Control().Drawing();
    cad.Control().Layers().SafeLayer("FENCE");
    for (int i = 0; i < 3; ++i) {
        auto line = doc.NewEntity<cadengine::LineEntity>();
        line->layer = "FENCE", line->end = {double(i + 1), 0, 0};
        doc.Add(std::move(line));
    }
    auto keep = doc.NewEntity<cadengine::PointEntity>();
    keep->layer = "POINTS";
    doc.Add(std::move(keep));
    // Hidden, as a display switch hides the control shots' layer: emptied all the same.
    std::string hidden = "F";
    cad.Control().Layers().setLayer("VIS", "FENCE", hidden);
    cad.Control().Layers().EraseLayer("FENCE");
    EXPECT_TRUE(doc.Layers().Find("FENCE"));
    EXPECT_EQ(doc.Model().entities.Count(), 1u);
    cad.Control().Layers().DeleteLayer("FENCE");
    EXPECT_FALSE(doc.Layers().Find("FENCE"));
    cad.Control().Layers().DeleteLayer(""); // nothing
    EXPECT_EQ(doc.Model().entities.Count(), 1u);
}

class LabelToggleTest : public ::testing::Test {
protected:
    void SetUp() override {
        cad.Control().Layers().siblingsOf = [this](const std::string& handle) {
            std::vector<std::string> all{first, second, symbol};
            all.erase(std::remove(all.begin(), all.end(), handle), all.end());
            return all;
        };
        first = AddText("12.31");
        second = AddText("PT7");
        auto insert = doc().NewEntity<cadengine::InsertEntity>();
        insert->layer = "TREE-Text", insert->colour = 3;
        insert->SetXDataInteger("TXTOVER", -1);
        symbol = doc().Add(std::move(insert))->HandleString();
    }
    std::string AddText(const char* text) {
        auto t = doc().NewEntity<cadengine::TextEntity>();
        t->text = text, t->layer = "TREE-Text", t->colour = 5;
        return doc().Add(std::move(t))->HandleString();
    }
    cadengine::Document& doc() { return cad.Control().Drawing(); }
    Entity& at(const std::string& h) { return *doc().FindByHandle(h); }
    CADctrlWidget cad;
    std::string first, second, symbol;
};

TEST_F(LabelToggleTest, SymbolHidesWithTheLastTextAndShowsWithTheFirst) {
    cad.Control().Layers().visibleLayerToggle(second, "VDTEXT");
    EXPECT_EQ(at(second).layer, "TREE-Text-HIDE");
    EXPECT_EQ(at(second).colour, 8);
    EXPECT_EQ(at(symbol).layer, "TREE-Text"); // the first text still shows
    cad.Control().Layers().visibleLayerToggle(first, "ALL");
    EXPECT_EQ(at(first).layer, "TREE-Text-HIDE");
    EXPECT_EQ(at(symbol).layer, "TREE-Text-HIDE");
    cad.Control().Layers().visibleLayerToggle(first, "ALL"); // showing one text shows the symbol
    EXPECT_EQ(at(first).layer, "TREE-Text");
    EXPECT_EQ(at(first).colour, 5);
    EXPECT_EQ(at(symbol).layer, "TREE-Text");
    EXPECT_EQ(at(symbol).colour, 3);
    cad.Control().Layers().visibleLayerToggle(first, "VDINSERT"); // filter does not match: nothing
    EXPECT_EQ(at(first).layer, "TREE-Text");
    cad.Control().Layers().visibleLayerToggle("FFFFFF", "ALL"); // no such entity: nothing
}

} // namespace
