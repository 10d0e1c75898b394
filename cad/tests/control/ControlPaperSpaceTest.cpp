// Paper space on the control with no screen: switching into a layout (the one
// asked for, the last one, or the first) and back to the model, the refusal
// with no layouts, the user-variables window asked for when a template lacks
// a value, and the title-block command's refusals.
#include "HeadlessControl.h"

#include <gtest/gtest.h>

using cad::test::HeadlessControl;

namespace {

class PaperSpaceOnTheControl : public ::testing::Test {
protected:
    void SetUp() override {
        cad.PaperSpace().autoSave = [this] { ++autoSaves; };
        cad.PaperSpace().paperToolChanged = [this](bool paper) { toolStates.push_back(paper); };
        cad.PaperSpace().showUserVariables = [this] { ++variableWindows; };
    }
    void AddLayouts() {
        for (const char* name : {"Site 01", "Site 02"}) {
            cadengine::Layout& layout = cad.Drawing().Tables().AddLayout(name);
            layout.viewHeight = 100; // already looked at: no zoom over it
        }
    }
    std::string GoPaper(bool paper, std::string name) {
        EXPECT_TRUE(cad.goPaper(paper, name)) << name;
        return name;
    }
    std::string Active() { return cad.Drawing().ActiveLayout().name; }

    HeadlessControl cad;
    int autoSaves = 0, variableWindows = 0;
    std::vector<bool> toolStates;
};

} // namespace

TEST_F(PaperSpaceOnTheControl, InToTheLayoutAskedForTheLastOrTheFirstAndOutAgain) {
    AddLayouts();
    struct Step {
        const char* asked;
        const char* active; // also the name given back
    };
    const Step steps[] = {
        {"", "Site 01"},        // nothing asked, none before: the first
        {"site 02", "Site 02"}, // any case
        {"", "Site 02"},        // the last one again
        {"Site 09", "Site 01"}, // no such layout: the first
    };
    for (const Step& s : steps) {
        EXPECT_EQ(GoPaper(true, s.asked), s.active) << '"' << s.asked << '"';
        EXPECT_EQ(Active(), s.active) << '"' << s.asked << '"';
        EXPECT_TRUE(cad.InPaperSpace());
        EXPECT_EQ(cad.PaperSpace().LastLayoutName(), s.active);
        GoPaper(false, "");
        EXPECT_EQ(Active(), "Model");
        EXPECT_FALSE(cad.InPaperSpace());
    }
    EXPECT_EQ(autoSaves, 4) << "saved before each switch into paper";
    EXPECT_EQ(toolStates, (std::vector<bool>{true, false, true, false, true, false, true, false}));
    EXPECT_EQ(variableWindows, 0) << "no template lacks a value";
}

TEST_F(PaperSpaceOnTheControl, WithNoLayoutsTheSwitchIsRefusedAndTheModelStays) {
    bool paper = true;
    std::string name = "Site 01";
    EXPECT_FALSE(cad.goPaper(paper, name));
    EXPECT_EQ(Active(), "Model");
    EXPECT_TRUE(toolStates.empty());
    EXPECT_EQ(cad.PaperSpace().UpdateUserVars("Site 01"), "False");
}

TEST_F(PaperSpaceOnTheControl, ATemplateLackingAValueAsksForTheUserVariables) {
    AddLayouts();
    auto text = std::make_unique<cadengine::TextEntity>();
    text->text = "Drawn by $WHO_DREW_IT$";
    text->height = 1;
    cadengine::Layout& second = *cad::PaperLayout(cad.Drawing(), "Site 02");
    cad.Drawing().Add(std::move(text), &second.entities);

    GoPaper(true, "Site 01");
    EXPECT_EQ(variableWindows, 0);
    GoPaper(true, "Site 02");
    EXPECT_EQ(variableWindows, 1);
    cad.PaperSpace().userVariablesVisible = true; // the window already open is not asked for again
    GoPaper(true, "Site 02");
    EXPECT_EQ(variableWindows, 1);

    // With no window at all the layout's texts are filled and nothing waits.
    cad.PaperSpace().showUserVariables = nullptr;
    cad.PaperSpace().userVariablesVisible = false;
    GoPaper(true, "Site 02");
    const auto* filled = cadengine::As<cadengine::TextEntity>(second.entities.Item(0));
    ASSERT_TRUE(filled);
    EXPECT_EQ(filled->text, "Drawn by ");
}

TEST_F(PaperSpaceOnTheControl, TheTitleBlockCommandRefusesInPaperAndWithoutItsWindow) {
    EXPECT_FALSE(cad.AddTitleBlock()) << "no title-block window to choose a sheet with";
    EXPECT_TRUE(cad.PaperSpace().TitleBlockExtents.empty()) << "refused before anything was measured";
    AddLayouts();
    GoPaper(true, "");
    cad.openTitleBlockDialog = [] { return std::unique_ptr<cad::TitleBlockDialog>(); };
    EXPECT_FALSE(cad.AddTitleBlock()) << "already in paper space";
    EXPECT_EQ(Active(), "Site 01");
}
