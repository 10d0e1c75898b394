// The sparse normal equations against a dense Eigen solution of the same matrix: a
// grid of points large enough to be dissected, with a separate part and a lone point.
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <Eigen/SparseCholesky>
#include <random>

#include "netadj/ParallelWork.h"
#include "netadj/SparseNormals.h"

namespace Netadj {
namespace {

// A side x side grid whose points are coupled with their eight neighbours.
std::vector<std::vector<int>> Grid(int side) {
    std::vector<std::vector<int>> coupled(side * side);
    for (int r = 0; r < side; ++r) {
        for (int c = 0; c < side; ++c) {
            // The offsets include 0, 0, so a point is also listed as coupled with itself. An inner
            // point gets 9 entries and a corner 4, and each coupling is listed from both of its
            // ends.
            for (int dr = -1; dr <= 1; ++dr) {
                for (int dc = -1; dc <= 1; ++dc) {
                    const int rr = r + dr, cc = c + dc;
                    if (rr >= 0 && cc >= 0 && rr < side && cc < side)
                        coupled[r * side + c].push_back(rr * side + cc);
                }
            }
        }
    }
    return coupled;
}

// A 12 x 12 grid, a separate chain of 20 points, and one point coupled with nothing
// but itself.
std::vector<std::vector<int>> TestGraph() {
    const int side = 12, chain = 20;
    std::vector<std::vector<int>> coupled = Grid(side);
    // 144 grid points, then the chain as 144 to 163 and the lone point as 164. The chain's ends
    // link only within the chain, which keeps it a part of its own.
    coupled.resize(side * side + chain + 1);
    for (int i = 0; i < chain; ++i) {
        const int p = side * side + i;
        coupled[p].push_back(p);
        if (i > 0) coupled[p].push_back(p - 1);
        if (i + 1 < chain) coupled[p].push_back(p + 1);
    }
    coupled.back().push_back(static_cast<int>(coupled.size()) - 1);
    return coupled;
}

TEST(NetadjNestedDissection, OrdersEveryNodeOnce) {
    const auto graph = TestGraph();
    std::vector<int> order = NestedDissectionOrder(graph);
    ASSERT_EQ(order.size(), graph.size());
    // Sorted, a complete order reads 0, 1, 2 and so on. As the size is already checked, a node
    // given twice would leave another one out and show up here.
    std::sort(order.begin(), order.end());
    for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], static_cast<int>(i));
}

// Builds one matrix twice, dense and sparse, and compares the results. Row u, one past the
// unknowns, holds the right-hand terms and a corner value, so the factorisation reduces them
// together with the matrix. Factorise has to come before Solve and Invert, which work from its
// result.
TEST(NetadjSparseNormals, SolutionAndInverseBlocksMatchADenseSolution) {
    const auto graph = TestGraph();
    for (int k : {1, 2}) {
        const int u = k * static_cast<int>(graph.size());
        SparseNormals normals(k, graph);
        // A random matrix on the graph's couplings made diagonally dominant, and terms.
        std::mt19937 random(7);
        std::uniform_real_distribution<double> value(-1.0, 1.0);
        Eigen::MatrixXd n = Eigen::MatrixXd::Zero(u + 1, u + 1);
        for (size_t p = 0; p < graph.size(); ++p) {
            for (int q : graph[p]) {
                // Each coupling is listed from both ends. Taking it only from the lower-numbered
                // point draws its values once.
                if (q < static_cast<int>(p)) continue;
                for (int a = 0; a < k; ++a) {
                    for (int b = 0; b < k; ++b) {
                        const int r = q * k + b, c = static_cast<int>(p) * k + a;
                        // Inside a point's own block both halves come by. For k = 2, a = 0 and b =
                        // 1 give the entry below the diagonal; a = 1 and b = 0 would draw a second
                        // value over it.
                        if (r < c) continue;
                        // A row has at most 9 * 2 - 1 = 17 other entries, each no larger than 1 in
                        // size, so 20 on the diagonal keeps the matrix positive definite.
                        const double v = r == c ? 20.0 : value(random);
                        n(r, c) = n(c, r) = v;
                    }
                }
            }
        }
        for (int i = 0; i < u; ++i) n(u, i) = n(i, u) = value(random);
        // The corner has to exceed the product of the terms and the solution, or the square
        // checked against root below would be negative.
        n(u, u) = 50.0;
        normals.Clear();
        for (int r = 0; r <= u; ++r) {
            for (int c = 0; c <= r; ++c) {
                // Zeros are left out because Add refuses a place where the points are not coupled.
                // The assertion thus shows that every coupling and the row of terms have a place.
                if (n(r, c) != 0) {
                    ASSERT_TRUE(normals.Add(r, c, n(r, c))) << r << "," << c;
                }
            }
        }
        EXPECT_FALSE(normals.Add(k * 3, k * 100, 1.0)) << "points 3 and 100 are not coupled";

        ASSERT_EQ(normals.Factorise(false), SparseNormals::FactorResult::Ok);
        double root = 0;
        const std::vector<double> x = normals.Solve(root);
        const Eigen::MatrixXd leading = n.topLeftCorner(u, u);
        const Eigen::VectorXd b = n.col(u).head(u);
        const Eigen::VectorXd expected = leading.ldlt().solve(b);
        for (int i = 0; i < u; ++i) EXPECT_NEAR(x[i], expected(i), 1e-12) << "k " << k << " unknown " << i;
        // Eliminating all unknowns leaves the corner less b times x, and root is the square root
        // of that remainder.
        EXPECT_NEAR(root * root, n(u, u) - b.dot(expected), 1e-10);

        ASSERT_TRUE(normals.Invert());
        const Eigen::MatrixXd inverse = leading.inverse();
        for (size_t p = 0; p < graph.size(); ++p) {
            for (int a = 0; a < k; ++a) {
                // Only the lower half of each point's own block is compared, not the inverse
                // between different points.
                for (int c = 0; c <= a; ++c) {
                    const int r = static_cast<int>(p) * k + a, col = static_cast<int>(p) * k + c;
                    EXPECT_NEAR(normals.InverseAt(r, col), inverse(r, col), 1e-13)
                        << "k " << k << " point " << p;
                }
            }
        }
    }
}

// A grid large enough that its elimination tree is cut into subtrees shared by the
// threads and its upper supernodes' products into blocks: one thread and four give
// the same numbers, bit for bit, and they solve the equations.
TEST(NetadjSparseNormals, ResultsDoNotDependOnTheThreadCount) {
    const int side = 36, k = 2;
    const std::vector<std::vector<int>> graph = Grid(side);
    const int u = k * side * side;
    std::mt19937 random(11);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    std::vector<Eigen::Triplet<double>> lower; // (row, column, value), row >= column
    for (size_t p = 0; p < graph.size(); ++p) {
        for (int q : graph[p]) {
            for (int a = 0; a < k; ++a) {
                for (int b = 0; b < k; ++b) {
                    const int r = q * k + b, c = static_cast<int>(p) * k + a;
                    // Seen from its higher-numbered point a coupling falls above the diagonal and
                    // is dropped, so each place is listed once. That matters below, where
                    // setFromTriplets sums repeated places.
                    if (r >= c) lower.emplace_back(r, c, r == c ? 20.0 : value(random));
                }
            }
        }
    }
    Eigen::VectorXd terms(u);
    for (int i = 0; i < u; ++i) terms(i) = value(random);

    struct Results {
        std::vector<double> x, inverseBlocks;
        double root = 0;
    };
    auto solve = [&](int threads) {
        SetWorkerThreads(threads);
        SparseNormals normals(k, graph);
        normals.Clear();
        for (const auto& t : lower) EXPECT_TRUE(normals.Add(t.row(), t.col(), t.value()));
        for (int i = 0; i < u; ++i) normals.Add(u, i, terms(i));
        // The eigenvalues are above 20 - 17 = 3 and the 2592 terms at most 1 in size, so the
        // elimination takes less than 2592 / 3 = 864 from the corner and the root stays real.
        normals.Add(u, u, 1000.0);
        Results results;
        EXPECT_EQ(normals.Factorise(false), SparseNormals::FactorResult::Ok);
        results.x = normals.Solve(results.root);
        EXPECT_TRUE(normals.Invert());
        for (int p = 0; p < side * side; ++p) {
            // Three values per point, in the order (0,0), (1,0), (1,1). The checks at the end
            // index them as 3 * p, 3 * p + 1 and 3 * p + 2.
            for (auto [a, c] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{1, 1}})
                results.inverseBlocks.push_back(normals.InverseAt(k * p + a, k * p + c));
        }
        // Puts the thread setting back so that this run's count does not carry over to later
        // tests.
        SetWorkerThreads(0);
        return results;
    };
    const Results one = solve(1), four = solve(4);
    // Compared without a tolerance: a sum taken in another order could already differ in its last
    // bit and fail here.
    EXPECT_EQ(one.x, four.x);
    EXPECT_EQ(one.inverseBlocks, four.inverseBlocks);
    EXPECT_EQ(one.root, four.root);

    Eigen::SparseMatrix<double> n(u, u);
    n.setFromTriplets(lower.begin(), lower.end());
    // The triplets hold the lower half only. The product with x needs both halves, so the upper
    // one is mirrored from it.
    const Eigen::SparseMatrix<double> full = n.selfadjointView<Eigen::Lower>();
    const Eigen::VectorXd x = Eigen::Map<const Eigen::VectorXd>(one.x.data(), u);
    EXPECT_LT((full * x - terms).cwiseAbs().maxCoeff(), 1e-12);
    // Some points' blocks of the inverse against solutions for unit vectors.
    Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>> reference(full);
    // The first corner, the middle (666), the last corner (1295) and a point near the left edge
    // (615).
    for (int p : {0, side / 2 * side + side / 2, side * side - 1, 17 * side + 3}) {
        Eigen::MatrixXd units = Eigen::MatrixXd::Zero(u, 2);
        // Solving for a unit vector gives one column of the inverse, so these two columns contain
        // the whole 2 x 2 block of point p.
        units(k * p, 0) = units(k * p + 1, 1) = 1;
        const Eigen::MatrixXd q = reference.solve(units);
        EXPECT_NEAR(one.inverseBlocks[3 * p], q(k * p, 0), 1e-14) << "point " << p;
        EXPECT_NEAR(one.inverseBlocks[3 * p + 1], q(k * p + 1, 0), 1e-14) << "point " << p;
        EXPECT_NEAR(one.inverseBlocks[3 * p + 2], q(k * p + 1, 1), 1e-14) << "point " << p;
    }
}

TEST(NetadjSparseNormals, ZeroAndNegativePivots) {
    // Two coupled points with one unknown each: [[1, 1], [1, 1]] is singular.
    const std::vector<std::vector<int>> pair = {{0, 1}, {0, 1}};
    SparseNormals normals(1, pair);
    // With 0.5 as the last diagonal value the second pivot is 0.5 - 1 = -0.5, or 1 - 1 / 0.5 = -1
    // if the points are eliminated the other way round: negative in both orders.
    for (auto [r, c, v] : {std::tuple{0, 0, 1.0}, std::tuple{1, 0, 1.0}, std::tuple{1, 1, 0.5}})
        normals.Add(r, c, v);
    EXPECT_EQ(normals.Factorise(false), SparseNormals::FactorResult::NegativeRoot);
    normals.Clear();
    // The zero is the diagonal value of point 0, which becomes the divisor when that point is
    // eliminated first.
    for (auto [r, c, v] : {std::tuple{0, 0, 0.0}, std::tuple{1, 0, 1.0}, std::tuple{1, 1, 1.0}})
        normals.Add(r, c, v);
    EXPECT_EQ(normals.Factorise(true), SparseNormals::FactorResult::ZeroDivisor);
}

} // namespace
} // namespace Netadj
