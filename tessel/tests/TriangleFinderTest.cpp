// Finding the triangles of many points by walks over the stored triangulation.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>

#include "QueryFixture.h"
#include "tessel/ModelFileSet.h"
#include "tessel/ModelFiles.h"
#include "tessel/ModelState.h"
#include "tessel/TriangleFinder.h"

using namespace TESSELLib;

namespace {

class TriangleFinderTest : public tessel_test::QueryTest {
protected:
    // Whether (x, y) lies in triangle `mut` of the open model or on its edges.
    static bool Holds(const ModelState& m, int32_t mut, double x, double y) {
        TriangleRecord t;
        PointRecord v[3];
        if (!PeekTriangle(m, mut, t) || !PeekPoint(m, t.pent1, v[0]) || !PeekPoint(m, t.pent2, v[1]) ||
            !PeekPoint(m, t.pent3, v[2]))
            return false;
        for (int i = 0; i < 3; ++i) {
            const PointRecord &a = v[(i + 1) % 3], &b = v[(i + 2) % 3];
            const double inside = (b.x - a.x) * (v[i].y - a.y) - (b.y - a.y) * (v[i].x - a.x);
            const double point = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
            if (inside * point < -1e-12) return false;
        }
        return true;
    }
};

// Points inside, on edges and on vertices are found from the grid or from any
// triangle; points off the triangulation give 0. Many points at once give the same
// answers in any order of finding.
TEST_F(TriangleFinderTest, FindsTheTriangleHoldingEachPoint) {
    const std::string model =
        Write("GRID", tessel_test::GridModel(30, 20, 100.0, 200.0, 2.0, [](double x, double) { return x; }));
    ModelState& m = Model();
    ASSERT_TRUE(OpenModel(m, ModelFileSet(model)));
    const TriangleFinder finder(m);
    struct Case {
        double x, y;
        bool found;
    };
    const Case cases[] = {
        {100.5, 200.2, true}, {157.9, 237.9, true},  {130.0, 220.0, true}, // inside, at a vertex
        {131.0, 221.0, true}, {131.0, 220.0, true},                        // on a diagonal, an edge
        {100.0, 200.0, true}, {158.0, 238.0, true},                        // the corners
        {99.0, 210.0, false}, {130.0, 239.0, false}, {-1e6, 0.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.y);
        for (int32_t near : {0, 1, m.ntri / 2, m.ntri}) {
            const int32_t mut = finder.Find(c.x, c.y, near);
            EXPECT_EQ(mut > 0, c.found) << "from " << near;
            if (mut > 0) {
                EXPECT_TRUE(Holds(m, mut, c.x, c.y)) << "triangle " << mut << " from " << near;
            }
        }
    }
    std::mt19937 random(5);
    std::uniform_real_distribution<double> x(100.0, 158.0), y(200.0, 238.0);
    std::vector<TriangleFinder::Plan> points(20000);
    for (auto& p : points) p = {x(random), y(random)};
    const std::vector<int32_t> found = finder.FindAll(points);
    ASSERT_EQ(found.size(), points.size());
    for (size_t i = 0; i < points.size(); ++i)
        ASSERT_TRUE(found[i] > 0 && Holds(m, found[i], points[i].x, points[i].y)) << i;
    CloseModelFiles(m);
}

// Where a helper thread cannot be started (the address space is used up), the
// points are still all found, on the threads that did start: no abort.
TEST_F(TriangleFinderTest, FindsAllWhereAHelperCannotStartForWantOfAddressSpace) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers reserve the address space this test limits";
#else
    const std::string model =
        Write("GRID", tessel_test::GridModel(30, 20, 100.0, 200.0, 2.0, [](double x, double) { return x; }));
    ModelState& m = Model();
    ASSERT_TRUE(OpenModel(m, ModelFileSet(model)));
    const TriangleFinder finder(m);
    std::mt19937 random(9);
    std::uniform_real_distribution<double> x(100.0, 158.0), y(200.0, 238.0);
    std::vector<TriangleFinder::Plan> points(5 * 4096);
    for (auto& p : points) p = {x(random), y(random)};
    // The search runs in a child whose address space is limited after the fork.
    // (Stacks cached from threads this process ran before may be taken instead, and
    // the limit then not met: the test can pass without reaching it, never fail.)
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Room for about one thread's stack: the first helper starts, the next cannot.
        rlimit stack{};
        getrlimit(RLIMIT_STACK, &stack);
        if (!tessel_test::LimitAddressSpaceTo(std::min<rlim_t>(stack.rlim_cur, rlim_t{64} << 20) +
                                              (rlim_t{2} << 20)))
            _exit(3);
        std::vector<int32_t> found;
        try {
            found = finder.FindAll(points);
        } catch (...) {
            _exit(2);
        }
        for (size_t i = 0; i < points.size(); ++i)
            if (found[i] <= 0 || !Holds(m, found[i], points[i].x, points[i].y)) _exit(1);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    if (WIFEXITED(status)) {
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    CloseModelFiles(m);
#endif
}

} // namespace
