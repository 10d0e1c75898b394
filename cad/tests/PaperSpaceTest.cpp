// Paper layouts without a screen: template variables, the main viewport set
// up on its sheet, north points and sheet-aligned items, the outline layers;
// and the plot and screen grids.
#include "cad/PaperSpace.h"
#include "cad/CoordinateGrids.h"
#include "cad/TemplateVars.h"
#include "core/VnError.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace cad;
using cadengine::Point3;

namespace {

TemplateContext SiteContext(const std::string& layout) {
    TemplateContext c;
    c.layoutName = layout;
    c.layoutNames = {"Site 01", "Site 02", "Site 03", "Site 04", "Other 1"};
    c.job = "Riverside";
    c.scale = "1:500";
    c.date = [](const std::string& format) { return FormatDate(2026, 3, 7, 6, format); };
    c.userVariable = [](const std::string& name) {
        return name == "CLIENT" ? std::string("Acme") : std::string();
    };
    return c;
}

} // namespace

TEST(TemplateTest, VariablesBetweenDollars) {
    struct Case {
        const char* templ;
        const char* shown;
        bool anyEmpty;
    };
    const Case cases[] = {
        {"Sheet $i$ of $n$", "Sheet 03 of 4", false},
        {"\\$100", "$100", false}, // a literal dollar, no variable
        {"Fee \\$100 for $job$", "Fee $100 for Riverside", false},
        {"$DATE$", "07/03/2026", false},
        {"$date,d mmm yy$ and $DATE,yyyy$", "7 Mar 26 and 2026", false},
        {"Scale $scale$ ($SCALE$)", "Scale 1:500 (1:500)", false},
        {"For $CLIENT$ at $SITE$", "For Acme at ", true}, // SITE has no value
        {"$job$ $job$", "Riverside Riverside", false},
    };
    for (const Case& c : cases) {
        const TemplateFill fill = FillTemplate(c.templ, SiteContext("Site 03"));
        EXPECT_EQ(fill.shown, c.shown) << c.templ;
        EXPECT_EQ(fill.anyEmpty, c.anyEmpty) << c.templ;
    }
    const TemplateFill users = FillTemplate("$CLIENT$ $SITE$", SiteContext("Site 03"));
    ASSERT_EQ(users.userVariables.size(), 2u);
    EXPECT_EQ(users.userVariables[0], (std::pair<std::string, std::string>{"CLIENT", "Acme"}));
    EXPECT_EQ(CountDollars("a \\$ b $c$"), 2);
    EXPECT_EQ(FormatDate(2026, 12, 25, 5, "dddd d mmmm yyyy"), "Friday 25 December 2026");
}

namespace {

// A drawing with a sheet outline in the model and a layout whose main
// viewport is 180 high, a key plan and template texts.
class SheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"Site 01", "Site 02", "Site 03", "Site 04"}) doc.Tables().AddLayout(name);
        layout = PaperLayout(doc, "Site 03");
        main = AddViewport(200, 180, {150, 100, 0});
        key = AddViewport(50, 40, {300, 50, 0});
        auto outline = std::make_unique<cadengine::PolylineEntity>();
        for (Point3 p : {Point3{0, 0, 0}, Point3{100, 0, 0}, Point3{100, 90, 0}, Point3{0, 90, 0}})
            outline->vertices.push_back({p, 0.0});
        outline->SetClosed(true);
        outline->layer = "$TBOUTLINE-Site 03";
        outlineHandle = doc.Add(std::move(outline), &doc.Model().entities)->GetHandle();
        doc.EnsureLayer("$TBOUTLINE-Site 01");
    }
    cadengine::ViewportEntity* AddViewport(double w, double h, Point3 centre) {
        auto v = std::make_unique<cadengine::ViewportEntity>();
        v->width = w, v->height = h, v->centre = centre, v->on = 0;
        return doc.Add(std::move(v), &layout->entities);
    }
    cadengine::TextEntity* AddText(cadengine::EntityList& list, const std::string& s, Point3 at = {}) {
        auto t = std::make_unique<cadengine::TextEntity>();
        t->text = s, t->insertion = at, t->height = 1;
        return doc.Add(std::move(t), &list);
    }
    cadengine::Document doc;
    cadengine::Layout* layout = nullptr;
    cadengine::ViewportEntity *main = nullptr, *key = nullptr;
    cadengine::Handle outlineHandle = 0;
};

} // namespace

TEST_F(SheetTest, MainViewportLooksAtTheSheetAtTheScale) {
    EXPECT_EQ(GetBiggestViewportOnLayout(*layout), main);
    const cadengine::Box extents = cadengine::Box::Of({0, 0, 0}, {400, 100, 0});
    SetViewPortWindows(doc, *layout, {50, 45, 0}, 500, 0.3, outlineHandle, extents);
    EXPECT_DOUBLE_EQ(main->viewHeight, 90.0);
    EXPECT_EQ(main->viewCentre, (Point3{50, 45, 0}));
    EXPECT_EQ(main->on, 1);
    EXPECT_EQ(main->tag, "PRIMARY");
    EXPECT_EQ(main->FindXData("POLYHANDLE")->value, cadengine::HandleText(outlineHandle));
    EXPECT_EQ(main->FindXData("POLYHANDLE")->typeCode, cadengine::kXDataHandle);
    EXPECT_NEAR(main->viewRotation.z, -0.3 * 57.2957795130823, 1e-9);
    // The key plan shows the whole model: 400 wide in a viewport of ratio 1.25.
    EXPECT_EQ(key->viewCentre, (Point3{200, 50, 0}));
    EXPECT_DOUBLE_EQ(key->viewHeight, 320.0);

    AddText(layout->entities, "Sheet $i$ of $n$ at $scale$");
    AddText(layout->entities, "Fee \\$100");
    TemplateContext context = SiteContext("");
    EXPECT_EQ(UpdateUserVars(doc, *layout, context), "False");
    const auto* sheet = cadengine::As<cadengine::TextEntity>(layout->entities.Item(2));
    EXPECT_EQ(sheet->text, "Sheet 03 of 4 at 1:500");
    EXPECT_EQ(sheet->tag, "Sheet $i$ of $n$ at $scale$"); // the template stays for the next fill
    EXPECT_EQ(cadengine::As<cadengine::TextEntity>(layout->entities.Item(3))->text,
              "Fee \\$100"); // no template
    // A missing user variable makes the result begin "True" and lists it.
    AddText(layout->entities, "$CLIENT$ / $WHO$");
    EXPECT_EQ(UpdateUserVars(doc, *layout, context), "True~CLIENT|Acme~WHO|");
}

TEST_F(SheetTest, NorthPointsAndSheetAlignedItemsTurnWithTheSheet) {
    doc.Tables().AddBlock("NorthArrow", {});
    auto north = std::make_unique<cadengine::InsertEntity>();
    north->blockName = "NorthArrow", north->rotation = 0.1;
    auto* arrow = doc.Add(std::move(north), &layout->entities);
    BackRotateNorthPoint(doc, *layout, 0.3);
    EXPECT_NEAR(arrow->rotation, 0.4, 1e-12);

    SetViewPortWindows(doc, *layout, {50, 45, 0}, 500, 0.3, outlineHandle, {});
    auto* inside = AddText(doc.Model().entities, "In", {10, 10, 0});
    auto* outside = AddText(doc.Model().entities, "Out", {500, 500, 0});
    auto* notAligned = AddText(doc.Model().entities, "Zero", {20, 20, 0});
    inside->SetXDataInteger("ALIGNTOSHEET", 1), outside->SetXDataInteger("ALIGNTOSHEET", 1);
    notAligned->SetXDataInteger("ALIGNTOSHEET", 0);
    EXPECT_EQ(SheetAlignedItems(doc).size(), 3u);
    RotateSheetAligned(doc, *layout, SheetAlignedItems(doc));
    EXPECT_NEAR(inside->rotation, -0.3, 1e-12); // the view turn
    EXPECT_EQ(outside->rotation, 0.0);
    EXPECT_EQ(notAligned->rotation, 0.0);
}

TEST_F(SheetTest, OutlineLayersRestAndFreezeInOtherSheets) {
    doc.Layers().Find("$TBOUTLINE-Site 01")->lineWeight = 30;
    ResetTBOutlineWeights(doc);
    EXPECT_EQ(doc.Layers().Find("$TBOUTLINE-Site 01")->lineWeight, 0);
    EXPECT_EQ(doc.Layers().Find("$TBOUTLINE-Site 01")->colour, 7);
    FreezeOutlineLayers(doc, *layout, "$TBOUTLINE-Site 03");
    EXPECT_EQ(main->frozenLayers, (std::vector<std::string>{"$TBOUTLINE-Site 01"}));
    FreezeOutlineLayers(doc, *layout, "");
    EXPECT_EQ(main->frozenLayers.size(), 2u);
}

TEST(GridIntervalTest, AutomaticIntervalsByWidth) {
    struct Case {
        double width, plot, screen;
    };
    for (const Case& c : {Case{600000, 100000, 1000000}, Case{600, 200, 200}, Case{30, 10, 10},
                          Case{500, 100, 100}, Case{3, 1, 1}}) {
        EXPECT_EQ(AutoPlotGridInterval(c.width), c.plot) << c.width;
        EXPECT_EQ(AutoScreenGridInterval(c.width), c.screen) << c.width;
    }
    vn::GridSettings fixed;
    fixed.sGridSizeE = 25;
    EXPECT_EQ(PlotGridIntervals(fixed, 600).north, 25.0); // northing falls back to the easting
}

// The right-click item names the intervals the outline's grid takes and its style.
TEST(GridIntervalTest, PlotGridItemCaption) {
    struct Case {
        double east, north;
        int flag;
        double width;
        const char* caption;
    };
    for (const Case& c :
         {Case{0, 0, 2, 600, "200x200 Full Plot Grid"}, Case{0, 0, 1, 30, "10x10 Crosses Plot Grid"},
          Case{100, 25, 2, 600, "100x25 Full Plot Grid"}, Case{50, 0, 1, 600, "50x50 Crosses Plot Grid"},
          Case{12.5, 0, 0, 600, "13x13 Full Plot Grid"}}) {
        vn::GridSettings s;
        s.sGridSizeE = c.east;
        s.sGridSizeN = c.north;
        s.iGridFlag = c.flag;
        EXPECT_EQ(PlotGridCaption(s, c.width), c.caption) << c.caption;
    }
}

namespace {

vn::GridSettings Defaults() {
    vn::GridSettings s;
    s.bDoGrid = true, s.iGridFlag = 2, s.sTickSizeE = 10, s.sTickSizeN = 15, s.sTextSize = 10,
    s.bDoText = true;
    s.iColour = 8;
    return s;
}

cadengine::PolylineEntity* Outline(cadengine::Document& doc, double x0, double y0, double w, double h) {
    auto p = std::make_unique<cadengine::PolylineEntity>();
    for (Point3 q :
         {Point3{x0, y0, 0}, Point3{x0 + w, y0, 0}, Point3{x0 + w, y0 + h, 0}, Point3{x0, y0 + h, 0}})
        p->vertices.push_back({q, 0.0});
    p->SetClosed(true);
    p->layer = "$TBOUTLINE-Site 01";
    return doc.Add(std::move(p));
}

template <class T> std::vector<const T*> OnLayer(const cadengine::Document& doc, const std::string& layer) {
    std::vector<const T*> found;
    for (const auto& e : doc.Model().entities)
        if (auto* x = cadengine::As<T>(e.get()); x && e->layer == layer) found.push_back(x);
    return found;
}

} // namespace

TEST(PlotGridTest, FullLinesWithLabelsInsideTheOutlineThenRemoved) {
    cadengine::Document doc;
    auto* outline = Outline(doc, 451050, 300030, 600, 400);
    const PlotGridResult r = PlotGrid(doc, *outline, Defaults(), 500);
    EXPECT_FALSE(r.removed);
    EXPECT_EQ(r.intervals.east, 200.0);
    EXPECT_DOUBLE_EQ(r.textHeight, 5.0);
    // Eastings 451200, 451400, 451600 and northings 300200, 300400 cross the sheet.
    const auto lines = OnLayer<cadengine::LineEntity>(doc, "$TBOUTLINE-Site 01_GRIDLINE");
    const auto labels = OnLayer<cadengine::TextEntity>(doc, "$TBOUTLINE-Site 01_GRIDTEXT");
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(labels.size(), 10u);
    EXPECT_EQ(lines[0]->start, (Point3{451200, 300030, 0}));
    EXPECT_EQ(lines[0]->end, (Point3{451200, 300430, 0}));
    EXPECT_EQ(lines[0]->colour, 8);
    EXPECT_EQ(labels[0]->text, "451200 E");
    EXPECT_EQ(labels[0]->insertion, (Point3{451200, 300035, 0}));
    EXPECT_NEAR(labels[0]->rotation, std::acos(-1.0) / 2, 1e-12);
    EXPECT_EQ(labels[1]->horizontalJustify, cadengine::kJustifyRight);
    EXPECT_EQ(labels[0]->verticalJustify, cadengine::kJustifyTop);
    EXPECT_EQ(labels.back()->text, "300400 N");

    EXPECT_TRUE(HasPlotGrid(doc, outline->layer));
    EXPECT_TRUE(PlotGrid(doc, *outline, Defaults(), 500).removed);
    EXPECT_EQ(doc.Model().entities.Count(), 1u); // the outline alone
}

TEST(PlotGridTest, CrossesAreCentredOnTheCrossingsAndCutAtTheOutline) {
    cadengine::Document doc;
    auto* outline = Outline(doc, 0, 0, 300, 300); // interval 100 at 1:1000: strokes 10 along E, 15 along N
    vn::GridSettings s = Defaults();
    s.iGridFlag = 1, s.bDoText = false;
    PlotGrid(doc, *outline, s, 1000);
    const auto lines = OnLayer<cadengine::LineEntity>(doc, "$TBOUTLINE-Site 01_GRIDLINE");
    size_t full = 0, centred = 0;
    for (const auto* l : lines) {
        const double length = std::hypot(l->end.x - l->start.x, l->end.y - l->start.y);
        if (length > 20) ++full;
        if (std::abs(l->start.x - 100) < 1e-9 && std::abs(l->start.y - 92.5) < 1e-9 &&
            std::abs(length - 15) < 1e-9)
            ++centred; // the stroke along easting 100 across northing 100
    }
    EXPECT_EQ(full, 0u);
    EXPECT_EQ(centred, 1u);
    // Eastings 100 and 200 (0 and 300 lie on the outline and meet it along its side).
    EXPECT_FALSE(lines.empty());
}

// Grids counted before they are drawn: a plot grid of a metre over an outline
// of a thousand kilometres is refused saying how many lines it would make,
// with nothing drawn; the screen grid on a view zoomed far out (its lines
// closer than two pixels) draws none, however small its interval.
TEST(PlotGridTest, AGridTooFineForItsOutlineIsRefusedAndTheScreenGridStaysBounded) {
    cadengine::Document doc;
    auto* outline = Outline(doc, 0, 0, 1e6, 1e3);
    vn::GridSettings s = Defaults();
    s.sGridSizeE = s.sGridSizeN = 1;
    try {
        PlotGrid(doc, *outline, s, 500);
        ADD_FAILURE() << "drawn";
    } catch (const vn::CommandRefused& refused) {
        EXPECT_EQ(refused.description(),
                  "grid plot: a plot grid of 1x1 Full Plot Grid over the outline (1000000.000 by 1000.000) "
                  "would make 1,001,004 lines, more than the 100,000 allowed; no grid was drawn");
    }
    EXPECT_EQ(doc.Model().entities.Count(), 1u); // the outline alone

    s.iGridFlag = 0;
    s.sGridSizeE = s.sGridSizeN = 1e-6f;
    const ScreenGridPicture far = ScreenGrid(cadengine::Box::Of({0, 0, 0}, {1e9, 5e8, 0}), 1e6, s);
    EXPECT_TRUE(far.lines.empty() && far.labels.empty());
}

TEST(ScreenGridTest, DefaultStyleDrawsLabelsOnly) {
    const vn::GridSettings s = Defaults(); // iGridFlag 2: neither lines nor crosses
    const ScreenGridPicture picture = ScreenGrid(cadengine::Box::Of({0, 0, 0}, {30, 20, 0}), 0.1, s);
    EXPECT_EQ(picture.intervals.east, 10.0);
    EXPECT_TRUE(picture.lines.empty());
    EXPECT_EQ(picture.labels.size(), 2u * 4 + 2u * 3); // eastings 0..30, northings 0..20
    EXPECT_DOUBLE_EQ(picture.labelHeight, 1.0);
    vn::GridSettings lines = s;
    lines.iGridFlag = 0, lines.bDoText = false;
    EXPECT_EQ(ScreenGrid(cadengine::Box::Of({0, 0, 0}, {30, 20, 0}), 0.1, lines).lines.size(), 4u + 3u);
    lines.bDoGrid = false;
    EXPECT_TRUE(ScreenGrid(cadengine::Box::Of({0, 0, 0}, {30, 20, 0}), 0.1, lines).lines.empty());
    // A half-metre interval keeps its lines on the view.
    lines.bDoGrid = true, lines.sGridSizeE = 0.5f, lines.sGridSizeN = 0.5f;
    const ScreenGridPicture fine =
        ScreenGrid(cadengine::Box::Of({100, 100, 0}, {101.5, 101, 0}), 0.01, lines);
    EXPECT_EQ(fine.lines.size(), 4u + 3u);
    for (const auto& [a, b] : fine.lines) {
        EXPECT_GE(std::min(a.x, b.x), 100 - 1e-9);
        EXPECT_LE(std::max(a.y, b.y), 101 + 1e-9);
    }
}
