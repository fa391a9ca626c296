#include "numerics/simplex.h"

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <utility>

namespace nmk {
namespace {

constexpr double kReflection = -1;
constexpr double kExpansion = 2;
constexpr double kContraction = 0.5;

/// One run of the solver.
class Search {
public:
    Search(std::vector<Vertex> simplex, CObjective& objective)
        : m_Objective(objective), m_Vertices(std::move(simplex)), m_Sums(CoordinateSums()) {
        for (const Vertex& vertex : m_Vertices)
            m_Values.push_back(Evaluate(vertex));
    }

    [[nodiscard]] std::int64_t Evaluations() const { return m_Evaluations; }

    [[nodiscard]] bool IsWithin(const std::vector<double>& tolerances) const {
        for (std::size_t j = 0; j < Dimension(); ++j) {
            const auto [least, most] =
                std::ranges::minmax_element(m_Vertices, {}, [j](const Vertex& vertex) { return vertex[j]; });
            if ((*most)[j] > (*least)[j] + tolerances[j])
                return false;
        }
        return true;
    }

    [[nodiscard]] Vertex Centroid() const {
        Vertex centroid = CoordinateSums();
        for (double& coordinate : centroid)
            coordinate /= static_cast<double>(m_Vertices.size());
        return centroid;
    }

    /// Moves the simplex downhill once, and returns how many iterations that counts for.
    int Step() {
        const auto [lowest, nextHighest, highest] = Rank();
        const double reflected = Try(highest, kReflection);
        if (reflected <= m_Values[lowest]) {
            Try(highest, kExpansion);
            return 2;
        }
        if (reflected >= m_Values[nextHighest]) {
            const double before = m_Values[highest];
            if (Try(highest, kContraction) >= before) {
                ShrinkTowards(lowest);
                return 2 + static_cast<int>(Dimension());
            }
            return 2;
        }
        return 1;
    }

private:
    struct Ranks {
        std::size_t lowest;
        std::size_t nextHighest;
        std::size_t highest;
    };

    [[nodiscard]] std::size_t Dimension() const { return m_Vertices.size() - 1; }

    [[nodiscard]] Vertex CoordinateSums() const {
        Vertex sums(Dimension());
        for (const Vertex& vertex : m_Vertices) {
            for (std::size_t j = 0; j < sums.size(); ++j)
                sums[j] += vertex[j];
        }
        return sums;
    }

    [[nodiscard]] Ranks Rank() const {
        Ranks ranks = m_Values[1] < m_Values[0] ? Ranks{0, 1, 0} : Ranks{0, 0, 1};
        for (std::size_t i = 0; i < m_Values.size(); ++i) {
            if (m_Values[i] <= m_Values[ranks.lowest])
                ranks.lowest = i;
            if (m_Values[i] > m_Values[ranks.highest])
                ranks.nextHighest = std::exchange(ranks.highest, i);
            else if (m_Values[i] > m_Values[ranks.nextHighest] && i != ranks.highest)
                ranks.nextHighest = i;
        }
        return ranks;
    }

    double Evaluate(const Vertex& vertex) {
        ++m_Evaluations;
        return m_Objective.Evaluate(vertex);
    }

    /// The value at `factor` times a vertex's distance from the opposite face. A better point replaces it.
    double Try(std::size_t index, double factor) {
        Vertex& vertex = m_Vertices[index];
        const double sumWeight = (1 - factor) / static_cast<double>(Dimension());
        const double vertexWeight = sumWeight - factor;
        Vertex trial(Dimension());
        for (std::size_t j = 0; j < trial.size(); ++j)
            trial[j] = m_Sums[j] * sumWeight - vertex[j] * vertexWeight;

        const double value = Evaluate(trial);
        if (value < m_Values[index]) {
            m_Values[index] = value;
            for (std::size_t j = 0; j < trial.size(); ++j)
                m_Sums[j] = m_Sums[j] + trial[j] - vertex[j];
            vertex = std::move(trial);
        }
        return value;
    }

    void ShrinkTowards(std::size_t lowest) {
        for (std::size_t i = 0; i < m_Vertices.size(); ++i) {
            if (i == lowest)
                continue;
            for (std::size_t j = 0; j < Dimension(); ++j)
                m_Vertices[i][j] = (m_Vertices[i][j] + m_Vertices[lowest][j]) * 0.5;
            m_Values[i] = Evaluate(m_Vertices[i]);
        }
        m_Sums = CoordinateSums();
    }

    CObjective& m_Objective;
    std::vector<Vertex> m_Vertices;
    Vertex m_Sums;
    std::vector<double> m_Values;
    std::int64_t m_Evaluations = 0;
};

}  // namespace

CSimplexSolver::CSimplexSolver(std::vector<Vertex> simplex, std::vector<double> tolerances, int maxIterations)
    : m_Simplex(std::move(simplex)), m_Tolerances(std::move(tolerances)), m_MaxIterations(maxIterations) {}

Vertex CSimplexSolver::Solve(CObjective& objective, std::ostream& log) const {
    if (m_Simplex.empty())
        throw empty_simplex_error();
    const auto fits = [this](const Vertex& values) { return values.size() == m_Simplex.size() - 1; };
    if (!fits(m_Tolerances) || !std::ranges::all_of(m_Simplex, fits))
        throw std::invalid_argument("a simplex needs d + 1 vertices of d coordinates, and d tolerances");

    Search search(m_Simplex, objective);
    std::int64_t iterations = 0;
    while (!search.IsWithin(m_Tolerances)) {
        if (iterations >= m_MaxIterations)
            throw iteration_overflow();
        iterations += search.Step();
    }
    log << "Equation evaluations: " << search.Evaluations() << '\n'
        << "Iterations: " << iterations << std::endl;
    return search.Centroid();
}

}  // namespace nmk
