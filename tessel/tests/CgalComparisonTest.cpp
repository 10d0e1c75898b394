// The triangulation against an independent one: away from ties (co-circular
// points) it must be exactly CGAL's Delaunay triangulation of the same data and
// frame points.
#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>
#include <gtest/gtest.h>

#include "SurfaceSets.h"
#include "TesselFixtures.h"
#include "tessel/CTesselCtrl.h"

using namespace TESSELLib;
using namespace tessel_test;

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using VertexBase = CGAL::Triangulation_vertex_base_with_info_2<int32_t, Kernel>;
using Delaunay = CGAL::Delaunay_triangulation_2<Kernel, CGAL::Triangulation_data_structure_2<VertexBase>>;

// Gives each CGAL vertex the number our own records use for the same point, so that the two
// results can be compared as plain triples of numbers. Returns them in one canonical order:
// numbers ascending within a triangle, triangles ascending in the list.
std::vector<std::array<int32_t, 3>> CgalTriangles(const SurfaceModel& m) {
    std::vector<std::pair<Kernel::Point_2, int32_t>> input;
    // Flagged points stay out of the input, but i still counts them, so a later point keeps its
    // record position plus one as its number.
    for (size_t i = 0; i < m.points.size(); ++i)
        if (!m.points[i].Has(kExcl) && !m.points[i].Has(kFag))
            input.push_back({{m.points[i].x, m.points[i].y}, int32_t(i + 1)});
    // Frame points are numbered downwards: frame[0] is kFirstFramePent and frame[2] is
    // kFirstFramePent - 2.
    for (size_t i = 0; i < m.frame.size(); ++i)
        input.push_back({{m.frame[i].x, m.frame[i].y}, int32_t(kFirstFramePent - i)});
    Delaunay dt(input.begin(), input.end());
    std::vector<std::array<int32_t, 3>> out;
    // The finite faces leave out those joined to CGAL's infinite vertex, which have no third point
    // to name.
    for (auto f = dt.finite_faces_begin(); f != dt.finite_faces_end(); ++f) {
        std::array<int32_t, 3> v{f->vertex(0)->info(), f->vertex(1)->info(), f->vertex(2)->info()};
        // Sorting removes the starting corner and the direction of turn: 7, 3, 5 and 5, 7, 3 both
        // become 3, 5, 7.
        std::sort(v.begin(), v.end());
        out.push_back(v);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// True when the triangle has an edge whose two facing angles are within the tie
// tolerance of a co-circular four.
bool HasTieEdge(const SurfaceModel& m, const std::array<int32_t, 3>& sorted) {
    // The caller has only the sorted numbers, while EdgeMargin needs the triangle's position in
    // the model, so the position is searched for again.
    for (size_t t = 0; t < m.triangles.size(); ++t) {
        std::array<int32_t, 3> v{m.triangles[t].pent1, m.triangles[t].pent2, m.triangles[t].pent3};
        std::sort(v.begin(), v.end());
        if (v != sorted) continue;
        for (int i = 0; i < 3; ++i)
            if (std::fabs(EdgeMargin(m, t, i)) < 1e-6) return true;
    }
    // Also reached when no triangle has these corners; the caller then counts the triangle as a
    // real difference.
    return false;
}

class CgalComparison : public TesselTest {};

TEST_F(CgalComparison, SameTrianglesAsCgalAwayFromTies) {
    CTesselCtrl control;
    for (SetShape shape : {SetShape::Uniform, SetShape::Clustered, SetShape::Corridor, SetShape::Parabola,
                           SetShape::NearCollinearRows, SetShape::Grid}) {
        SCOPED_TRACE(ShapeName(shape));
        WriteBytes(PathOf("S.SRT"), DumpOf(MakeSet(shape, 3000)));
        Variant mode(int32_t{2});
        ASSERT_EQ(control.BatchTriangulate(PathOf("S.SRT"), mode), 1);
        SurfaceModel m = SurfaceModel::Load(PathOf("S"));
        auto ours = SortedTriangles(m);
        auto theirs = CgalTriangles(m);
        // Holds for the grid too: n points with h of them on the hull give 2n - 2 - h triangles
        // whichever way ties are cut.
        EXPECT_EQ(ours.size(), theirs.size());
        std::vector<std::array<int32_t, 3>> onlyOurs;
        // set_difference needs both lists sorted alike, which SortedTriangles and CgalTriangles
        // provide.
        std::set_difference(ours.begin(), ours.end(), theirs.begin(), theirs.end(),
                            std::back_inserter(onlyOurs));
        size_t untied = 0;
        for (const auto& t : onlyOurs) untied += !HasTieEdge(m, t);
        EXPECT_EQ(untied, 0u) << onlyOurs.size() << " triangles differ from CGAL's";
        // The four corners of a square grid cell lie on one circle, so either diagonal is Delaunay
        // and only there may the triangles differ.
        if (shape != SetShape::Grid) {
            EXPECT_TRUE(onlyOurs.empty()) << onlyOurs.size() << " differ";
        }
    }
}

} // namespace
