#include "SurveyCoordinates.h"
#include "platform/cadengine/Document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace cadengine;
using namespace cadengine::testing;

namespace {

// Crossing selection through the index must equal a plain walk over every entity.
std::vector<Handle> BruteCrossing(const Document& doc, const Box& window) {
    std::vector<Handle> found;
    for (const auto& e : doc.Model().entities)
        if (window.ContainsPlan(e->Bounds(&doc)) || e->TouchesBox(window, &doc))
            found.push_back(e->GetHandle());
    return found;
}

std::vector<Handle> IndexedCrossing(Document& doc, const Box& window) {
    SelectionSet& set = doc.SelectionSets().Add("CHECK");
    set.Clear();
    set.Select("C", window.lo, window.hi);
    std::vector<Handle> found;
    for (size_t i = 0; i < set.Count(); ++i) found.push_back(set.ItemHandle(i));
    return found;
}

// Crossing windows over the square 0..1000 and around it, small and large.
void ExpectIndexAgreesWithAWalk(Document& doc, const char* stage) {
    std::mt19937 windows(11);
    std::uniform_real_distribution<double> across(0, 1000);
    for (int k = 0; k < 40; ++k) {
        const Point3 corner = At(across(windows) * 1.4 - 200, across(windows) * 1.4 - 200);
        const double size = k % 4 == 0 ? 600 : 30;
        const Box window = Box::Of(corner, corner + Point3{size, size, 0});
        ASSERT_EQ(IndexedCrossing(doc, window), BruteCrossing(doc, window)) << stage << " window " << k;
    }
}

std::vector<Entity*> AddScatteredLines(Document& doc, int count, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> across(0, 1000), step(-5, 5), coin(0, 1);
    std::vector<Entity*> entities;
    for (int i = 0; i < count; ++i) {
        auto line = std::make_unique<LineEntity>();
        line->start = At(across(rng), across(rng));
        // Mostly short lines, a few crossing much of the drawing (too large for the grid).
        const double reach = coin(rng) < 0.02 ? 400 : 1;
        line->end = line->start + Point3{step(rng) * reach, step(rng) * reach, 0};
        entities.push_back(doc.Add(std::move(line)));
    }
    return entities;
}

} // namespace

// A file read defers the grid and builds it once at the end: the index answers
// the same while deferred (every entity a candidate), once built, and as the
// drawing changes after.
TEST(SpatialIndex, ADeferredGridAgreesWithAPlainWalkBeforeAndAfterItIsBuilt) {
    Document doc;
    doc.Model().index->Defer(true);
    std::vector<Entity*> entities = AddScatteredLines(doc, 3000, 7);
    EXPECT_EQ(doc.Model().index->CellSize(), 0.0);
    ExpectIndexAgreesWithAWalk(doc, "deferred");
    for (size_t i = 0; i < entities.size(); i += 5) doc.Move(*entities[i], {700, -650, 0});
    for (size_t i = 1; i < entities.size(); i += 7) doc.Delete(entities[i]);
    ExpectIndexAgreesWithAWalk(doc, "deferred, after moves and deletions");
    doc.Model().index->Defer(false);
    EXPECT_GT(doc.Model().index->CellSize(), 0.0);
    ExpectIndexAgreesWithAWalk(doc, "built");
    AddScatteredLines(doc, 3000, 8); // grows past the next regrid
    ExpectIndexAgreesWithAWalk(doc, "grown after building");
}

TEST(SpatialIndex, AgreesWithAPlainWalkThroughGrowthMovesAndDeletions) {
    Document doc;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> across(0, 1000), step(-5, 5), coin(0, 1);
    std::vector<Entity*> entities;
    for (int i = 0; i < 3000; ++i) {
        auto line = std::make_unique<LineEntity>();
        line->start = At(across(rng), across(rng));
        // Mostly short lines, a few crossing much of the drawing (too large for the grid).
        const double reach = coin(rng) < 0.02 ? 400 : 1;
        line->end = line->start + Point3{step(rng) * reach, step(rng) * reach, 0};
        entities.push_back(doc.Add(std::move(line)));
    }
    auto compare = [&](const char* stage) {
        std::mt19937 windows(11);
        for (int k = 0; k < 40; ++k) {
            const Point3 corner = At(across(windows) * 1.4 - 200, across(windows) * 1.4 - 200);
            const double size = k % 4 == 0 ? 600 : 30;
            const Box window = Box::Of(corner, corner + Point3{size, size, 0});
            ASSERT_EQ(IndexedCrossing(doc, window), BruteCrossing(doc, window)) << stage << " window " << k;
        }
    };
    compare("after building");

    for (size_t i = 0; i < entities.size(); i += 5)
        doc.Move(*entities[i], {700, -650, 0}); // partly off the grid
    for (size_t i = 1; i < entities.size(); i += 7) doc.Delete(entities[i]);
    compare("after moves and deletions");

    const Point3 probe = As<LineEntity>(entities[2])->start;
    Entity* nearest = nullptr;
    double best = Box::kInf;
    for (const auto& e : doc.Model().entities) {
        const double d = e->DistanceTo(probe, &doc);
        if (d < best || (d == best && e->GetHandle() > nearest->GetHandle())) best = d, nearest = e.get();
    }
    EXPECT_EQ(doc.EntityAt(probe, 0.01), nearest);
}
