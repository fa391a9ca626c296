#pragma once

#include <iosfwd>
#include <vector>

namespace nmk {

/// What is known of a threshold in [lo, hi], as a density over equally spaced bins. The first bin stands
/// for lo and the last for hi. Only the density's shape counts; its total is not kept at 1.
class CBayseanPdf {
public:
    /// Uniform. Needs at least two bins, and ends that differ.
    CBayseanPdf(double lo, double hi, int bins);

    /// Uniform again.
    void Reset();
    /// Two bumps, each of the shape floor + (peak - floor) / cosh(2 pi (value - centre) / width): the larger
    /// of them below centre2, and the second alone from there on.
    void SetPrior(double centre1, double width1, double peak1, double floor1, double centre2, double width2,
                  double peak2, double floor2);
    /// Takes in one answer to a stimulus at `x`. Its likelihood is `below` for thresholds under x and
    /// `above` for those over it, with a raised cosine of `width` between them. The less likely side falls
    /// on to zero at its end of the interval.
    void Update(double below, double above, double width, double x);

    /// The value of the first bin at which the share `p` of the mass is reached; lo when there is no mass.
    [[nodiscard]] double Quantile(double p) const;
    [[nodiscard]] double Median() const { return Quantile(0.5); }

    /// The last bin at or below `x`; the first or last bin for a value outside the interval.
    [[nodiscard]] int BinIndex(double x) const;
    [[nodiscard]] double BinValue(int i) const;

    /// A line "value, mass" for each bin.
    static std::ostream& Write(std::ostream& stream, const CBayseanPdf& density);

private:
    [[nodiscard]] int LastBin() const { return static_cast<int>(m_Bins.size()) - 1; }
    void KeepFromUnderflowing();

    double m_Hi;
    double m_Lo;
    std::vector<double> m_Bins;
    double m_Total = 1;
};

}  // namespace nmk
