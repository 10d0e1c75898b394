#include "platform/cadengine/Document.h"

#include <gtest/gtest.h>

using namespace cadengine;

namespace {

// Every property a polyline carries, as one comparable record.
struct PolylineState {
    std::string tag, layer;
    int colour, lineType, lineWeight, plotState, flags, fillStyle;
    double lineTypeScale, hatchScale;
    bool visible;
    std::string hatchName, xdata;
    std::vector<double> coordinates;

    explicit PolylineState(const PolylineEntity& p)
        : tag(p.tag), layer(p.layer), colour(p.colour), lineType(p.lineType), lineWeight(p.lineWeight),
          plotState(p.plotState), flags(p.flags), fillStyle(p.fillStyle), lineTypeScale(p.lineTypeScale),
          hatchScale(p.hatchScale), visible(p.visible), hatchName(p.hatchName) {
        for (const auto& x : p.XData())
            xdata += x.name + "/" + std::to_string(x.typeCode) + "/" + x.value + ";";
        for (const auto& v : p.vertices)
            coordinates.insert(coordinates.end(), {v.point.x, v.point.y, v.point.z, v.bulge});
    }
    bool operator==(const PolylineState&) const = default;
};

struct UndoFixture : ::testing::Test {
    Document doc;
    PolylineEntity* Polyline(double y) {
        auto e = doc.NewEntity<PolylineEntity>();
        e->vertices = {
            {{500000, 6000000 + y, 0}, 0}, {{500010, 6000000 + y, 5}, 0.5}, {{500020, 6000000 + y, 0}, 0}};
        e->tag = "PRIMARY";
        e->SetXDataInteger("OLDCOL", 3);
        return doc.Add(std::move(e));
    }
};

} // namespace

TEST_F(UndoFixture, UndoOfAGroupOfMixedEditsRestoresEveryPropertyAndRedoReappliesIt) {
    PolylineEntity* edited = Polyline(0);
    PolylineEntity* moved = Polyline(10);
    PolylineEntity* deleted = Polyline(20);
    PolylineEntity* last = Polyline(30);
    const PolylineState editedBefore(*edited), movedBefore(*moved);
    const Handle deletedHandle = deleted->GetHandle();
    const Box extentsBefore = doc.Extents();

    doc.UndoCommand("BEGIN");
    doc.EditAs<PolylineEntity>(*edited, [](PolylineEntity& p) {
        p.tag = "MINOR";
        p.layer = "CONTOURS";
        p.colour = 12;
        p.lineType = 102;
        p.lineTypeScale = 2.5;
        p.lineWeight = 30;
        p.visible = false;
        p.plotState = 2;
        p.flags = kPolylineClosed | kPolylineContinuousPattern;
        p.fillStyle = 12;
        p.hatchName = "ANSI31";
        p.hatchScale = 4;
        p.SetXDataInteger("OLDCOL", 9);
        p.SetXData("POLYHANDLE", kXDataHandle, "2F");
        p.vertices.pop_back();
        p.vertices[0].bulge = -0.25;
    });
    doc.Move(*moved, {100, 100, 1});
    doc.Delete(deleted);
    LineEntity* added = doc.Add(doc.NewEntity<LineEntity>());
    const Handle addedHandle = added->GetHandle();
    doc.UndoCommand("END");
    const PolylineState editedAfter(*edited), movedAfter(*moved);

    EXPECT_EQ(doc.Undo(), 1u);
    EXPECT_TRUE(PolylineState(*edited) == editedBefore);
    EXPECT_TRUE(PolylineState(*moved) == movedBefore);
    EXPECT_EQ(doc.FindByHandle(addedHandle), nullptr);
    Entity* restored = doc.FindByHandle(deletedHandle);
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(doc.Model().entities.IndexOf(restored), 2u); // back in its place in the order
    EXPECT_EQ(doc.Model().entities.Item(3), last);
    EXPECT_EQ(doc.Extents().hi.x, extentsBefore.hi.x);
    EXPECT_EQ(doc.EntityAt({500005, 6000010, 0}, 0.5), moved); // re-indexed where it was

    EXPECT_EQ(doc.Redo(), 1u);
    EXPECT_TRUE(PolylineState(*edited) == editedAfter);
    EXPECT_TRUE(PolylineState(*moved) == movedAfter);
    EXPECT_EQ(doc.FindByHandle(deletedHandle), nullptr);
    EXPECT_NE(doc.FindByHandle(addedHandle), nullptr);
    EXPECT_EQ(doc.Redo(), 0u);
}

TEST_F(UndoFixture, StepsCountSingleChangesAndGroupsAndANewChangeDropsRedo) {
    PolylineEntity* p = Polyline(0);               // step 1
    doc.Edit(*p, [](Entity& e) { e.colour = 1; }); // step 2
    doc.UndoCommand("BEGIN");
    doc.Edit(*p, [](Entity& e) { e.colour = 2; });
    doc.Edit(*p, [](Entity& e) { e.colour = 3; });
    doc.UndoCommand("END"); // step 3
    EXPECT_EQ(doc.Journal().UndoCount(), 3u);

    EXPECT_EQ(doc.Undo(2), 2u);
    EXPECT_EQ(p->colour, kColourByLayer);
    EXPECT_EQ(doc.Redo(1), 1u);
    EXPECT_EQ(p->colour, 1);
    doc.Edit(*p, [](Entity& e) { e.colour = 4; });
    EXPECT_EQ(doc.Redo(5), 0u);
    EXPECT_EQ(doc.Undo(10), 3u);
    EXPECT_EQ(doc.FindByHandle(p->GetHandle()), nullptr);

    doc.Redo(1);
    doc.ClearUndo();
    EXPECT_EQ(doc.Undo(), 0u);
    EXPECT_EQ(doc.Journal().RedoCount(), 0u);
}

TEST_F(UndoFixture, UndoClosesAGroupLeftOpen) {
    PolylineEntity* p = Polyline(0);
    doc.UndoCommand("BEGIN");
    doc.Edit(*p, [](Entity& e) { e.colour = 5; });
    EXPECT_TRUE(doc.Journal().GroupOpen());
    EXPECT_EQ(doc.Undo(), 1u);
    EXPECT_EQ(p->colour, kColourByLayer);
    EXPECT_FALSE(doc.Journal().GroupOpen());
}

// Layers are table content, outside the journal: an entity that undo brings back
// brings its layer back when a purge removed it meanwhile.
TEST_F(UndoFixture, UndoBringsBackTheLayerAPurgeRemoved) {
    PolylineEntity* first = Polyline(0);
    PolylineEntity* second = Polyline(10);
    doc.EditAs<PolylineEntity>(*first, [](PolylineEntity& p) { p.layer = "TREES"; });
    doc.EditAs<PolylineEntity>(*second, [](PolylineEntity& p) { p.layer = "HEDGES"; });
    const Handle handle = first->GetHandle();
    doc.Delete(first);
    doc.EditAs<PolylineEntity>(*second, [](PolylineEntity& p) { p.layer = "0"; });
    doc.Purge();
    ASSERT_EQ(doc.Layers().Find("TREES"), nullptr);
    ASSERT_EQ(doc.Layers().Find("HEDGES"), nullptr);

    EXPECT_EQ(doc.Undo(2), 2u);
    ASSERT_NE(doc.FindByHandle(handle), nullptr);
    EXPECT_EQ(doc.FindByHandle(handle)->layer, "TREES");
    EXPECT_NE(doc.Layers().Find("TREES"), nullptr);
    EXPECT_EQ(second->layer, "HEDGES");
    EXPECT_NE(doc.Layers().Find("HEDGES"), nullptr);
}

namespace {

// The handle counter goes back to an earlier value only when no entity holds
// a handle issued since: whichever handle of that range is held (the first,
// one inside, the last), it stays, and the next entity gets a handle of its own.
TEST(HandleRewindTest, AHandleHeldAnywhereInTheRangeKeepsTheCounter) {
    for (const Handle held : {Handle{0}, Handle{1}, Handle{2}}) {
        SCOPED_TRACE("the handle " + std::to_string(held) + " of three issued since");
        Document doc;
        const Handle earlier = doc.HandleSeed();
        doc.SetHandleSeed(earlier + 3); // three handles issued since
        doc.AddWithHandle(std::make_unique<PointEntity>(), earlier + held, doc.Model().entities);
        const Handle seed = doc.HandleSeed();
        doc.RewindHandleSeed(earlier);
        EXPECT_EQ(doc.HandleSeed(), seed);
        const Entity* next = doc.Add(std::make_unique<PointEntity>());
        EXPECT_NE(next->GetHandle(), earlier + held) << "a handle names two entities";
    }
    Document doc; // none held: the counter goes back
    const Handle earlier = doc.HandleSeed();
    doc.SetHandleSeed(earlier + 3);
    doc.RewindHandleSeed(earlier);
    EXPECT_EQ(doc.HandleSeed(), earlier);
}

} // namespace

// An undo that puts back many entities deleted here and there (an erase of
// survey points with what was drawn from them, the drawing redrawn at the
// end) puts each back in its place in the order, the list moved once; the
// redo takes them out again and puts back what was drawn.
TEST_F(UndoFixture, UndoOfDeletionsAllOverTheListPutsEachBackInItsPlace) {
    std::vector<Handle> order;
    for (int i = 0; i < 300; ++i) order.push_back(Polyline(i)->GetHandle());
    auto handles = [&] {
        std::vector<Handle> now;
        for (size_t i = 0; i < doc.Model().entities.Count(); ++i)
            now.push_back(doc.Model().entities.Item(i)->GetHandle());
        return now;
    };
    doc.UndoCommand("BEGIN");
    for (int i : {7, 250, 8, 0, 299, 120, 121, 119, 6})
        doc.Delete(doc.FindByHandle(order[static_cast<size_t>(i)]));
    Polyline(1000); // drawn again, at the end
    doc.Delete(doc.FindByHandle(order[40]));
    doc.UndoCommand("END");
    const std::vector<Handle> after = handles();
    ASSERT_EQ(after.size(), 300u - 10 + 1);
    doc.Undo(1);
    EXPECT_EQ(handles(), order);
    for (Handle h : order) EXPECT_EQ(doc.FindByHandle(h)->GetHandle(), h);
    EXPECT_EQ(doc.Model().entities.IndexOf(doc.FindByHandle(order[250])), 250u);
    doc.Redo(1);
    EXPECT_EQ(handles(), after);
    doc.Undo(1);
    EXPECT_EQ(handles(), order);
}
