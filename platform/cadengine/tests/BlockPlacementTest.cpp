// Blocks inside blocks placed by inserts whose x and y scales differ: every part
// lands where the inserts' matrices, composed here by hand, put it, whether
// exploded or hit; circles become the ellipses those matrices make of them and
// texts take the stretch in their height and width factor.
#include "platform/cadengine/Document.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace cadengine;

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;

// A plan affine map x' = a x + b y + e, y' = c x + d y + f, written out so that
// the expected places do not come from the engine's own matrix.
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    Point3 operator()(Point3 p) const { return {a * p.x + b * p.y + e, c * p.x + d * p.y + f, p.z}; }
    Affine operator*(const Affine& inner) const { // this after inner
        return {a * inner.a + b * inner.c, a * inner.b + b * inner.d,     c * inner.a + d * inner.c,
                c * inner.b + d * inner.d, a * inner.e + b * inner.f + e, c * inner.e + d * inner.f + f};
    }
    Affine Inverse() const {
        const double det = a * d - b * c;
        const Affine linear{d / det, -b / det, -c / det, a / det, 0, 0};
        const Point3 shift = linear({e, f, 0});
        return {linear.a, linear.b, linear.c, linear.d, -shift.x, -shift.y};
    }
};

struct Placement {
    Point3 at;
    double degrees, xScale, yScale;
};

// Insertion point, turn, scales and the block's base point, as an insert places its block.
Affine InsertMap(const Placement& p, Point3 base) {
    const double c = std::cos(p.degrees * kDegree), s = std::sin(p.degrees * kDegree);
    const Affine scaleTurn{c * p.xScale, -s * p.yScale, s * p.xScale, c * p.yScale, 0, 0};
    const Point3 shift = scaleTurn({-base.x, -base.y, 0});
    return {scaleTurn.a, scaleTurn.b, scaleTurn.c, scaleTurn.d, shift.x + p.at.x, shift.y + p.at.y};
}

struct NestedCase {
    const char* what;
    Placement outer; // the model's insert of OUTER
    Point3 outerBase;
    Placement inner;  // OUTER's insert of INNER
    Point3 innerBase; // INNER holds a 4 m line from (0,0) and a circle of 0.5 about (1,1)
};

const NestedCase kCases[] = {
    {"x scale 2, y scale 1: the line runs 20 to 28",
     {{0, 0, 0}, 0, 2, 1},
     {0, 0, 0},
     {{10, 0, 0}, 0, 1, 1},
     {0, 0, 0}},
    {"turned inner insert sheared by the stretch, base points, survey coordinates",
     {{512345.678, 6123456.789, 0}, 30, 2, 0.5},
     {1, 2, 0},
     {{10, 3, 0}, 45, 1.5, 1.5},
     {0.5, 0.5, 0}},
    {"mirrored stretch, inner turned a right angle",
     {{100, 200, 0}, 120, -1.5, 3},
     {0, 0, 0},
     {{4, -2, 0}, 90, 1, 2},
     {0, 0, 0}},
    {"equal scales keep the circle a circle",
     {{50, 60, 0}, 75, 3, 3},
     {2, 0, 0},
     {{1, 1, 0}, 10, 0.5, 0.5},
     {0, 1, 0}},
};

// The model's insert exploded until no insert is left.
std::vector<std::unique_ptr<Entity>> ExplodedFully(const Entity& e, const Document& doc) {
    std::vector<std::unique_ptr<Entity>> out;
    for (auto& part : e.Explode(&doc)) {
        if (part->Kind() != EntityKind::Insert) {
            out.push_back(std::move(part));
            continue;
        }
        for (auto& deeper : ExplodedFully(*part, doc)) out.push_back(std::move(deeper));
    }
    return out;
}

void ExpectAt(Point3 got, Point3 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-6) << what;
    EXPECT_NEAR(got.y, want.y, 1e-6) << what;
}

} // namespace

TEST(BlockPlacement, NestedBlocksUnderUnequalScalesLandWhereTheComposedMatricesPutThem) {
    for (const NestedCase& c : kCases) {
        SCOPED_TRACE(c.what);
        Document doc;
        Block& inner = doc.Tables().AddBlock("INNER", c.innerBase);
        auto line = std::make_unique<LineEntity>();
        line->start = {0, 0, 0}, line->end = {4, 0, 0};
        doc.AddWithHandle(std::move(line), 0, inner.entities);
        auto circle = std::make_unique<CircleEntity>();
        circle->centre = {1, 1, 0}, circle->radius = 0.5;
        doc.AddWithHandle(std::move(circle), 0, inner.entities);
        auto label = std::make_unique<TextEntity>();
        label->text = "TREE", label->insertion = {0, -1, 0}, label->height = 1.0;
        doc.AddWithHandle(std::move(label), 0, inner.entities);
        Block& outer = doc.Tables().AddBlock("OUTER", c.outerBase);
        auto nested = std::make_unique<InsertEntity>();
        nested->blockName = "INNER", nested->insertion = c.inner.at,
        nested->rotation = c.inner.degrees * kDegree;
        nested->xScale = c.inner.xScale, nested->yScale = c.inner.yScale;
        doc.AddWithHandle(std::move(nested), 0, outer.entities);
        auto top = std::make_unique<InsertEntity>();
        top->blockName = "OUTER", top->insertion = c.outer.at, top->rotation = c.outer.degrees * kDegree;
        top->xScale = c.outer.xScale, top->yScale = c.outer.yScale;
        const Entity* placed = doc.Add(std::move(top));

        const Affine m = InsertMap(c.outer, c.outerBase) * InsertMap(c.inner, c.innerBase);
        const Affine back = m.Inverse();
        const bool similar =
            std::fabs(std::hypot(m.a, m.c) - std::hypot(m.b, m.d)) < 1e-12 * std::hypot(m.a, m.c) &&
            std::fabs(m.a * m.b + m.c * m.d) < 1e-9;
        size_t lines = 0, curves = 0, texts = 0;
        for (const auto& part : ExplodedFully(*placed, doc)) {
            if (const auto* l = As<LineEntity>(part.get())) {
                ExpectAt(l->start, m({0, 0, 0}), "line start");
                ExpectAt(l->end, m({4, 0, 0}), "line end");
                ++lines;
            } else if (const auto* circle = As<CircleEntity>(part.get())) {
                EXPECT_TRUE(similar) << "a circle is left where the matrices stretch it";
                ExpectAt(circle->centre, m({1, 1, 0}), "circle centre");
                EXPECT_NEAR(circle->radius, 0.5 * std::hypot(m.a, m.c), 1e-9);
                ++curves;
            } else if (const auto* text = As<TextEntity>(part.get())) {
                // Its height is what the matrices make of a unit square to the
                // baseline, its width factor the stretch along it over that.
                const double along = std::hypot(m.a, m.c), square = std::fabs(m.a * m.d - m.b * m.c) / along;
                ExpectAt(text->insertion, m({0, -1, 0}), "text");
                EXPECT_NEAR(text->height, square, 1e-9 * square);
                EXPECT_NEAR(text->widthFactor, along / square, 1e-9 * along / square);
                ++texts;
            } else if (const auto* ellipse = As<PolylineEntity>(part.get())) {
                EXPECT_FALSE(similar);
                EXPECT_TRUE(ellipse->IsClosed());
                EXPECT_GE(ellipse->vertices.size(), 16u);
                // Back in the block, on the circle (to the rounding of survey coordinates).
                for (const Vertex& v : ellipse->vertices)
                    EXPECT_NEAR(PlanDistance(back(v.point), {1, 1, 0}), 0.5, 1e-8);
                ++curves;
            }
        }
        EXPECT_EQ(lines, 1u);
        EXPECT_EQ(curves, 1u);
        EXPECT_EQ(texts, 1u);
        // The line is hit near its far end, where a placement by one plan scale misses it.
        const Point3 nearEnd = m({3.9, 0, 0});
        EXPECT_EQ(doc.EntityAt(nearEnd, 0.01), placed);
    }
}

// A polyline of a block under an insert scaled 2 in x and 1 in y, or 3 and 1
// turned: a bulge becomes its elliptic arc, and a band keeps its width across
// each segment's own direction (along x it stays 0.5; along y it triples).
TEST(BlockPlacement, BulgesBecomeTheirEllipticArcsAndWidthsFollowTheDirection) {
    Document doc;
    Block& block = doc.Tables().AddBlock("ARCH", {0, 0, 0});
    auto semicircle = std::make_unique<PolylineEntity>();
    semicircle->vertices = {{{0, 0, 0}, 1.0}, {{10, 0, 0}, 0.0}}; // centre (5, 0), radius 5, below the chord
    doc.AddWithHandle(std::move(semicircle), 0, block.entities);
    auto band = std::make_unique<PolylineEntity>();
    band->vertices = {{{0, 5, 0}, 0.0}, {{10, 5, 0}, 0.0}, {{10, 15, 0}, 0.0}};
    band->width = 0.5;
    doc.AddWithHandle(std::move(band), 0, block.entities);

    const struct {
        double degrees, xScale, yScale, bandAlongX, bandAlongY;
    } cases[] = {{0, 2, 1, 0.5, 1.0}, {30, 3, 1, 0.5, 1.5}, {0, 1, -0.5, 0.25, 0.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.degrees << " degrees, scales " << c.xScale << ", " << c.yScale);
        InsertEntity insert;
        insert.blockName = "ARCH";
        insert.insertion = {100, 200, 0};
        insert.rotation = c.degrees * kDegree;
        insert.xScale = c.xScale, insert.yScale = c.yScale;
        const Affine map = InsertMap({insert.insertion, c.degrees, c.xScale, c.yScale}, {0, 0, 0});
        const Affine back = map.Inverse();
        const auto parts = insert.Explode(&doc);
        ASSERT_EQ(parts.size(), 2u);
        const auto* arc = As<PolylineEntity>(parts[0].get());
        ASSERT_NE(arc, nullptr);
        ASSERT_GT(arc->vertices.size(), 8u);
        for (const Vertex& v : arc->vertices) {
            EXPECT_EQ(v.bulge, 0.0);
            const Point3 p = back(v.point); // in the block: on the lower half of the circle
            EXPECT_NEAR(std::hypot(p.x - 5, p.y), 5.0, 1e-9);
            EXPECT_LE(p.y, 1e-9);
        }
        // Every chord within the tolerance of the ellipse: its middle, mapped back, on the circle.
        for (size_t i = 0; i + 1 < arc->vertices.size(); ++i) {
            const Point3 a = arc->vertices[i].point, b = arc->vertices[i + 1].point;
            const Point3 mid = back({(a.x + b.x) / 2, (a.y + b.y) / 2, 0});
            EXPECT_LT(5.0 - std::hypot(mid.x - 5, mid.y),
                      0.001 / std::max(c.xScale, std::fabs(c.yScale)) + 1e-9);
        }
        const auto* placedBand = As<PolylineEntity>(parts[1].get());
        ASSERT_NE(placedBand, nullptr);
        ASSERT_EQ(placedBand->vertexWidths.size(), 3u);
        EXPECT_NEAR(placedBand->vertexWidths[0].start, c.bandAlongX, 1e-12);
        EXPECT_NEAR(placedBand->vertexWidths[0].end, c.bandAlongX, 1e-12);
        EXPECT_NEAR(placedBand->vertexWidths[1].start, c.bandAlongY, 1e-12);
        EXPECT_NEAR(placedBand->vertexWidths[1].end, c.bandAlongY, 1e-12);
    }
}
