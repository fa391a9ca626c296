#include "numerics/posterior.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <ostream>

namespace nmk {
namespace {

using std::numbers::pi;

/// Below this the bins are scaled up. No ordinary run of a test comes near it.
constexpr double kLeastTotal = 1e-100;

double Bump(double value, double centre, double width, double peak, double floor) {
    return floor + (peak - floor) / std::cosh((value - centre) * (2 * pi) / width);
}

/// mass x factor x step / steps. A slope without length has nowhere to fall, and keeps the whole factor.
double OnSlope(double mass, double factor, int step, int steps) {
    return steps == 0 ? mass * factor : mass * (factor / steps) * step;
}

}  // namespace

CBayseanPdf::CBayseanPdf(double lo, double hi, int bins) : m_Hi(hi), m_Lo(lo), m_Bins(bins) {
    Reset();
}

void CBayseanPdf::Reset() {
    std::ranges::fill(m_Bins, 1 / static_cast<double>(m_Bins.size()));
    m_Total = 1;
}

void CBayseanPdf::SetPrior(double centre1, double width1, double peak1, double floor1, double centre2,
                           double width2, double peak2, double floor2) {
    for (int i = 0; i <= LastBin(); ++i) {
        const double value = BinValue(i);
        const double first = Bump(value, centre1, width1, peak1, floor1);
        const double second = Bump(value, centre2, width2, peak2, floor2);
        m_Bins[i] = value < centre2 ? std::max(first, second) : second;
    }
    const double sum = std::accumulate(m_Bins.begin(), m_Bins.end(), 0.0);
    for (double& mass : m_Bins)
        mass /= sum;
    m_Total = 1;
}

void CBayseanPdf::Update(double below, double above, double width, double x) {
    const int from = BinIndex(x - width * 0.5);
    const int to = BinIndex(x + width * 0.5);
    const int last = LastBin();
    const bool highIsLikely = above > below;
    m_Total = 0;
    for (int i = 0; i <= last; ++i) {
        double& mass = m_Bins[i];
        if (i <= from)
            mass = highIsLikely ? OnSlope(mass, below, i, from) : mass * below;
        else if (i < to)
            mass = mass * ((below + above) + (below - above) * std::cos((i - from) * pi / (to - from))) * 0.5;
        else
            mass = highIsLikely ? mass * above : OnSlope(mass, above, last - i, last - to);
        m_Total += mass;
    }
    KeepFromUnderflowing();
}

// Answers that contradict each other shrink every bin; after a few hundred the total would be zero and the
// estimate would jump to lo. Scaling by a power of two is exact, so it moves no quantile.
void CBayseanPdf::KeepFromUnderflowing() {
    if (!(m_Total > 0 && m_Total < kLeastTotal))
        return;
    const int exponent = -std::ilogb(m_Total);
    for (double& mass : m_Bins)
        mass = std::ldexp(mass, exponent);
    m_Total = std::ldexp(m_Total, exponent);
}

double CBayseanPdf::Quantile(double p) const {
    if (m_Total == 0)
        return m_Lo;
    const double target = p * m_Total;
    double sum = 0;
    for (int i = 0; i <= LastBin(); ++i) {
        sum += m_Bins[i];
        if (target <= sum)
            return BinValue(i);
    }
    return m_Hi;
}

int CBayseanPdf::BinIndex(double x) const {
    // The ends by name, here and in BinValue: rounding can miss them.
    if (x == m_Hi)
        return LastBin();
    const double position = (x - m_Lo) * LastBin() / (m_Hi - m_Lo);
    return position > 0 ? static_cast<int>(std::min<double>(position, LastBin())) : 0;
}

double CBayseanPdf::BinValue(int i) const {
    return i == LastBin() ? m_Hi : m_Lo + static_cast<double>(i) / LastBin() * (m_Hi - m_Lo);
}

std::ostream& CBayseanPdf::Write(std::ostream& stream, const CBayseanPdf& density) {
    for (int i = 0; i <= density.LastBin(); ++i)
        stream << density.BinValue(i) << ", " << density.m_Bins[i] << '\n';
    return stream;
}

}  // namespace nmk
