#include "numerics/simplex.h"

#include <gmock/gmock.h>

#include <cmath>
#include <sstream>

namespace nmk {
namespace {

struct Function : CObjective {
    explicit Function(double (*function)(double, double)) : formula(function) {}
    double Evaluate(const Vertex& vertex) override { return formula(vertex[0], vertex[1]); }
    double (*formula)(double, double);
};

double Bowl(double x, double y) {
    return std::pow(x - 1, 2) + std::pow(y + 2, 2);
}

double BentValley(double x, double y) {
    return std::pow(x + 1, 2) + 100 * std::pow(y - x * x, 2);
}

const std::vector<Vertex> kStart = {{0, 0}, {1, 0}, {0, 1}};

TEST(Simplex, FindsTheMinimum) {
    const CSimplexSolver solver(kStart, {1e-6, 1e-6}, 1000);
    std::ostringstream log;
    for (auto [function, minimum] :
         {std::pair{Function(Bowl), Vertex{1, -2}}, {Function(BentValley), {-1, 1}}})
        EXPECT_THAT(solver.Solve(function, log), testing::Pointwise(testing::DoubleNear(1e-5), minimum));
}

TEST(Simplex, CountsAShrinkAndReturnsTheCentroid) {
    // Only the first vertex is low, so reflection and contraction both fail.
    Function pit([](double x, double y) { return x == 0 && y == 0 ? 0.0 : 1.0; });
    std::ostringstream log;
    EXPECT_EQ(CSimplexSolver(kStart, {0.5, 0.5}, 1).Solve(pit, log), (Vertex{0.5 / 3, 0.5 / 3}));
    EXPECT_EQ(log.str(), "Equation evaluations: 7\nIterations: 4\n");
}

TEST(Simplex, FailsWithoutLogging) {
    Function bowl(Bowl);
    std::ostringstream log;
    EXPECT_THROW(CSimplexSolver({}, {}, 9).Solve(bowl, log), CSimplexSolver::empty_simplex_error);
    EXPECT_THROW(CSimplexSolver(kStart, {1}, 9).Solve(bowl, log), std::invalid_argument);
    EXPECT_THROW(CSimplexSolver(kStart, {1, 0.9}, 0).Solve(bowl, log), CSimplexSolver::iteration_overflow);
    EXPECT_EQ(log.str(), "");
    EXPECT_NO_THROW(CSimplexSolver(kStart, {1, 1}, 0).Solve(bowl, log));
}

}  // namespace
}  // namespace nmk
