// Styles without a screen: plain line styles from the library table, hatch
// names, hatch patterns from the settings, text styles at the printing scale,
// colours, and pattern line styles laid along polylines.
#include "cad/Styles.h"
#include "cad/PatternLineStyle.h"
#include "platform/cadengine/Hatching.h"
#include "testsupport/RecordingPatternPainter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace cad;
using cadengine::Point3;

namespace {

// Checks the style functions on plain tables, documents and callbacks, with no widget involved.
// Line, hatch and text styles are applied to single entities that start with unlikely values, such
// as line type 999 or fill 5, so a field left alone can be told from one that was set. Pattern
// styles take another path: a block is read element by element, its layer names decide the role of
// each element, and a recording painter keeps what it is handed. In the style tables row 0 holds
// the headings, so data rows count from 1.
const StyleRows kLineStyles = {{"Name", "Style", "Weight", "Scale"},
                               {"Kerb", "102", "30", "0.5"},
                               {"Hedge", "2", "0", "2"},
                               {"", "", "", ""}};

// Returns the polyline by value and outside any document, so a test can use it directly or move it
// into a unique_ptr for a document to own.
cadengine::PolylineEntity Polyline(std::vector<Point3> points, bool closed) {
    cadengine::PolylineEntity p;
    for (Point3 q : points) p.vertices.push_back({q, 0.0});
    p.SetClosed(closed);
    return p;
}

} // namespace

TEST(LineStyleTest, PlainStylesComeFromTheTableInAnyCase) {
    struct Case {
        const char* name;
        bool found;
        int lineType, weight;
        double scale;
    };
    // The result tells whether a plain style was found, not whether the entity changed:
    // "DIRECT112" returns false and yet sets line type 112, leaving the weight at -1. An empty
    // name does count as found and resets type and weight to 0.
    const Case cases[] = {
        {"KERB", true, 102, 30, 0.5}, // another letter case: still the plain style
        {"Hedge", true, 2, 0, 2.0},          {"", true, 0, 0, 1.0}, // the solid line
        {"FancyFence", false, 999, -1, 1.0}, // not in the table: a pattern style, figure untouched
        {"DIRECT112", false, 112, -1, 1.0},  // a line type number outside the table stays set
    };
    for (const Case& c : cases) {
        cadengine::LineEntity line;
        line.lineType = 999, line.lineWeight = -1;
        EXPECT_EQ(ApplyVNlinestyle(kLineStyles, c.name, line), c.found) << c.name;
        EXPECT_EQ(line.lineType, c.lineType) << c.name;
        EXPECT_EQ(line.lineWeight, c.weight) << c.name;
        EXPECT_EQ(line.lineTypeScale, c.scale) << c.name;
    }
    LineStyleRecord record;
    // A failed search returns -1 but still fills the record, here with the solid style, so callers
    // must test the index to know that the name was missing.
    EXPECT_EQ(FindVNlinestyleinx(kLineStyles, "nothing", record), -1);
    EXPECT_EQ(record.name, "VNSolid");
    // Row 2, as the headings are row 0 and Kerb is row 1.
    EXPECT_EQ(FindVNlinestyleinx(kLineStyles, "hedge", record), 2);
}

TEST(HatchNameTest, ListAndFillsOfEachName) {
    cadengine::Document doc;
    EXPECT_EQ(GetHatchList(doc), "Hollow,Solid,Fill2,Fill3,Fill4,Fill5,Fill6,Fill7");
    // Patterns in the document follow the eight built-in names in the list.
    doc.Tables().HatchPatterns().Ensure("BRICK");
    EXPECT_EQ(GetHatchList(doc), "Hollow,Solid,Fill2,Fill3,Fill4,Fill5,Fill6,Fill7,BRICK");

    struct Case {
        const char* name;
        bool closed;
        int fill;
        double scale;
    };
    // A name outside the built-in ones gives fill 12, the pattern fill. Its scale is 0.1, unless
    // the name starts with lower-case "my", which gives 1.0: "myBrick" keeps full scale while
    // "MYBRICK" is reduced.
    const Case cases[] = {
        {"", true, 0, 1.0},         {"Hollow", true, 0, 1.0}, {"Solid", true, 1, 1.0},
        {"Fill4", true, 4, 1.0},    {"BRICK", true, 12, 0.1}, {"myBrick", true, 12, 1.0},
        {"MYBRICK", true, 12, 0.1}, // "my" in that case only
        {"Solid", false, 0, 1.0},   // an open polyline gets no fill whatever its name
    };
    for (const Case& c : cases) {
        auto p = Polyline({{0, 0, 0}, {0, 10, 0}, {10, 10, 0}}, c.closed);
        // Neither value is an expected result, so the hollow and open cases also prove that fill
        // and scale are reset.
        p.fillStyle = 5, p.hatchScale = 7;
        UpdateHatch(p, c.name);
        EXPECT_EQ(p.fillStyle, c.fill) << c.name;
        EXPECT_EQ(p.hatchScale, c.scale) << c.name;
        // From (0,0) to (0,10) the direction is a quarter turn, pi / 2. The angle is set for
        // hollow and open polylines too.
        EXPECT_NEAR(p.hatchAngle, std::acos(-1.0) / 2, 1e-12) << c.name; // the first segment runs north
    }
}

TEST(HatchNameTest, PatternsFromTheSettings) {
    // Keys are section and number joined by a slash. A pattern line holds the angle, origin x and
    // y, offset x and y, then the dashes: "90,0,0,2,2,2,-2,,5" gives angle 90, origin 0,0, offset
    // 2,2 and dashes 2 and -2, and the 5 after the gap is lost.
    const std::map<std::string, std::string> settings = {
        {"HatchPatterns/1", "BRICK"},       {"HatchPatterns/2", "DOTS"},
        {"HatchBRICK/1", "0,0,0,0,2"},      {"HatchBRICK/2", "90,0,0,2,2,2,-2,,5"},
        {"HatchDOTS/1", "45,x,0,0,1,0,-1"}, // "x" reads as 0
    };
    cadengine::Document doc;
    doc.Tables().HatchPatterns().Ensure("DOTS").lines.push_back(
        {1, 2, 3, 4, 5, {}}); // replaced, not added to
    // A missing key reads as an empty string, so "HatchPatterns/3" adds no pattern.
    UpdateHatchs(doc, [&](const std::string& section, const std::string& key) {
        const auto it = settings.find(section + "/" + key);
        return it == settings.end() ? std::string() : it->second;
    });
    // DOTS was there before and BRICK is new; a second entry for DOTS would make three.
    ASSERT_EQ(doc.Tables().HatchPatterns().Count(), 2u);
    const cadengine::HatchPattern& brick = *doc.Tables().HatchPatterns().Find("BRICK");
    ASSERT_EQ(brick.lines.size(), 2u);
    EXPECT_EQ(brick.lines[1].angle, 90.0);
    EXPECT_EQ(brick.lines[1].offsetX, 2.0);
    EXPECT_EQ(brick.lines[1].dashes, (std::vector<double>{2, -2})); // up to the first empty field
    const cadengine::HatchPattern& dots = *doc.Tables().HatchPatterns().Find("DOTS");
    ASSERT_EQ(dots.lines.size(), 1u);
    EXPECT_EQ(dots.lines[0].originX, 0.0);
    EXPECT_EQ(dots.lines[0].dashes, (std::vector<double>{0, -1}));
}

TEST(TextStyleTest, SizeAtThePrintScaleAndFixedColour) {
    cadengine::Document doc;
    // The rows cover a font name with spaces around it, which must be trimmed, and a blank row in
    // the middle, which is skipped without ending the table, so Dim is still defined.
    const StyleRows table = {{"Name", "Font", "Size(mm)", "Colour", "Readable"},
                             {"Label", " Arial ", "2.5", "-1", ""},
                             {"Title", "Arial", "5", "3", ""},
                             {"", "", "", "", ""},
                             {"Dim", "txt", "1.8", "-1", ""}};
    const std::vector<std::string> names = DefineTextStyles(doc, table, 500);
    EXPECT_EQ(names, (std::vector<std::string>{"Label", "Title", "Dim"}));
    // The tag holds the paper size in millimetres and the colour. Item 0 is the standard style,
    // ahead of the table's own, with 2 mm and no fixed colour.
    EXPECT_EQ(doc.Tables().TextStyles().Item(0).tag, "2,-1");
    EXPECT_EQ(doc.Tables().TextStyles().Find("Label")->font, "Arial");
    EXPECT_EQ(doc.Tables().DimensionStyles().Item(0).textStyle, "Dim");
    // Height in drawing units is millimetres times scale over 1000: 1.8 * 500 / 1000 = 0.9.
    EXPECT_NEAR(doc.Tables().DimensionStyles().Item(0).textHeight, 0.9, 1e-12);

    struct Case {
        const char* style;
        bool applied;
        double height;
        int colour;
    };
    const Case cases[] = {
        {"Label", true, 1.25, 5}, // 2.5 mm at 1:500; -1 leaves the colour
        {"Title", true, 2.5, 3},  // a fixed colour
        {"", true, 1.0, 5},       // the first style: 2 mm
        {"Nothing", false, 9.0, 5},
    };
    for (const Case& c : cases) {
        cadengine::TextEntity text;
        // Height 9 and colour 5 must survive an unknown style name, and colour 5 also a style
        // whose colour is -1.
        text.height = 9.0, text.colour = 5;
        EXPECT_EQ(ApplyVNtextstyle(doc, c.style, text, 500), c.applied) << c.style;
        EXPECT_NEAR(text.height, c.height, 1e-12) << c.style;
        EXPECT_EQ(text.colour, c.colour) << c.style;
    }
    EXPECT_FALSE(isTextStyleFixedColor(doc, "Label"));
    EXPECT_TRUE(isTextStyleFixedColor(doc, "Title"));
    // An unknown style counts as not fixed, the same answer as for a colour of -1.
    EXPECT_FALSE(isTextStyleFixedColor(doc, "Nothing"));
    // The list ends with a comma, so splitting it at commas gives an empty last field.
    EXPECT_EQ(GetTextStyleList(doc), "STANDARD,Label,Title,Dim,");
}

TEST(ColourTest, IndexAndRgbBothWays) {
    EXPECT_EQ(GetRGB(1), 0x0000FF); // red as 0xBBGGRR
    EXPECT_EQ(GetFromRGB(0x0000FF), 1);
    // Each channel is one step away from pure red, so no exact match with index 1 exists.
    EXPECT_EQ(GetFromRGB(0x0101FE), 1); // nearest
    EXPECT_EQ(GetFromRGB(GetRGB(126)), 126);
}

namespace {

// A style drawing: repeat length 2 along x, a tick across the line on "TICK",
// a closed box in red, a start mark, a remark, a label on "0" and a text.
cadengine::Block& KerbStyle(cadengine::Document& doc, const char* repeatLayer = "REPEATLENGTH") {
    cadengine::Block& block = doc.Tables().AddBlock("KERBSTYLE", {});
    // Puts the element into the block's own entity list, not the model, and sets its layer first,
    // since the layer name decides how the element is used.
    auto add = [&](std::unique_ptr<cadengine::Entity> e, const char* layer) {
        e->layer = layer;
        doc.Add(std::move(e), &block.entities);
    };
    // The length of this line is the repeat length, 2 - 0 = 2, but only if its layer name marks it
    // as such. The parameter lets a test choose a variant or a name that is not recognised.
    auto repeat = std::make_unique<cadengine::LineEntity>();
    repeat->start = {0, 0, 0}, repeat->end = {2, 0, 0};
    add(std::move(repeat), repeatLayer);
    auto tick = std::make_unique<cadengine::PolylineEntity>(Polyline({{0.5, -0.2, 0}, {0.5, 0.2, 0}}, false));
    tick->colour = cadengine::kColourByLayer;
    add(std::move(tick), "TICK");
    auto box =
        std::make_unique<cadengine::PolylineEntity>(Polyline({{1, 0, 0}, {1.5, 0, 0}, {1.5, 0.5, 0}}, true));
    box->colour = 1, box->lineType = 2;
    add(std::move(box), "BOX");
    add(std::make_unique<cadengine::PolylineEntity>(Polyline({{0, 0, 0}, {0, 1, 0}}, false)), "START");
    add(std::make_unique<cadengine::PolylineEntity>(Polyline({{0, 0, 0}, {9, 9, 0}}, false)), "REMARK");
    add(std::make_unique<cadengine::TextEntity>(), "0");
    add(std::make_unique<cadengine::TextEntity>(), "LABEL");
    return block;
}

} // namespace

// The control reads the style drawing and hands each element on, with the
// flags and colours the painter needs; the walk itself is the painter's.
TEST(PatternLineStyleTest, EachElementIsHandedToThePainterWithItsFlagsAndColour) {
    cadengine::Document doc;
    // The "INT" ending of this layer name asks for whole repeats, which shows up as
    // FitWholeRepeats in the flags of the polylines.
    const cadengine::Block& style = KerbStyle(doc, "REPEATLENGTHINT");
    auto* square = doc.Add(std::make_unique<cadengine::PolylineEntity>(
        Polyline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, true)));
    square->layer = "KERB", square->colour = 4;
    vn::test::RecordingPatternPainter painter;
    EXPECT_EQ(LayPatternParts(*square, style, "KERBSTYLE", "0.5", painter), 4);
    const auto& e = painter.elements;
    ASSERT_EQ(e.size(), 4u); // tick, box, start mark, label: not the repeat line, the remark or layer 0
    for (const auto& element : e) {
        EXPECT_EQ(element.repeat, 2);
        EXPECT_EQ(element.target.layer, "KERB-Fluff");
        EXPECT_EQ(element.target.style, "KERBSTYLE");
        // The square has four vertices; the painter walks an open path, so the first is repeated
        // at the end to include the closing side.
        ASSERT_EQ(element.master.vertices.size(), 5u); // closed: once round
        EXPECT_EQ(element.master.vertices[4], (std::vector<double>{0, 0, 0}));
    }
    struct Expected {
        const char* kind;
        int colour, lineType, flags;
        std::size_t points;
    };
    constexpr int kByLayer = cadengine::kLineTypeByLayer;
    // The box goes from three vertices to four for the same reason and keeps its own colour 1 and
    // line type 2. The start mark adds StartElement to its flags, while the text carries no flags
    // and no points.
    const Expected expected[] = {{"polyline", 4, kByLayer, FitWholeRepeats, 2}, // by layer: the line's colour
                                 {"polyline", 1, 2, FitWholeRepeats, 4},        // closed: laid open
                                 {"polyline", 4, kByLayer, FitWholeRepeats + StartElement, 2},
                                 {"text", 4, 0, 0, 0}};
    for (std::size_t i = 0; i < 4; ++i) {
        // Adds the index to failure messages, which would not otherwise tell which element
        // differed.
        SCOPED_TRACE(i);
        EXPECT_EQ(e[i].kind, expected[i].kind);
        EXPECT_EQ(e[i].target.colour, expected[i].colour);
        EXPECT_EQ(e[i].lineType, expected[i].lineType);
        EXPECT_EQ(e[i].flags, expected[i].flags);
        EXPECT_EQ(e[i].points.size(), expected[i].points);
    }
    // The width is passed on as the text it came in, not as a number.
    EXPECT_EQ(e[0].width, "0.5");
}

TEST(PatternLineStyleTest, AStyleWithoutARepeatLengthLaysNothing) {
    cadengine::Document doc;
    const cadengine::Block& style = KerbStyle(doc, "SOMETHING");
    auto* line =
        doc.Add(std::make_unique<cadengine::PolylineEntity>(Polyline({{0, 0, 0}, {7, 0, 0}}, false)));
    // No layer marks a repeat line here, so the length is 0. Laying must then stop before the
    // painter is called, as there is no step to advance by.
    EXPECT_EQ(FindRepeatLength(style).length, 0.0);
    vn::test::RecordingPatternPainter painter;
    EXPECT_EQ(LayPatternParts(*line, style, "KERBSTYLE", "", painter), 0);
    EXPECT_TRUE(painter.elements.empty());
    // The construction layers the style brought go.
    for (const char* layer : {"START", "END", "REPEATLENGTH123", "KERB"}) doc.EnsureLayer(layer);
    RemoveFluffConstructionLayers(doc);
    EXPECT_EQ(doc.Layers().Find("START"), nullptr);
    // Digits after REPEATLENGTH do not keep the layer, so the construction layers are not matched
    // by exact name alone.
    EXPECT_EQ(doc.Layers().Find("REPEATLENGTH123"), nullptr);
    EXPECT_NE(doc.Layers().Find("KERB"), nullptr);
}

TEST(PatternLineStyleTest, StoredStyleAndWidthReadBack) {
    cadengine::LineEntity line;
    // The comma and the letter in the width check that it is stored as plain text: it must come
    // back whole, neither split nor read as a number.
    StorePattern(line, "Hedge", "0.35,x");
    EXPECT_EQ(StoredPatternOf(line).name, "Hedge");
    EXPECT_EQ(StoredPatternOf(line).width, "0.35,x");
}
