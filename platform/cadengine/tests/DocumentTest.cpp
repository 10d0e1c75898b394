/*
 * Checks the in-memory drawing: handle lookup, extents, entity geometry, named tables, copying
 * between documents, and the order of entity lists through deletions and undo. The tests build a
 * document, act on it through its public calls and compare the result with values worked out by
 * hand or with a plain vector kept alongside. Documents own their entities, so the tests hold raw
 * pointers and look entities up by handle where a pointer may have gone stale. Most of the
 * geometry is placed far from the origin, where a double has little precision to spare, and this
 * decides the tolerances.
 */
#include "platform/cadengine/Document.h"
#include "platform/cadengine/DocumentCopy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <set>

using namespace cadengine;

namespace {

// Near 6000000 neighbouring doubles are about 9e-10 apart, so a result that passes through several
// roundings there cannot be expected to meet a tolerance of 1e-9.
constexpr double E = 500000.0;
constexpr double N = 6000000.0;

// With a null list the line goes into the model's entities. The pointer returned stays owned by
// the document.
LineEntity* AddLine(Document& doc, Point3 a, Point3 b, EntityList* list = nullptr) {
    auto e = doc.NewEntity<LineEntity>();
    e->start = a;
    e->end = b;
    return doc.Add(std::move(e), list);
}

PolylineEntity* AddPolyline(Document& doc, VertexList vertices, bool closed = false) {
    auto e = doc.NewEntity<PolylineEntity>();
    e->vertices = std::move(vertices);
    e->SetClosed(closed);
    return doc.Add(std::move(e));
}

// The block is referred to by name, so it is looked up when the insert is measured or exploded.
// Rotation is in radians, and one scale serves all three axes.
InsertEntity* AddInsert(Document& doc, const char* block, Point3 at, double rotation, double scale,
                        EntityList* list = nullptr) {
    auto e = doc.NewEntity<InsertEntity>();
    e->blockName = block;
    e->insertion = at;
    e->rotation = rotation;
    e->xScale = e->yScale = e->zScale = scale;
    return doc.Add(std::move(e), list);
}

// The default tolerance is about one step of a double at northing N, so it suits values that are
// stored or barely computed. Callers that go through arcs or mirroring pass 1e-6 or 1e-8.
void ExpectNearWithin(Point3 a, Point3 b, double tolerance = 1e-9) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

} // namespace

// Zero stands for no handle, and both directions agree on it: empty text parses to 0 and 0 prints
// as empty text. A single bad character, even a trailing space, makes the whole text 0 instead of
// a partial value, so "1 " does not give 1.
TEST(Handles, TextIsShortUpperCaseHex) {
    struct Case {
        const char* text;
        Handle value;
    };
    const Case cases[] = {{"FF", 255}, {"ff", 255}, {"1A2B", 0x1A2B}, {"", 0},
                          {"G1", 0},   {"1 ", 0},   {"-1", 0}};
    for (const auto& c : cases) EXPECT_EQ(ParseHandle(c.text), c.value) << c.text;
    EXPECT_EQ(HandleText(0x1a2b), "1A2B");
    EXPECT_EQ(HandleText(0), "");
}

TEST(Handles, UniqueAndNeverReusedOverAMillionCreationsAndDeletions) {
    Document doc;
    // With recording on, the loop would leave a million creations and nearly as many deletions in
    // the undo journal.
    doc.Journal().SetRecording(false);
    Handle previous = 0;
    std::vector<Handle> kept;
    for (int i = 0; i < 1000000; ++i) {
        auto e = std::make_unique<PointEntity>();
        e->position = {double(i % 1000), double(i / 1000), 0};
        Entity* added = doc.Add(std::move(e));
        // Requiring each handle to exceed the one before proves both uniqueness and no reuse
        // without storing a million values.
        ASSERT_GT(added->GetHandle(), previous);
        // As hex, 999 is 2457, well inside the range this loop runs through, so the counter has to
        // step over it.
        ASSERT_NE(added->HandleString(), "999"); // the survey grids' placeholder
        previous = added->GetHandle();
        // One entity in a thousand survives, which leaves 1000 live handles spread thinly over the
        // whole range for the lookups below.
        if (i % 1000 == 0)
            kept.push_back(previous);
        else
            doc.Delete(added);
    }
    EXPECT_EQ(doc.Model().entities.Count(), kept.size());
    for (Handle h : kept) EXPECT_NE(doc.FindByHandle(h), nullptr);
    // Handles rise strictly and 999 entities were deleted between the first two kept ones, so no
    // survivor can hold this value.
    EXPECT_EQ(doc.FindByHandle(kept.front() + 1), nullptr);
    // Emptying the document does not restart the handle counter: a handle noted before New cannot
    // come to mean a different entity after it.
    doc.New();
    EXPECT_GT(doc.Add(std::make_unique<PointEntity>())->GetHandle(), previous);
}

TEST(Handles, CopyGetsANewHandleAndALoadedHandleIsKept) {
    Document doc;
    LineEntity* line = AddLine(doc, {0, 0, 0}, {1, 1, 0});
    Entity* copy = doc.Copy(*line);
    EXPECT_NE(copy->GetHandle(), line->GetHandle());
    EXPECT_EQ(doc.FindByHandle(line->HandleString()), line);

    EXPECT_EQ(doc.AddWithHandle(std::make_unique<PointEntity>(), 0x4F0, doc.Model().entities)->GetHandle(),
              Handle(0x4F0));
    // A loaded entity whose handle cannot be kept is still loaded, under a new one.
    for (Handle unusable : {Handle(0x4F0), Handle(0), Handle(0x999), ~Handle(0) - 1}) {
        // The four values fail for different reasons: 0x4F0 is already taken, 0 means no handle,
        // 0x999 is the placeholder, and the last lies at the very top of the range, where
        // following it would leave almost no handles to issue.
        Entity* loaded = doc.AddWithHandle(std::make_unique<PointEntity>(), unusable, doc.Model().entities);
        ASSERT_NE(loaded, nullptr);
        EXPECT_GT(loaded->GetHandle(), Handle(0x4F0));
        // The upper bound shows that a refused handle does not move the counter. Had 0x999 or the
        // huge value been taken as the new maximum, the replacement would lie far above 0x500.
        EXPECT_LT(loaded->GetHandle(), Handle(0x500));
        EXPECT_EQ(doc.FindByHandle(loaded->GetHandle()), loaded);
    }
    EXPECT_EQ(doc.Model().entities.Count(), 7u); // the line, its copy and the five loaded
    EXPECT_GT(doc.Add(std::make_unique<PointEntity>())->GetHandle(), Handle(0x4F0));
}

// A drawing whose handles start high (one saved after many edits), with a
// handle below its first and one far beyond it, which later handles then come
// to surround: each is found until deleted.
TEST(Handles, FoundWhereverTheyStart) {
    Document doc;
    std::vector<Entity*> loaded;
    for (Handle h : {Handle(0x100000), Handle(0x100001), Handle(0x10), Handle(0x130000), Handle(0x10F000),
                     Handle(0x11E000), Handle(0x12D000), Handle(0x130010)})
        loaded.push_back(doc.AddWithHandle(std::make_unique<PointEntity>(), h, doc.Model().entities));
    Entity* issued = doc.Add(std::make_unique<PointEntity>());
    // Issuing continues one past the largest loaded handle, 0x130010, whatever order the others
    // arrived in.
    EXPECT_EQ(issued->GetHandle(), Handle(0x130011));
    loaded.push_back(issued);
    for (Entity* e : loaded) EXPECT_EQ(doc.FindByHandle(e->GetHandle()), e) << e->HandleString();
    // Neither a gap between loaded handles nor a value below the lowest one, 0x10, may turn up a
    // neighbour.
    EXPECT_EQ(doc.FindByHandle(Handle(0x100002)), nullptr);
    EXPECT_EQ(doc.FindByHandle(Handle(0xF)), nullptr);
    for (Entity* e : loaded) {
        // The handle is read first because the entity is no longer the test's to use once Delete
        // has taken it.
        const Handle h = e->GetHandle();
        ASSERT_TRUE(doc.Delete(e));
        EXPECT_EQ(doc.FindByHandle(h), nullptr);
    }
}

TEST(Extents, EmptyDefaultGrowOnAddAndShrinkAfterDeletingTheOutermost) {
    Document doc;
    // The six values are the low x, y, z followed by the high x, y, z. An empty layout reports a
    // 12 by 9 area at the origin, not an inverted or infinite box.
    const std::array<double, 6> empty{0, 0, 0, 12, 9, 0};
    EXPECT_EQ(doc.ExtentsValues(doc.Model()), empty);
    AddLine(doc, {E, N, 10}, {E + 100, N + 50, 20});
    LineEntity* far = AddLine(doc, {E, N, 0}, {E + 500, N + 400, 0});
    // The box is a union per axis: the second line sets the low z of 0 and the high x and y, while
    // the first still supplies the high z of 20.
    EXPECT_EQ(doc.ExtentsValues(doc.Model()), (std::array<double, 6>{E, N, 0, E + 500, N + 400, 20}));
    doc.Delete(far);
    EXPECT_EQ(doc.ExtentsValues(doc.Model()), (std::array<double, 6>{E, N, 10, E + 100, N + 50, 20}));
    doc.Undo();
    EXPECT_EQ(doc.Extents().hi.x, E + 500);

    // A second entity on the same bound keeps it when the first moves inward.
    LineEntity* twin = AddLine(doc, {E + 500, N, 0}, {E + 500, N + 1, 0});
    // The far line now spans E - 450 to E + 50 and N - 390 to N + 10. The twin still holds E +
    // 500, but nothing reaches N + 400 any more, so the high y drops to the first line's N + 50.
    doc.Move(*far, {-450, -390, 0});
    EXPECT_EQ(doc.Extents().hi.x, E + 500);
    EXPECT_EQ(doc.Extents().hi.y, N + 50);
    // With the twin at E - 500 the last support of the old bound is gone, and the high x must be
    // found again from the remaining entities: E + 100, from the first line.
    doc.Move(*twin, {-1000, 0, 0});
    EXPECT_EQ(doc.ExtentsValues(doc.Model()),
              (std::array<double, 6>{E - 500, N - 390, 0, E + 100, N + 50, 20}));
}

TEST(Entities, PolylineLengthAreaAndNearestPointWithBulgesAtSurveyCoordinates) {
    Document doc;
    // A 10 x 10 square whose top side is a half circle bulging outward (bulge 1
    // from right to left runs anticlockwise, up and over); the sides climb 10 m.
    PolylineEntity* pl = AddPolyline(
        doc, {{{E, N, 100}, 0}, {{E + 10, N, 100}, 0}, {{E + 10, N + 10, 110}, 1.0}, {{E, N + 10, 110}, 0}},
        true);
    // The area is measured in plan: 100 for the square plus half a disc of radius 5, about 139.27.
    // The climb of the sides does not count here.
    EXPECT_NEAR(pl->Area(), 100 + kPi * 25 / 2, 1e-6);
    // The length is measured in space: 10 along the bottom, two sides of sqrt(10² + 10²), about
    // 14.14, and the half circle of 5 * pi, about 53.99 together.
    EXPECT_NEAR(pl->Length(), 10 + 2 * std::sqrt(200.0) + 5 * kPi, 1e-6);
    const Box box = pl->Bounds(nullptr);
    EXPECT_NEAR(box.hi.y, N + 15, 1e-6);
    size_t segment = 0;
    // The nearest point is sought in plan and takes its height from the polyline, which is why a
    // query at z 0 returns 110. The segment index is that of the vertex the segment starts from,
    // so the arc is 2.
    const Point3 top = pl->NearestPoint({E + 5, N + 20, 0}, &segment);
    EXPECT_EQ(segment, 2u);
    ExpectNearWithin(top, {E + 5, N + 15, 110}, 1e-6);
    // Halfway up the side from 100 to 110 the height is interpolated to 105.
    const Point3 onSide = pl->NearestPoint({E + 12, N + 5, 0}, &segment);
    EXPECT_EQ(segment, 1u);
    ExpectNearWithin(onSide, {E + 10, N + 5, 105}, 1e-6);

    // A bulge is stored on the vertex where its segment starts, so reversing must hand it to the
    // other end and flip its sign. The open case drops the left side, giving a length of about
    // 39.85, and catches an index shift that would be right only for a closed ring.
    for (bool closed : {true, false}) { // reversed, the arc keeps its place
        PolylineEntity reversed = *pl;
        reversed.SetClosed(closed);
        const double length = reversed.Length();
        reversed.Reverse();
        EXPECT_NEAR(reversed.Length(), length, 1e-6) << closed;
        EXPECT_NEAR(reversed.Bounds(nullptr).hi.y, N + 15, 1e-6) << closed;
        ExpectNearWithin(reversed.NearestPoint({E + 5, N + 20, 0}), {E + 5, N + 15, 110}, 1e-6);
    }
}

TEST(Entities, BreakPolylineKeepsTheGeometry) {
    Document doc;
    PolylineEntity* open = AddPolyline(doc, {{{E, N, 0}, 0}, {{E + 10, N, 0}, 1.0}, {{E + 20, N, 0}, 0}});
    const double length = open->Length();
    // A bulge of 1 from left to right dips below the line, so the arc has its centre at (E + 15,
    // N) and its lowest point at N - 5. The given point lies 1 m off the curve and is brought onto
    // it before the break.
    PolylineEntity* rest = doc.BreakPolyline(*open, {E + 15, N - 6, 0}); // bottom of the half circle
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(open->vertices.size(), 3u);
    ExpectNearWithin(open->vertices.back().point, {E + 15, N - 5, 0}, 1e-6);
    ExpectNearWithin(rest->vertices.front().point, {E + 15, N - 5, 0}, 1e-6);
    // Each half of the split arc needs a new bulge for 90 degrees, tan(22.5°) or about 0.414.
    // Keeping the old value of 1 on either piece would make the sum too long.
    EXPECT_NEAR(open->Length() + rest->Length(), length, 1e-6);
    EXPECT_EQ(doc.Model().entities.Item(doc.Model().entities.Count() - 1), rest);
    EXPECT_EQ(doc.BreakPolyline(*open, {E - 1, N, 0}), nullptr); // at the start: nothing to break

    PolylineEntity* square = AddPolyline(
        doc, {{{E, N, 0}, 0}, {{E + 10, N, 0}, 0}, {{E + 10, N + 10, 0}, 0}, {{E, N + 10, 0}, 0}}, true);
    // Breaking a closed polyline yields no second piece: the same entity is opened at the break
    // point. Its four corners plus that point at both ends make six vertices, and the length stays
    // 40.
    EXPECT_EQ(doc.BreakPolyline(*square, {E + 11, N + 4, 0}), square);
    EXPECT_FALSE(square->IsClosed());
    ASSERT_EQ(square->vertices.size(), 6u);
    ExpectNearWithin(square->vertices.front().point, {E + 10, N + 4, 0});
    ExpectNearWithin(square->vertices.back().point, {E + 10, N + 4, 0});
    EXPECT_NEAR(square->Length(), 40, 1e-9);
}

TEST(Entities, ExplodeOfAnInsertWithNestedBlocksAppendsTransformedParts) {
    Document doc;
    Block& inner = doc.Tables().AddBlock("INNER", {0, 0, 0});
    auto innerLine = std::make_unique<LineEntity>();
    innerLine->start = {0, 0, 0};
    innerLine->end = {1, 0, 0};
    innerLine->colour = kColourByBlock;
    doc.Add(std::move(innerLine), &inner.entities);
    auto ring = std::make_unique<CircleEntity>();
    ring->radius = 0.5;
    doc.Add(std::move(ring), &inner.entities);

    // The base point is what lands on the insertion, so parts are taken relative to (10, 0, 0).
    // The point at (11, 1) becomes (1, 1), and a quarter turn carries it to (-1, 1).
    Block& outer = doc.Tables().AddBlock("OUTER", {10, 0, 0});
    AddInsert(doc, "inner", {10, 0, 0}, 0.0, 2.0, &outer.entities);
    auto dot = std::make_unique<PointEntity>();
    dot->position = {11, 1, 0};
    doc.Add(std::move(dot), &outer.entities);

    AddLine(doc, {0, 0, 0}, {1, 1, 0});
    InsertEntity* insert = AddInsert(doc, "OUTER", {E, N, 0}, kPi / 2, 1.0);
    // An insert holds just a block name, so its bounds need the document to find the block, here
    // through a second, nested lookup of "inner" whose case differs from the table's.
    const Box bounds = insert->Bounds(&doc);
    EXPECT_NEAR(bounds.lo.x, E - 1, 1e-9); // the point at (-1, 1) from the insertion
    EXPECT_NEAR(bounds.hi.y, N + 2, 1e-9); // the inner line scaled by 2 and turned up

    const size_t before = doc.Model().entities.Count();
    // One call takes apart one level: the nested insert comes out as an insert, with its scale of
    // 2 kept and the outer quarter turn added to its rotation.
    std::vector<Entity*> parts = doc.Explode(*insert, true);
    ASSERT_EQ(parts.size(), 2u);
    // The exploded insert goes and two parts come, so 2 entities become 3, and the first part
    // takes the position the insert had at the end.
    EXPECT_EQ(doc.Model().entities.Count(), before - 1 + 2);
    EXPECT_EQ(doc.Model().entities.Item(before - 1), parts[0]); // appended after the old ones
    auto* nested = As<InsertEntity>(parts[0]);
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->blockName, "inner");
    ExpectNearWithin(nested->insertion, {E, N, 0});
    EXPECT_NEAR(nested->rotation, kPi / 2, 1e-12);
    EXPECT_NEAR(nested->xScale, 2.0, 1e-12);
    ExpectNearWithin(As<PointEntity>(parts[1])->position, {E - 1, N + 1, 0});

    std::vector<Entity*> leaves = doc.Explode(*nested, false);
    ASSERT_EQ(leaves.size(), 2u);
    auto* line = As<LineEntity>(leaves[0]);
    ASSERT_NE(line, nullptr);
    ExpectNearWithin(line->start, {E, N, 0});
    ExpectNearWithin(line->end, {E, N + 2, 0});
    EXPECT_EQ(line->colour, kColourByBlock); // kept raw: the caller gives it the insert's colour
    EXPECT_NEAR(As<CircleEntity>(leaves[1])->radius, 1.0, 1e-12);
    EXPECT_NE(doc.FindByHandle(nested->GetHandle()), nullptr); // original kept when asked

    EXPECT_TRUE(doc.Explode(*line, true).empty()); // a line has no parts
}

TEST(Entities, ADimensionsDrawnTextTakesItsStylesTextStyle) {
    Document doc;
    doc.Tables().TextStyles().Ensure("ROMANS");
    doc.Tables().DimensionStyles().Ensure("1:500").textStyle = "ROMANS";
    struct Case {
        const char* dimensionStyle;
        const BlockSource* source;
        const char* textStyle;
    };
    const Case cases[] = {
        {"1:500", &doc, "ROMANS"},      // the dimension style's text style
        {"NOSUCH", &doc, "STANDARD"},   // a missing dimension style
        {"1:500", nullptr, "STANDARD"}, // a detached dimension knows no styles
    };
    for (const Case& c : cases) {
        DimensionEntity dimension;
        dimension.points = {{0, 0, 0}, {100, 0, 0}, {50, -10, 0}};
        dimension.styleName = c.dimensionStyle;
        std::string found;
        // The parts are free-standing and die with the returned vector, so the style name is
        // copied out. If no text were produced, the name would stay empty and fail the comparison.
        for (const auto& part : dimension.Explode(c.source))
            if (const auto* text = As<TextEntity>(part.get())) found = text->styleName;
        EXPECT_EQ(found, c.textStyle) << c.dimensionStyle;
    }
}

TEST(Entities, MirrorKeepingOrDeletingTheOriginals) {
    for (bool keep : {true, false}) {
        Document doc;
        LineEntity* line = AddLine(doc, {E + 1, N, 0}, {E + 2, N + 3, 0});
        auto text = doc.NewEntity<TextEntity>();
        text->text = "PEG";
        text->insertion = {E + 1, N, 0};
        TextEntity* label = doc.Add(std::move(text));
        // Noted now because the line itself is gone from the document when the originals are not
        // kept.
        const Handle lineHandle = line->GetHandle();

        std::vector<Entity*> copies = doc.Mirror({line, label}, {E + 5, N, 0}, {E + 5, N + 10, 0}, keep);
        ASSERT_EQ(copies.size(), 2u);
        EXPECT_EQ(doc.Model().entities.Count(), keep ? 4u : 2u) << keep;
        EXPECT_EQ(doc.FindByHandle(lineHandle) != nullptr, keep);
        auto* mirroredLine = As<LineEntity>(copies[0]);
        // Mirroring in the vertical line x = E + 5 sends x to 2 * (E + 5) - x, so E + 1 becomes E
        // + 9 and E + 2 becomes E + 8.
        ExpectNearWithin(mirroredLine->start, {E + 9, N, 0}, 1e-8);
        ExpectNearWithin(mirroredLine->end, {E + 8, N + 3, 0}, 1e-8);
        auto* mirroredText = As<TextEntity>(copies[1]);
        ExpectNearWithin(mirroredText->insertion, {E + 9, N, 0}, 1e-8);
        EXPECT_NEAR(std::cos(mirroredText->rotation), 1.0, 1e-12); // still reads left to right
        // The mirrored text must lie to the left of its insertion. Instead of turning the letters
        // round, the mirror keeps the rotation and swaps the justification to the right.
        EXPECT_EQ(mirroredText->horizontalJustify, kJustifyRight);
        // One undo takes back the whole mirror, the deletion of the originals included, so the
        // count is 2 in both cases.
        doc.Undo();
        EXPECT_EQ(doc.Model().entities.Count(), 2u);
        EXPECT_NE(doc.FindByHandle(lineHandle), nullptr);
    }
}

TEST(Tables, LayersBlocksStylesAndPurge) {
    Document doc;
    LineEntity* line = AddLine(doc, {0, 0, 0}, {1, 0, 0});
    // Nothing has created the layer "Kerb" before this edit. Selecting it as "kerb" then succeeds
    // and stores the table's spelling, which shows that names are matched without regard to case.
    doc.Edit(*line, [](Entity& e) { e.layer = "Kerb"; });
    EXPECT_TRUE(doc.SetActiveLayer("kerb"));
    EXPECT_EQ(doc.settings.activeLayer, "Kerb");
    EXPECT_FALSE(doc.DeleteLayer("KERB")); // active and in use
    // Entities and the active layer refer to a layer by name, so a rename has to rewrite those
    // references as well as the table entry.
    EXPECT_TRUE(doc.RenameLayer("KERB", "Edge"));
    EXPECT_EQ(line->layer, "Edge");
    EXPECT_EQ(doc.settings.activeLayer, "Edge");
    EXPECT_FALSE(doc.RenameLayer("0", "Zero"));

    doc.Tables().AddBlock("SYM", {0, 0, 0});
    AddLine(doc, {0, 0, 0}, {1, 1, 0}, &doc.Tables().FindBlock("SYM")->entities);
    doc.Tables().AddBlock("UNUSED", {0, 0, 0});
    InsertEntity* insert = AddInsert(doc, "sym", {5, 5, 0}, 0, 1);
    // The insert names the block "sym", yet it still counts as a use of SYM and blocks the
    // deletion. The rename that follows must find the same reference, or the insert would point at
    // nothing.
    EXPECT_FALSE(doc.DeleteBlock("SYM"));
    EXPECT_TRUE(doc.Tables().RenameBlock("SYM", "TREE"));
    EXPECT_EQ(insert->blockName, "TREE");

    doc.EnsureLayer("EMPTY");
    doc.Tables().ImageDefinitions().Ensure("photo");
    EXPECT_EQ(doc.Purge(), 3u); // block UNUSED, layer EMPTY, image definition photo
    EXPECT_NE(doc.FindBlock("tree"), nullptr);
    EXPECT_NE(doc.Layers().Find("Edge"), nullptr);
    EXPECT_NE(doc.Layers().Find("0"), nullptr);

    Layout& model = doc.Model();
    model.SetClipPlane("Clip1", {0, 0, 5}, {0, 0, 1});
    // The name matches the first plane apart from case, so this replaces it: one plane remains, at
    // height 7.
    model.SetClipPlane("CLIP1", {0, 0, 7}, {0, 0, -1});
    EXPECT_EQ(model.clipPlanes.size(), 1u);
    EXPECT_EQ(model.FindClipPlane("clip1")->point.z, 7);
    model.ClearClipPlanes();
    EXPECT_EQ(model.FindClipPlane("Clip1"), nullptr);

    EXPECT_FALSE(doc.Tables().DeleteTextStyle("standard"));
    EXPECT_EQ(doc.Tables().DimensionStyles().Item(0).textStyle, "STANDARD");
    for (int number : {0, 2, 102, 120}) EXPECT_NE(doc.Tables().FindLineType(number), nullptr) << number;
    EXPECT_EQ(doc.Tables().FindLineType(120)->name, "HIDDENX2");
    // Setting a number that is already in the table replaces the entry, so a drawing can redefine
    // a line type that a new document starts with.
    doc.Tables().SetLineType({120, "HIDDENX2", "Invisible System Line Style", {-0.5, -0.5}});
    EXPECT_EQ(doc.Tables().FindLineType(120)->pattern, (std::vector<double>{-0.5, -0.5}));
}

// Copying and moving between documents bring the same table entries; moving
// leaves the source's list empty. Two texts in a row on one layer with
// different styles both bring theirs (entries are looked up once per run of
// entities that use the same ones).
class BetweenDocuments : public ::testing::TestWithParam<bool> {};

TEST_P(BetweenDocuments, BringsTheTableEntriesTheEntitiesUse) {
    const bool move = GetParam();
    Document source;
    Layer& survey = source.EnsureLayer("SURVEY");
    survey.colour = 3;
    source.EnsureLayer("NEW").colour = 126;
    source.EnsureLayer("NEW").lineType = 140; // a line type only the layer uses
    source.Tables().SetLineType({130, "FENCE", "Fence", {1.0, -0.5}});
    source.Tables().SetLineType({140, "HEDGE", "Hedge", {2.0, -1.0}});
    source.Tables().TextStyles().Ensure("LABELS").font = "romans";
    source.Tables().TextStyles().Ensure("NOTES").font = "italic";
    // DOT is reached only through SYM, and the layer SYMBOLS only through DOT's line, so the copy
    // must follow references into nested blocks to bring them.
    Block& dotBlock = source.Tables().AddBlock("DOT", {0, 0, 0});
    auto dotLine = std::make_unique<LineEntity>();
    dotLine->layer = "SYMBOLS";
    source.Add(std::move(dotLine), &dotBlock.entities);
    Block& sym = source.Tables().AddBlock("SYM", {0, 0, 0});
    AddInsert(source, "DOT", {0, 0, 0}, 0, 1, &sym.entities);

    InsertEntity* insert = AddInsert(source, "SYM", {E, N, 0}, 0, 1);
    insert->layer = "SURVEY";
    for (const char* style : {"LABELS", "NOTES"}) {
        auto text = source.NewEntity<TextEntity>();
        text->styleName = style;
        text->layer = "SURVEY";
        source.Add(std::move(text));
    }
    auto hidden = source.NewEntity<PolylineEntity>();
    hidden->layer = "NEW";
    hidden->lineType = 130;
    hidden->vertices = {{{E, N, 0}, 0}, {{E + 1, N, 0}, 0}};
    source.Add(std::move(hidden));
    std::vector<const Entity*> originals;
    for (const auto& e : source.Model().entities) originals.push_back(e.get());

    Document target;
    // On a name clash the target wins: SURVEY stays at colour 5 and does not take the source's 3,
    // though the names differ in case.
    target.EnsureLayer("survey").colour = 5; // the target's own entry is kept
    AddLine(target, {0, 0, 0}, {1, 1, 0});
    // Both calls return the new entities in source order, here the insert, two texts and the
    // polyline, which is why index 3 is the polyline further down.
    std::vector<Entity*> copies =
        move ? target.MoveFrom(source, source.Model().entities) : target.CopyFrom(source, originals);
    ASSERT_EQ(copies.size(), 4u);
    EXPECT_EQ(copies[3]->Kind(), EntityKind::Polyline);

    EXPECT_EQ(target.Layers().Find("SURVEY")->colour, 5);
    EXPECT_EQ(target.Layers().Find("NEW")->colour, 126);
    EXPECT_EQ(target.Layers().Find("SYMBOLS")->colour, 7);
    EXPECT_EQ(target.Tables().TextStyles().Find("labels")->font, "romans");
    ASSERT_NE(target.Tables().TextStyles().Find("notes"), nullptr);
    ASSERT_NE(target.Tables().FindLineType(130), nullptr);
    EXPECT_EQ(target.Tables().FindLineType(130)->name, "FENCE");
    // Line type 140 is not used by an entity directly. It arrives because layer NEW was brought
    // along and itself refers to it.
    ASSERT_NE(target.Tables().FindLineType(140), nullptr);
    EXPECT_EQ(target.Tables().FindLineType(140)->name, "HEDGE");
    ASSERT_NE(target.FindBlock("SYM"), nullptr);
    ASSERT_NE(target.FindBlock("DOT"), nullptr);
    EXPECT_EQ(target.FindBlock("DOT")->entities.Count(), 1u);

    // Consistency: every entity's layer and block exists and handles are unique.
    std::set<Handle> handles;
    // The handle set is shared by the calls for the model and for the blocks, so a handle repeated
    // between a block and the model is caught too.
    auto check = [&](const EntityList& list) {
        for (const auto& e : list) {
            EXPECT_TRUE(handles.insert(e->GetHandle()).second);
            EXPECT_EQ(target.FindByHandle(e->GetHandle()), e.get());
            EXPECT_NE(target.Layers().Find(e->layer), nullptr) << e->layer;
            if (auto* ins = As<InsertEntity>(e.get())) {
                EXPECT_NE(target.FindBlock(ins->blockName), nullptr);
            }
        }
    };
    check(target.Model().entities);
    for (const auto& block : target.Tables().Blocks()) check(block->entities);
    EXPECT_EQ(source.Model().entities.Count(), move ? 0u : 4u);
    EXPECT_EQ(target.Model().entities.Count(), 5u);
    // The layout's index finds them (it was built once after the bulk append).
    const std::vector<Entity*> near = target.Candidates(Box::Of({E - 1, N - 1, -1}, {E + 2, N + 1, 1}));
    // The box covers the polyline from E to E + 1, so an index that missed the bulk append would
    // not return it.
    EXPECT_NE(std::find(near.begin(), near.end(), copies[3]), near.end());
    EXPECT_EQ(target.Extents().hi.x, E + 1);

    target.Undo(); // the copy is one step
    EXPECT_EQ(target.Model().entities.Count(), 1u);
}

INSTANTIATE_TEST_SUITE_P(CopyAndMove, BetweenDocuments, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Move" : "Copy"; });

// Deletions bunched in some blocks and scattered in others, not a regular
// stride: every position and index agrees with a plain walk of the survivors.
TEST(Order, PositionsAgreeWithAPlainWalkAfterIrregularDeletions) {
    Document doc;
    std::vector<Entity*> expected;
    for (int i = 0; i < 5000; ++i) expected.push_back(AddLine(doc, {double(i), 0, 0}, {double(i), 1, 0}));
    // A fixed seed gives the same deletions on every run, so a failure can be repeated. The
    // unsigned product wraps, which is well defined.
    unsigned state = 12345;
    const auto next = [&] { return state = state * 1103515245u + 12345u; };
    doc.UndoCommand("BEGIN");
    for (int i = 0; i < 1500; ++i) {
        // The low bits of such a generator repeat after a few steps, so they are shifted away
        // before the remainder is taken.
        const size_t at = (next() >> 8) % expected.size();
        // Runs are 1 to 3 long and are cut short at the end of the list: with the start on the
        // last entity the run is 1.
        const size_t run = std::min<size_t>(1 + (next() >> 8) % 3, expected.size() - at);
        for (size_t k = 0; k < run; ++k) doc.Delete(expected[at + k]);
        expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(at),
                       expected.begin() + static_cast<std::ptrdiff_t>(at + run));
        // A run removes at most 3, so the loop stops with 2597 to 2599 of the 5000 left and the
        // holes still just under half.
        if (expected.size() < 2600) break; // stay below the squeeze, so the holes are counted
    }
    doc.UndoCommand("END");
    const EntityList& list = doc.Model().entities;
    ASSERT_EQ(list.Count(), expected.size());
    // Both directions are checked at every position, since finding the entity at a position and
    // the position of an entity can go wrong separately.
    for (size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(list.Item(i), expected[i]) << i;
        ASSERT_EQ(list.IndexOf(expected[i]), i) << i;
    }
}

// A drawing merged in runs (a merge moves a few hundred entities at a time)
// moves the list's slots a logarithmic number of times, not once a run, so the
// merge's time grows as the drawing, not as its square; the entities keep the
// runs' order.
TEST(Order, AListFilledInManyRunsMovesItsSlotsSeldom) {
    Document target, source;
    target.Journal().SetRecording(false);
    constexpr int kRuns = 400, kRun = 256;
    const void* slots = nullptr;
    int moved = 0;
    for (int run = 0; run < kRuns; ++run) {
        std::vector<std::unique_ptr<Entity>> entities;
        for (int i = 0; i < kRun; ++i) {
            auto line = source.NewEntity<LineEntity>();
            line->start = {double(run), double(i), 0}, line->end = {double(run), double(i) + 1, 0};
            entities.push_back(std::move(line));
        }
        DocumentCopy(target, source).Move(std::move(entities));
        // The address of the first slot identifies the list's storage: it changes when the list is
        // moved to a larger block. The list is not empty here, so the first slot exists.
        const void* now = &*target.Model().entities.begin();
        // The first run always counts as a move, because the remembered address starts as null.
        moved += now != slots;
        slots = now;
    }
    const EntityList& list = target.Model().entities;
    ASSERT_EQ(list.Count(), size_t(kRuns * kRun));
    const auto* last = As<LineEntity>(list.Item(list.Count() - 1));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->start.x, kRuns - 1);
    EXPECT_EQ(last->start.y, kRun - 1);
    // For 400 runs the bit width is 9, so up to 18 moves are allowed. Doubling the storage from
    // 256 slots to 102400 takes 9, while growing by just what a run needs would come near 400.
    EXPECT_LE(moved, 2 * std::bit_width(unsigned(kRuns)))
        << "the slots moved at " << moved << " of " << kRuns << " runs";
}

TEST(Order, PositionsStayRightThroughDeletionsUndoAndDrawOrder) {
    Document doc;
    std::vector<Entity*> expected;
    for (int i = 0; i < 3000; ++i) expected.push_back(AddLine(doc, {double(i), 0, 0}, {double(i), 1, 0}));
    const std::vector<Entity*> original = expected;
    auto check = [&](const char* stage) {
        const EntityList& list = doc.Model().entities;
        ASSERT_EQ(list.Count(), expected.size()) << stage;
        // A step of 7 samples about one position in seven, and as it shares no factor with the
        // step of 3 used for deleting, the samples do not keep to one place in that pattern.
        for (size_t i = 0; i < expected.size(); i += 7) {
            ASSERT_EQ(list.Item(i), expected[i]) << stage << " " << i;
            ASSERT_EQ(list.IndexOf(expected[i]), i) << stage << " " << i;
        }
    };
    // Grouping makes the 1000 deletions one step, so the single Undo and Redo below cover them
    // together.
    doc.UndoCommand("BEGIN");
    for (size_t i = 0; i < original.size(); i += 3) doc.Delete(original[i]);
    doc.UndoCommand("END");
    // Handles are read here from entities already deleted. That works because the journal keeps
    // them for undo, and it would not with recording off.
    std::erase_if(expected, [&](Entity* e) { return doc.FindByHandle(e->GetHandle()) == nullptr; });
    check("after deleting every third");
    // Undo puts back the same objects at their old places, not copies at the end, so the original
    // pointers and order serve unchanged as the expected list.
    doc.Undo();
    expected = original;
    check("deletions undone in place");
    doc.Redo();
    std::erase_if(expected, [&](Entity* e) { return doc.FindByHandle(e->GetHandle()) == nullptr; });
    check("deletions redone");

    // Taken from the middle of the 2000 survivors, so that the moves to the back, index 0, and
    // then to the front, the last index, shift positions on both sides of it.
    Entity* middle = expected[1500];
    doc.SendToBack(*middle);
    expected.erase(expected.begin() + 1500);
    expected.insert(expected.begin(), middle);
    check("sent to back");
    doc.BringToFront(*middle);
    expected.erase(expected.begin());
    expected.push_back(middle);
    check("brought to front");
    size_t seen = 0;
    // A plain walk can meet empty slots left by deletions and reordering, so entities are counted
    // by testing each slot, and the sum must still match.
    for (const auto& e : doc.Model().entities) seen += e ? 1 : 0;
    EXPECT_EQ(seen, expected.size());
}
