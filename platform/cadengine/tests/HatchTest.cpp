// Hatch fills: pattern lines clipped to figures, and fills through DXF (read
// back by us and by the independent reader) and the native file.
#include "IndependentDxfReader.h"
#include "TempFiles.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/DxfReader.h"
#include "platform/cadengine/DxfWriter.h"
#include "platform/cadengine/Hatching.h"
#include "platform/cadengine/NativeFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

using namespace cadengine;
using namespace cadengine::testing;

namespace {

// The first corner is not repeated at the end; whoever uses the points closes the figure.
std::vector<Point3> Square(double size) {
    return {{0, 0, 0}, {size, 0, 0}, {size, size, 0}, {0, size, 0}};
}

double TotalLength(const std::vector<HatchSegment>& segments) {
    double total = 0.0;
    for (const auto& s : segments) total += std::hypot(s.end.x - s.start.x, s.end.y - s.start.y);
    return total;
}

HatchPattern Brick() {
    HatchPattern p;
    p.name = "BRICK";
    p.lines.push_back({0.0, 0.0, 0.0, 0.0, 2.0, {}});
    p.lines.push_back({90.0, 0.0, 0.0, 2.0, 2.0, {2.0, -2.0}});
    return p;
}

} // namespace

TEST(HatchTest, PatternLinesAreClippedToTheFigure) {
    struct Case {
        const char* what;
        std::vector<Point3> figure;
        HatchPattern pattern;
        double scale, angle;
        size_t segments;
        double length;
    };
    // A U shape: the scan lines through its arms are cut in two.
    const std::vector<Point3> u = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {7, 10, 0},
                                   {7, 3, 0}, {3, 3, 0},  {3, 10, 0},  {0, 10, 0}};
    // One unit drawn and one left blank, a negative dash being a gap. On a width of 10 each line
    // gives five dashes, and nine lines give 45.
    HatchPattern dashed;
    dashed.lines.push_back({0.0, 0.0, 0.0, 0.0, 1.0, {1.0, -1.0}});
    // Spacing 1 in a square of 10 leaves the lines at 1 to 9, so 9 of length 10; scale 2 leaves 2,
    // 4, 6 and 8. In the U, the lines at 1 and 2 cross the full width, while those from 3 to 9
    // give two pieces of 3 each. The line at 3 counts with the arms although it runs along the
    // inner edge. The placement angle is in radians, whereas a pattern line's own angle is in
    // degrees.
    const Case cases[] = {
        // Lines along the edges are left out: they would only draw over the outline.
        {"horizontal, 1 apart", Square(10), PlainFillPattern(2), 1.0, 0.0, 9, 90.0},
        {"vertical at scale 2", Square(10), PlainFillPattern(3), 2.0, 0.0, 4, 40.0},
        {"cross", Square(10), PlainFillPattern(6), 1.0, 0.0, 18, 180.0},
        {"arms of a U", u, PlainFillPattern(2), 1.0, 0.0, 2 + 7 * 2, 2 * 10.0 + 7 * 6.0},
        {"dashes 1 on 1 off", Square(10), dashed, 1.0, 0.0, 45, 45.0},
        {"turned a right angle", Square(10), PlainFillPattern(2), 1.0, std::acos(-1.0) / 2, 9, 90.0},
    };
    for (const Case& c : cases) {
        std::vector<HatchSegment> out;
        EXPECT_TRUE(HatchSegments(c.figure, c.pattern, c.scale, c.angle, out)) << c.what;
        EXPECT_EQ(out.size(), c.segments) << c.what;
        EXPECT_NEAR(TotalLength(out), c.length, 1e-9) << c.what;
        for (const auto& s : out)
            for (Point3 p : {s.start, s.end}) {
                EXPECT_GE(p.x, -1e-9) << c.what;
                EXPECT_LE(p.x, 10 + 1e-9) << c.what;
            }
    }
}

TEST(HatchTest, TooManyLinesStopAtTheLimitAndSayso) {
    std::vector<HatchSegment> out;
    // A spacing of 0.001 would need about a million lines across this square. The limit of 500
    // stops the work, and the false result tells the caller that the fill is incomplete, while the
    // segments made so far are kept.
    EXPECT_FALSE(HatchSegments(Square(1000), PlainFillPattern(2), 0.001, 0.0, out, 500));
    EXPECT_EQ(out.size(), 500u);
    // Both sets of brick lines are 2 apart, and scale 0.5 halves that.
    EXPECT_EQ(NarrowestSpacing(Brick(), 0.5), 1.0);
    // A fill number without a line pattern gives an empty pattern rather than an error.
    EXPECT_TRUE(PlainFillPattern(12).lines.empty());
}

TEST(HatchTest, PlacedLinesTurnBack) {
    for (const HatchLine& line : Brick().lines) {
        // Placing scales and turns a line from the pattern's own units into the drawing's. Undoing
        // it with the same scale and angle must restore the definition, because a pattern read
        // from a file is stored in its own units.
        const HatchLine back = UnplacedHatchLine(PlacedHatchLine(line, 0.1, 0.3), 0.1, 0.3);
        EXPECT_NEAR(back.angle, line.angle, 1e-9);
        EXPECT_NEAR(back.offsetX, line.offsetX, 1e-9);
        EXPECT_NEAR(back.offsetY, line.offsetY, 1e-9);
        ASSERT_EQ(back.dashes.size(), line.dashes.size());
        for (size_t i = 0; i < line.dashes.size(); ++i) EXPECT_NEAR(back.dashes[i], line.dashes[i], 1e-9);
    }
    // Placed, the offset of a line at 90 degrees points along x.
    const HatchLine placed = PlacedHatchLine({90.0, 0, 0, 0.0, 2.0, {}}, 1.0, 0.0);
    EXPECT_NEAR(placed.offsetX, -2.0, 1e-12);
    EXPECT_NEAR(placed.offsetY, 0.0, 1e-12);
}

namespace {

// A drawing with one closed polyline per kind of fill, and one open one.
class FilledDrawing : public ::testing::Test {
protected:
    // The named pattern goes into the table because the polyline stores only its name, scale and
    // angle. The squares are 8 wide and start 10 apart, so no figure touches another.
    void SetUp() override {
        doc.Tables().HatchPatterns().Ensure("BRICK") = Brick();
        Add("SOLIDS", 1, "", 0.0, 0.0, 0);
        Add("PLAIN", 4, "", 1.0, 0.0, 10);
        Add("BRICKS", kFillPattern, "BRICK", 0.1, 0.3, 20);
        open = Add("OPEN", 1, "", 1.0, 0.0, 30);
        // Add closes each polyline it makes, so this one is opened afterwards; it keeps its solid
        // fill setting, which the DXF test relies on.
        As<PolylineEntity>(doc.FindByHandle(open))->SetClosed(false);
    }
    Handle Add(const std::string& layer, int fill, const std::string& name, double scale, double angle,
               double x) {
        auto p = std::make_unique<PolylineEntity>();
        for (Point3 q : Square(8)) p->vertices.push_back({{q.x + x, q.y, 5.0}, 0.0});
        p->SetClosed(true);
        p->layer = layer;
        p->fillStyle = fill, p->hatchName = name, p->hatchScale = scale, p->hatchAngle = angle;
        return doc.Add(std::move(p))->GetHandle();
    }
    // Each figure has a layer of its own, so the layer name identifies it again after a round
    // trip. Returns null when the layer has no entity or its first one is not a polyline. The
    // pointer belongs to the document passed in.
    static const PolylineEntity* OnLayer(const Document& d, const std::string& layer) {
        for (const auto& e : d.Model().entities)
            if (e->layer == layer) return As<PolylineEntity>(e.get());
        return nullptr;
    }
    Document doc;
    Handle open = 0;
};

} // namespace

TEST_F(FilledDrawing, FillsComeBackFromDxfOnTheirOwnPolylines) {
    const std::string text = DxfText(doc);
    Document back;
    ReadDxf(back, text, "fills.dxf");
    ASSERT_EQ(back.Model().entities.Count(), 4u); // no polyline of its own for an associated hatch
    const PolylineEntity* solid = OnLayer(back, "SOLIDS");
    const PolylineEntity* plain = OnLayer(back, "PLAIN");
    const PolylineEntity* bricks = OnLayer(back, "BRICKS");
    // Stops the test before a missing polyline would be dereferenced below.
    ASSERT_TRUE(solid && plain && bricks);
    EXPECT_EQ(solid->fillStyle, kFillSolid);
    EXPECT_EQ(plain->fillStyle, 4);
    EXPECT_EQ(bricks->fillStyle, kFillPattern);
    EXPECT_EQ(bricks->hatchName, "BRICK");
    EXPECT_NEAR(bricks->hatchScale, 0.1, 1e-12);
    EXPECT_NEAR(bricks->hatchAngle, 0.3, 1e-12);
    const HatchPattern* pattern = back.Tables().HatchPatterns().Find("BRICK");
    ASSERT_NE(pattern, nullptr);
    ASSERT_EQ(pattern->lines.size(), 2u);
    // The fill was placed at scale 0.1 and angle 0.3, yet the table must hold the brick as
    // defined, at 90 degrees with offset 2. Otherwise drawing it would apply the placement a
    // second time.
    EXPECT_NEAR(pattern->lines[1].angle, 90.0, 1e-9);
    EXPECT_NEAR(pattern->lines[1].offsetX, 2.0, 1e-9);
    EXPECT_NEAR(pattern->lines[1].dashes[0], 2.0, 1e-9);
    EXPECT_EQ(OnLayer(back, "OPEN")->fillStyle, 0); // an open figure has no hatch to write
}

TEST_F(FilledDrawing, IndependentReaderSeesEachHatchBoundByItsPolyline) {
    // A pattern line style leaves its polyline on the invisible line type (gaps only).
    doc.Tables().SetLineType({kInvisibleLineType, "HIDDENX2", "Invisible System Line Style", {-0.5, -0.5}});
    // Puts the invisible line type on the outlines too, to check that hatches stay bound to
    // polylines that are not drawn themselves.
    for (const auto& e : doc.Model().entities) e->lineType = kInvisibleLineType;
    const std::string path = TempPath("fills.dxf");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the other program opens it.
    std::ofstream(path, std::ios::binary) << DxfText(doc);
    const IndependentReading r = RunIndependentReader("audit", path);
    // Deleted before the checks, so a failed assertion leaves no file behind.
    std::filesystem::remove(path);
    EXPECT_EQ(r.errors, 0);
    EXPECT_EQ(r.fixes, 0);
    // Four polylines have a fill, but the open one gets no hatch.
    ASSERT_EQ(r.hatches.size(), 3u);
    std::set<std::string> seen;
    for (const auto& [handle, facts] : r.hatches) {
        std::istringstream in(facts);
        std::string name, source;
        int solid = 0, lines = 0, paths = 0;
        in >> name >> solid >> lines >> paths >> source;
        EXPECT_EQ(paths, 1) << facts;
        // A dash means that the hatch names no source entity, so its link to the polyline would be
        // lost.
        EXPECT_NE(source, "-") << facts;
        // Gathered in a set so that the result does not depend on the order of the handles.
        seen.insert(name + " " + std::to_string(solid) + " " + std::to_string(lines));
    }
    // Each entry is the name, the solid flag and the number of pattern lines: a solid fill has
    // none, plain fill 4 is written as a one-line pattern, and the brick has its two.
    EXPECT_EQ(seen, (std::set<std::string>{"SOLID 1 0", "FILL4 0 1", "BRICK 0 2"}));
}

TEST(HatchDxfTest, AHatchOfItsOwnBecomesAFilledPolylineWithAnInvisibleOutline) {
    const std::string path = TempPath("alone.dxf");
    // The hatch is made by ezdxf, so the reader meets a file that our own writer had no part in.
    // The script uses single quotes because the shell command wraps it in double quotes.
    const std::string script = "import ezdxf\n"
                               "d = ezdxf.new('R2000')\n"
                               "h = d.modelspace().add_hatch(color=3, dxfattribs={'layer': 'POND'})\n"
                               "h.set_pattern_fill('ANSI31', scale=2.0)\n"
                               "h.paths.add_polyline_path([(0, 0), (4, 0), (4, 3)], is_closed=True)\n"
                               "d.saveas('" +
                               path + "')\n";
    ASSERT_EQ(std::system(("/usr/bin/python3 -c \"" + script + "\"").c_str()), 0);
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    std::filesystem::remove(path);
    Document doc;
    ReadDxf(doc, text, path);
    ASSERT_EQ(doc.Model().entities.Count(), 1u);
    const auto* p = As<PolylineEntity>(doc.Model().entities.Item(0));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->IsClosed());
    // The boundary's three corners stay three: closure is held by the flag and not by a repeated
    // first point.
    EXPECT_EQ(p->vertices.size(), 3u);
    EXPECT_EQ(p->layer, "POND");
    // The file has a fill but no outline, so the polyline made to carry the fill must not add a
    // visible line around it.
    EXPECT_EQ(p->lineType, kInvisibleLineType);
    EXPECT_EQ(p->fillStyle, kFillPattern);
    EXPECT_EQ(p->hatchName, "ANSI31");
    EXPECT_NEAR(p->hatchScale, 2.0, 1e-12);
    const HatchPattern* pattern = doc.Tables().HatchPatterns().Find("ANSI31");
    ASSERT_NE(pattern, nullptr);
    // The pattern was never defined in this document; the reader builds it from the lines stored
    // with the hatch. At scale 2 those are drawn 6.35 apart, which divided by the scale gives
    // 3.175.
    ASSERT_EQ(pattern->lines.size(), 1u);
    EXPECT_NEAR(pattern->lines[0].angle, 45.0, 1e-9);
    EXPECT_NEAR(pattern->lines[0].offsetY, 3.175, 1e-9); // the pattern's own spacing, unscaled
}

TEST_F(FilledDrawing, NativeFileKeepsFillsAndPatterns) {
    Document back;
    ReadNativeDrawing(back, NativeDrawingBytes(doc), "fills.vdf");
    const PolylineEntity* bricks = OnLayer(back, "BRICKS");
    ASSERT_NE(bricks, nullptr);
    EXPECT_EQ(bricks->fillStyle, kFillPattern);
    // A much tighter tolerance than for DXF, and the dashes below must even match exactly: the
    // native file is expected to keep the values as they are.
    EXPECT_NEAR(bricks->hatchAngle, 0.3, 1e-15);
    ASSERT_NE(back.Tables().HatchPatterns().Find("BRICK"), nullptr);
    EXPECT_EQ(back.Tables().HatchPatterns().Find("BRICK")->lines[1].dashes, Brick().lines[1].dashes);
}

TEST(HatchTest, ANewDrawingHasNoHatchPatterns) {
    // This also gives the round trips their meaning: a pattern found in a document that was just
    // read must have come from the file.
    EXPECT_EQ(Document().Tables().HatchPatterns().Count(), 0u);
}
