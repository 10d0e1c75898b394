// Texts that write over each other: of an overlapping pair with a priority,
// the larger priority number is hidden on its "-HIDE" layer (equal
// priorities: the smaller text); two texts of priority 0 are both kept; and
// the show command brings back every hidden text.
#include "cad/ui/CADctrlWidget.h"
#include "platform/cadengine/Entities.h"

#include <gtest/gtest.h>

namespace {

struct Pair {
    const char* over1;
    double height1;
    const char* over2;
    double height2;
    int hidden; // 0 none, 1 the first, 2 the second
};

class OverwritingTextTest : public ::testing::Test {
protected:
    std::string Text(double x, const char* over, double height) {
        std::string position = "F";
        return cad.Control().CREATEtext({x, 0, 0}, "LABEL", height, 0.0, position, "", "KERB-Text", 7, "",
                                        false, over);
    }
    const std::string& LayerOf(const std::string& handle) {
        return cad.Control().Drawing().FindByHandle(handle)->layer;
    }

    cad::CADctrlWidget cad;
};

TEST_F(OverwritingTextTest, PriorityAndSizeDecideWhichTextIsHidden) {
    const Pair pairs[] = {
        {"0", 1.0, "0", 1.0, 0}, {"0", 1.0, "2", 1.0, 2}, {"2", 1.0, "0", 1.0, 1},
        {"3", 1.0, "3", 0.5, 2}, {"3", 0.5, "3", 1.0, 1}, {"", 1.0, "1", 1.0, 2},
    };
    for (const Pair& p : pairs) {
        cad.Control().Drawing().New();
        const std::string a = Text(0, p.over1, p.height1), b = Text(1, p.over2, p.height2);
        const std::string apart = Text(500, "9", 1.0); // overlaps nothing
        cad.Control().Contours().HideOverWritingText({});
        EXPECT_EQ(LayerOf(a), p.hidden == 1 ? "KERB-Text-HIDE" : "KERB-Text") << p.over1 << " " << p.over2;
        EXPECT_EQ(LayerOf(b), p.hidden == 2 ? "KERB-Text-HIDE" : "KERB-Text") << p.over1 << " " << p.over2;
        EXPECT_EQ(LayerOf(apart), "KERB-Text");
        // One entity selected: every hidden text is shown again.
        cad.Control().Selection().doSelect("CLR", "");
        cad.Control().Click().Add(cad.Control().Drawing().FindByHandle(apart));
        cad.Control().Contours().ShowAllOverWritingText({});
        EXPECT_EQ(LayerOf(a), "KERB-Text");
        EXPECT_EQ(LayerOf(b), "KERB-Text");
    }
}

} // namespace
