#pragma once

#include <iosfwd>
#include <stdexcept>
#include <vector>

namespace nmk {

using Vertex = std::vector<double>;

/// A function to minimise.
class CObjective {
public:
    virtual ~CObjective() = default;
    virtual double Evaluate(const Vertex& vertex) = 0;
};

class CMultiEquationSolver {
public:
    class iteration_overflow : public std::runtime_error {
    public:
        iteration_overflow() : runtime_error("iteration_overflow") {}
    };

    virtual ~CMultiEquationSolver() = default;
    /// Where the objective is least. Writes what the search cost to `log` when it succeeds.
    virtual Vertex Solve(CObjective& objective, std::ostream& log) const = 0;
};

/// The downhill simplex method of Nelder and Mead.
class CSimplexSolver : public CMultiEquationSolver {
public:
    class empty_simplex_error : public std::runtime_error {
    public:
        empty_simplex_error() : runtime_error("empty_simplex_error") {}
    };

    /// Every search starts from `simplex`, d + 1 vertices of d coordinates, and ends when each coordinate
    /// spreads no further than its tolerance. An iteration is about one evaluation of the objective.
    CSimplexSolver(std::vector<Vertex> simplex, std::vector<double> tolerances, int maxIterations);

    /// The centroid of the last simplex. Throws empty_simplex_error, iteration_overflow, or
    /// std::invalid_argument when the dimensions do not fit together.
    Vertex Solve(CObjective& objective, std::ostream& log) const override;

private:
    std::vector<Vertex> m_Simplex;
    std::vector<double> m_Tolerances;
    int m_MaxIterations;
};

}  // namespace nmk
