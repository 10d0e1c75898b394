// Entities by handle: the creating members and their refusals, text position
// codes and tags, symbols from the symbol folder, read-back members, the
// temporary-graphics mark, title-block scales, and a drawing made through
// these calls that an independent DXF reader audits clean.
#include "cad/TitleBlocks.h"
#include "cad/ui/CADctrlWidget.h"
#include "core/AppGlobals.h"
#include "platform/cadengine/BlockFiles.h"
#include "platform/cadengine/DrawingFiles.h"
#include "testsupport/RecordingFakes.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

using namespace cad;
using cadengine::Point3;

namespace {

// GoogleTest builds a new fixture for each test, so each one starts with its own control and an
// empty drawing, and the entity counts below can be absolute. What a test puts into vn::App() is
// not part of the fixture and outlives it, so the test must undo that itself.
class EntityTest : public ::testing::Test {
protected:
    // Precondition: the handle names a text that is still in the drawing, because the result of
    // the cast is dereferenced at once.
    cadengine::TextEntity& Text(const std::string& h) {
        return *cadengine::As<cadengine::TextEntity>(cad.Control().Drawing().FindByHandle(h));
    }
    // Draws the text "12.3" at (100, 200, 5). The position code is passed by reference because
    // CREATEtext writes the code it really used back into it; the height is a copy, so a height
    // written back ends here and each call starts from 2.0 again.
    std::string MakeText(std::string& code, double rotation = 0.0, double height = 2.0) {
        return cad.Control().CREATEtext({100, 200, 5}, "12.3", height, rotation, code, "", "LABELS", 5, "Z,1",
                                        false, "0");
    }
    CADctrlWidget cad;
};

TEST_F(EntityTest, PolylineClosesWhenItsEndsMeet) {
    // The gap is the distance between the last vertex and the first. 0.0005 closes the polyline
    // unasked and 0.002 does not, so the tolerance lies between the two; the third case shows that
    // a request to close holds whatever the gap.
    struct Case {
        double gap;
        bool asked, closed;
    };
    for (const Case& c : {Case{0.0005, false, true}, Case{0.002, false, false}, Case{0.002, true, true}}) {
        // The flag goes in as the request and comes back as the outcome, so it must be set afresh
        // for each case.
        bool closed = c.asked;
        const std::string h = cad.Control().CREATEpoly({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {c.gap, 0, 0}},
                                                       "KERB", 1, "", closed, "");
        auto* pl = cadengine::As<cadengine::PolylineEntity>(cad.Control().Drawing().FindByHandle(h));
        ASSERT_NE(pl, nullptr) << c.gap;
        EXPECT_EQ(closed, c.closed) << c.gap;
        EXPECT_EQ(pl->IsClosed(), c.closed) << c.gap;
        EXPECT_EQ(pl->vertices.size(), 4u) << c.gap; // the repeated point stays
    }
    EXPECT_EQ(cad.Control().Drawing().settings.activeLayer, "KERB"); // the layer stays active
    // The first and last vertex of a one-vertex polyline are the same point, which the gap rule
    // alone would call closed. The polyline is still drawn, but the flag must stay false. The
    // vertex also has only x and y, which is enough for a point.
    bool single = false;
    EXPECT_NE(cad.Control().CREATEpoly({{1, 1}}, "KERB", 1, "", single, ""), "");
    EXPECT_FALSE(single);
}

TEST_F(EntityTest, BadInputIsRefusedWithALogLineAndNothingDrawn) {
    vn::test::RecordingProgramLog log;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    bool closed = false;
    double height = 1.0;
    std::string code = "E";
    // An empty handle is how a creating member refuses. The inputs cover an empty vertex list, a
    // vertex with one number, not-a-number in an end point, a radius and a text position, and a
    // point with four numbers.
    EXPECT_EQ(cad.Control().CREATEpoly({}, "A", 1, "", closed, ""), "");
    EXPECT_EQ(cad.Control().CREATEpoly({{1, 2}, {3}}, "A", 1, "", closed, ""), "");
    EXPECT_EQ(cad.Control().CREATEline({0, 0}, {nan, 1}, "A", 1), "");
    EXPECT_EQ(cad.Control().CREATEpoint({1, 2, 3, 4}, "A", 1), "");
    EXPECT_EQ(cad.Control().CREATEcircle({0, 0}, nan, "A", 1), "");
    EXPECT_EQ(cad.Control().CREATEtext({nan, 0}, "T", height, 0, code, "", "A", 1, "", false, ""), "");
    // The drawing is still empty here, so no entity can have this handle and the members that look
    // one up must take their not-found path.
    EXPECT_FALSE(cad.Control().appendPoly("FFFF", {1, 1}));
    EXPECT_EQ(cad.Control().GetXYZbyhandle("FFFF"), "");
    // The list is filled beforehand so that a lookup which clears its output before failing would
    // show up.
    std::vector<std::vector<double>> nodes{{9, 9}};
    EXPECT_EQ(cad.Control().GetPolyListByHandle("FFFF", nodes), 0);
    EXPECT_EQ(nodes.size(), 1u); // left as it was
    cad.Control().DeletebyHandle("FFFF");
    EXPECT_EQ(cad.Control().Drawing().Model().entities.Count(), 0u);
    // Ten calls were turned down above, but only eight lines are demanded. The last line must come
    // from the delete, the final call, and must name the handle it could not find.
    EXPECT_GE(log.entries.size(), 8u);
    EXPECT_NE(log.entries.back().text.find("FFFF"), std::string::npos);
}

TEST_F(EntityTest, TextPositionCodes) {
    std::string code;
    const std::string plain = MakeText(code);
    EXPECT_EQ(code, "F"); // an empty code is "F", written back
    EXPECT_EQ(Text(plain).horizontalJustify, cadengine::kJustifyLeft);
    EXPECT_EQ(Text(plain).verticalJustify, cadengine::kJustifyMiddle);
    EXPECT_NEAR(Text(plain).insertion.x, 100 + 1.3, 1e-9); // c/2 with c = 1.3 x 2
    // The comma in the caller's tag "Z,1" is stored as "-comma-", which leaves real commas to
    // separate the fields added after it. The first two of those are the x and y shift from the
    // given point, here 1.300 and 0.000.
    EXPECT_EQ(Text(plain).tag, "Z-comma-1,1.300,0.000,0");

    // With a leading minus the text stays exactly at the given point and the justification does
    // the placing, so the stored shifts are zero. The minus is gone from the code written back.
    code = "-A";
    const std::string justified = MakeText(code);
    EXPECT_EQ(code, "A");
    EXPECT_EQ(Text(justified).horizontalJustify, cadengine::kJustifyRight);
    EXPECT_EQ(Text(justified).insertion, (Point3{100, 200, 5}));
    EXPECT_EQ(Text(justified).tag, "Z-comma-1,0,0,0");

    // A rotation of 3.0 radians, about 172 degrees, would leave the text upside down, so half a
    // turn is added: 3.0 + 3.14159 = 6.14159. The justification is expected on the right, to suit
    // the turned text.
    code = "C";
    const std::string turned = MakeText(code, 3.0);
    EXPECT_NEAR(Text(turned).rotation, 6.14159265358979, 1e-12);
    EXPECT_EQ(Text(turned).horizontalJustify, cadengine::kJustifyRight);

    // Without the minus, code "A" moves the insertion itself, by -1.3 in x and +2.6 in y, to
    // (98.7, 202.6). Changing to "E", which has no shift, must lead back to (100, 200), so the old
    // shift has to be taken off before the new one is applied. The tag is rewritten too, otherwise
    // the next change would start from a stale shift.
    code = "A";
    const std::string moved = MakeText(code);
    EXPECT_NEAR(Text(moved).insertion.x, 100 - 1.3, 1e-9);
    EXPECT_NEAR(Text(moved).insertion.y, 200 + 2.6, 1e-9);
    code = "E";
    ASSERT_TRUE(cad.Control().reCalcTextOrigin(code, moved));
    EXPECT_NEAR(Text(moved).insertion.x, 100, 1e-9);
    EXPECT_NEAR(Text(moved).insertion.y, 200, 1e-9);
    EXPECT_EQ(Text(moved).tag, "Z-comma-1,0.000,0.000,0");
}

TEST_F(EntityTest, NegativeHeightIsPixelsAtThePresentZoom) {
    // The size of a pixel in drawing units depends on the widget's size as well as on the extents,
    // so the widget is sized and shown before the extents are set.
    cad.resize(800, 600);
    cad.show();
    cad.Control().Views().SetScreenExtents(0, 0, 120, 60); // 0.1 a pixel
    // A negative height counts pixels: -12 becomes twelve times the view's pixel size, for
    // instance 1.2 where a pixel is 0.1 units. The caller's variable receives the positive height
    // in drawing units, the same value the entity keeps.
    double height = -12;
    std::string code = "E";
    const std::string h = cad.Control().CREATEtext({1, 1}, "T", height, 0, code, "", "", 7, "", true, "");
    EXPECT_NEAR(height, 12 * cad.View().PixelSize(), 1e-12);
    EXPECT_NEAR(Text(h).height, height, 1e-12);
    EXPECT_TRUE(Text(h).FindXData("ALIGNTOSHEET"));
}

TEST_F(EntityTest, SymbolsComeFromTheSymbolFolderAsBlocks) {
    vn::test::TempFolder folder;
    cadengine::Document symbol;
    auto ring = symbol.NewEntity<cadengine::CircleEntity>();
    ring->radius = 0.5;
    symbol.Add(std::move(ring));
    // The file carries an upper-case extension while the symbol is asked for below as plain
    // "Tree", so the lookup has to supply the extension and find it in this case.
    cadengine::SaveDrawing(symbol, folder / "Tree.VDF");
    // The folder setting is application-wide and the folder itself is temporary, so the setting is
    // cleared again at the end; otherwise later tests would look in a folder that no longer
    // exists.
    vn::App().UserSettings.strSymbolsFolder = folder.path().string();

    const std::string h = cad.Control().CREATEsymbol({10, 20}, "Tree", 2.0, 0.5, 0.0, "TREES", 3, false);
    auto* insert = cadengine::As<cadengine::InsertEntity>(cad.Control().Drawing().FindByHandle(h));
    ASSERT_NE(insert, nullptr);
    EXPECT_EQ(insert->blockName, "Tree");
    EXPECT_DOUBLE_EQ(insert->rotation, -0.5); // given clockwise, kept anticlockwise
    EXPECT_DOUBLE_EQ(insert->yScale, 2.0);
    EXPECT_EQ(cad.Control().GetXYZbyhandle(h), "10.000,20.000,0.000");
    EXPECT_EQ(cad.Control().CREATEsymbol({0, 0}, "Missing", 1, 0, 0, "TREES", 3, false), "");
    EXPECT_EQ(cad.Control().EntityInfo(1, h), "VDINSERT on TREES");
    EXPECT_EQ(cad.Control().EntityInfo(2, h), "");
    // The insert goes before the definition, so that nothing in the drawing still refers to the
    // block when it is deleted.
    cad.Control().DeletebyHandle(h);
    cad.Control().DeleteSymbolDef("Tree");
    EXPECT_EQ(cad.Control().Drawing().FindBlock("Tree"), nullptr);
    vn::App().UserSettings.strSymbolsFolder.clear();
}

TEST_F(EntityTest, ReadBackPolylinesAndAppend) {
    // The ends are 4 units apart in y, so it is this request that closes the polyline, not the gap
    // rule. Reading it back gives the four stored vertices and then the first one again, which
    // makes five.
    bool closed = true;
    const std::string h =
        cad.Control().CREATEpoly({{0, 0, 1}, {4, 0, 2}, {4, 3, 3}, {0, 3, 4}}, "P", 1, "", closed, "");
    std::vector<std::vector<double>> nodes;
    EXPECT_EQ(cad.Control().GetPolyListByHandle(h, nodes), 5);
    EXPECT_EQ(nodes.size(), 5u); // no spare entry after the closing vertex
    EXPECT_EQ(nodes[4], (std::vector<double>{0, 0, 1}));
    EXPECT_EQ(cad.Control().GetXYZbyhandle(h), "0.000,0.000,1.000");
    // The polyline is the only entity so far, so an empty handle resolves to it. After both
    // appends it holds six vertices, and the repeated first one brings the list to seven.
    EXPECT_TRUE(cad.Control().appendPoly("", {9, 9, 9})); // the last entity
    EXPECT_TRUE(cad.Control().appendPoly(h, {8, 8, 8}));
    EXPECT_EQ(cad.Control().GetPolyListByHandle(h, nodes), 7);
    EXPECT_EQ(nodes.size(), 7u);
    const std::string line = cad.Control().CREATEline({0, 0}, {1, 1}, "L", 2);
    EXPECT_FALSE(cad.Control().appendPoly(line, {1, 1}));
    EXPECT_EQ(cad.Control().GetXYZbyhandle(line), "");
}

TEST_F(EntityTest, GroupRemovesExactlyWhatWasMadeSinceTheMark) {
    const std::string before = cad.Control().CREATEpoint({0, 0}, "A", 1);
    cad.Control().group(-1); // no mark: nothing
    EXPECT_EQ(cad.Control().Drawing().Model().entities.Count(), 1u);
    // From here to group(-1) the entities made through the creating members count as temporary.
    // Deleting the old point below shifts the positions: temp1 falls to 0, the user's circle to 1
    // and temp2 to 2. A mark kept as "everything from position 1 on" would then remove the circle
    // and spare temp1, so the temporary entities have to be known individually.
    cad.Control().group(1);
    const std::string temp1 = cad.Control().CREATEline({0, 0}, {5, 5}, "$CONSTRUCTION", 1);
    // The user draws meanwhile (not through the temporary graphics) and deletes an old entity.
    auto own = cad.Control().Drawing().NewEntity<cadengine::CircleEntity>();
    own->radius = 1;
    const cadengine::Handle mine = cad.Control().Drawing().Add(std::move(own))->GetHandle();
    cad.Control().DeletebyHandle(before);
    const std::string temp2 = cad.Control().CREATEcircle({1, 1}, 2, "$CONSTRUCTION", 1);
    cad.Control().group(-1);
    EXPECT_EQ(cad.Control().Drawing().FindByHandle(temp1), nullptr);
    EXPECT_EQ(cad.Control().Drawing().FindByHandle(temp2), nullptr);
    EXPECT_NE(cad.Control().Drawing().FindByHandle(mine), nullptr);
    const std::string after = cad.Control().CREATEpoint({0, 0}, "A", 1);
    cad.Control().group(-1); // the mark was cleared
    EXPECT_NE(cad.Control().Drawing().FindByHandle(after), nullptr);
}

TEST(TitleBlockTest, RescaleAndSheetPlacement) {
    struct Case {
        double scale, expected;
    };
    // A scale between two entries goes up to the next one, so 300 becomes 500, and a scale that is
    // in the list stays as it is. One beyond the last entry falls back to the first, as 5000 does
    // to 50; the custom list below shows the same with 300 becoming 100.
    for (const Case& c : {Case{300, 500}, Case{5000, 50}, Case{50, 50}, Case{1000, 1000}})
        EXPECT_EQ(cad::Rescale(c.scale), c.expected) << c.scale;
    EXPECT_EQ(cad::Rescale(150, "100,200,0,500"), 200);
    EXPECT_EQ(cad::Rescale(300, "100,200,0,500"), 100); // the list ends at the zero
    const FrameShape frame{400, 300, 1, 0};
    // Sheets are numbered from zero along the rows. In a "3x2" layout number 4 is one step right
    // and one step down, hence a positive x and a negative y. The valid numbers are 0 to 5, so 6
    // yields (-1, -1, 0), the answer for a sheet that cannot be placed.
    EXPECT_EQ(ModifyInsertion({0, 0, 0}, 4, "3x2", 10, frame), (Point3{360, -270, 0}));
    EXPECT_EQ(ModifyInsertion({0, 0, 0}, 6, "3x2", 10, frame), (Point3{-1, -1, 0}));
    EXPECT_EQ(ModifyInsertion({0, 0, 0}, 0, "x2", 10, frame), (Point3{-1, -1, 0})); // no columns
}

TEST_F(EntityTest, DrawingMadeThroughTheseCallsPassesTheDxfAudit) {
    vn::test::TempFolder folder;
    bool closed = false;
    cad.Control().CREATEpoly({{0, 0, 1}, {10, 0, 1}, {10, 10, 1}, {0, 0, 1}}, "KERB", 1, "", closed, "");
    cad.Control().CREATEline({0, 0}, {5, 5}, "LINES", 2);
    cad.Control().CREATEpoint({1, 2, 3}, "POINTS", 7);
    cad.Control().CREATEcircle({3, 3}, 1.5, "TREES", 3);
    double height = 0.5;
    std::string code = "C";
    cad.Control().CREATEtext({1, 2, 3}, "1,23", height, 0.3, code, "", "POINTS-Text", 5, "Z", false, "");
    const std::string path = folder / "made.dxf";
    cadengine::SaveDrawing(cad.Control().Drawing(), path);
    // The path travels as an argument and not inside the Python text, so its characters cannot
    // alter the script. Error output is merged into the pipe, so a missing interpreter or ezdxf
    // module appears in the failed comparison below.
    const std::string command = "/usr/bin/python3 -c \"import ezdxf,sys; d=ezdxf.readfile(sys.argv[1]); "
                                "a=d.audit(); print(len(a.errors), len(d.modelspace()))\" '" +
                                path + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char output[256] = {};
    // Exactly n bytes go into the string compared below. "0 5" means no audit errors and five
    // entities in model space: the polyline, line, point, circle and text drawn above.
    const size_t n = fread(output, 1, sizeof output - 1, pipe);
    pclose(pipe);
    EXPECT_EQ(std::string(output, n), "0 5\n");
}

} // namespace
