// The generated sites the walks run on (testsupport/GeneratedSite.h) each have
// the property their kind stands for, checked against the truth the generator
// hands out and, for the breaklines, against CGAL's Delaunay triangulation of
// the points (an independent checker): a generator that lost a kind's property
// would leave the walks passing on a site that no longer tests it.
#include "testsupport/GeneratedSite.h"

#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

using vn::test::GeneratedSite;
using vn::test::SiteKind;
using vn::test::TruePoint;

using SiteKernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using SiteVertexBase = CGAL::Triangulation_vertex_base_with_info_2<int, SiteKernel>;
using SiteDelaunay =
    CGAL::Delaunay_triangulation_2<SiteKernel, CGAL::Triangulation_data_structure_2<SiteVertexBase>>;

// The seeds the walks run with: the tests' and a few of scripts/walks'.
constexpr std::uint32_t kSiteSeeds[] = {1, 2, 7};

std::vector<TruePoint> EverySitePoint(const vn::test::SiteSurvey& survey) {
    std::vector<TruePoint> points = survey.stations;
    points.insert(points.end(), survey.shots.begin(), survey.shots.end());
    return points;
}

TEST(GeneratedSites, TheFarSiteLiesFarOutWithEveryLevelBelowZero) {
    for (std::uint32_t seed : kSiteSeeds) {
        const GeneratedSite site = vn::test::GenerateSite(SiteKind::FarBelowZero, seed);
        for (const TruePoint& p : EverySitePoint(site.survey)) {
            EXPECT_LT(p.z, 0.0) << p.id << " seed " << seed;
            EXPECT_NEAR(p.e, 500000, 1000) << p.id;
            EXPECT_NEAR(p.n, 6000000, 1000) << p.id;
        }
    }
}

// The other survey names its stations as the first does, each at another place.
TEST(GeneratedSites, TheSharedNamesSitesStationsShareTheirNamesAtOtherPlaces) {
    for (std::uint32_t seed : kSiteSeeds) {
        const GeneratedSite site = vn::test::GenerateSite(SiteKind::SharedNames, seed);
        std::map<std::string, const TruePoint*> first;
        for (const TruePoint& s : site.survey.stations) first[s.id] = &s;
        int shared = 0;
        for (const TruePoint& s : site.other.stations) {
            const auto same = first.find(s.id);
            if (same == first.end()) continue;
            ++shared;
            EXPECT_GT(std::hypot(s.e - same->second->e, s.n - same->second->n), 50.0)
                << s.id << " stands where the first survey's does, seed " << seed;
        }
        EXPECT_GE(shared, 2) << "seed " << seed;
        EXPECT_FALSE(site.other.rawFile.empty());
    }
}

// Every breakline string runs, somewhere, along a segment that is no edge of
// the Delaunay triangulation of the site's points: a model that ignored the
// breaklines would differ from one that kept them.
TEST(GeneratedSites, TheBreaklineSitesStringsAreNotDelaunayEdges) {
    for (std::uint32_t seed : kSiteSeeds) {
        const GeneratedSite site = vn::test::GenerateSite(SiteKind::Breaklines, seed);
        const std::vector<TruePoint> points = EverySitePoint(site.survey);
        std::vector<std::pair<SiteKernel::Point_2, int>> placed;
        for (int i = 0; i < static_cast<int>(points.size()); ++i)
            placed.push_back(
                {{points[static_cast<std::size_t>(i)].e, points[static_cast<std::size_t>(i)].n}, i});
        const SiteDelaunay delaunay(placed.begin(), placed.end());
        std::map<std::pair<int, int>, bool> edges;
        for (auto e = delaunay.finite_edges_begin(); e != delaunay.finite_edges_end(); ++e) {
            const int a = e->first->vertex(SiteDelaunay::cw(e->second))->info(),
                      b = e->first->vertex(SiteDelaunay::ccw(e->second))->info();
            edges[{std::min(a, b), std::max(a, b)}] = true;
        }
        ASSERT_FALSE(site.breaklines.empty());
        for (const std::string& code : site.breaklines) {
            std::vector<int> string;
            for (int i = 0; i < static_cast<int>(points.size()); ++i)
                if (points[static_cast<std::size_t>(i)].code == code) string.push_back(i);
            ASSERT_GE(string.size(), 2u) << code;
            int notEdges = 0;
            for (std::size_t i = 0; i + 1 < string.size(); ++i)
                notEdges +=
                    !edges.count({std::min(string[i], string[i + 1]), std::max(string[i], string[i + 1])});
            EXPECT_GT(notEdges, 0) << code << " runs along Delaunay edges only, seed " << seed;
        }
    }
}

} // namespace
