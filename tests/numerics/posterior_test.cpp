#include "numerics/posterior.h"

#include <gmock/gmock.h>

#include <cmath>
#include <sstream>

namespace nmk {
namespace {

using testing::DoubleNear;
using testing::Pointwise;

/// The masses as Write gives them, times `scale`.
std::vector<double> Masses(const CBayseanPdf& density, double scale = 1) {
    std::stringstream text;
    text.precision(17);
    CBayseanPdf::Write(text, density);
    std::vector<double> masses;
    for (std::string line; std::getline(text, line);)
        masses.push_back(scale * std::strtod(line.c_str() + line.find(", ") + 2, nullptr));
    return masses;
}

void Answer(CBayseanPdf& density, bool thresholdIsAbove, double x) {
    density.Update(thresholdIsAbove ? 0.01 : 0.99, thresholdIsAbove ? 0.99 : 0.01, 0.01, x);
}

TEST(Posterior, TheFirstStimulusIsTheMiddleBin) {
    CBayseanPdf acuity(-1.3, 0.3, 500);
    Answer(acuity, true, 0);
    acuity.Reset();
    EXPECT_NEAR(acuity.Median(), -0.501603206413, 1e-12);
    EXPECT_EQ(acuity.Quantile(0.01), acuity.BinValue(4));
    EXPECT_EQ(acuity.Quantile(0.99), acuity.BinValue(494));
    EXPECT_NEAR(CBayseanPdf(0, 1, 1500).Median(), 0.500333555704, 1e-12);
}

TEST(Posterior, NothingFallsOutsideTheInterval) {
    CBayseanPdf density(-1.3, 0.3, 500);
    for (const auto& [x, bin] : {std::pair{-1e300, 0}, {-1.3, 0}, {-0.5, 249}, {0.3, 499}, {1e300, 499}})
        EXPECT_EQ(density.BinIndex(x), bin) << x;
    EXPECT_EQ(density.BinValue(499), 0.3);
    EXPECT_EQ(density.Quantile(0), -1.3);
    EXPECT_EQ(density.Quantile(2), 0.3);
    density.Update(0, 0, 0.01, 0);
    EXPECT_EQ(density.Median(), -1.3);
}

TEST(Posterior, TheUnlikelySideSlopesToZero) {
    CBayseanPdf density(0, 7, 8);
    density.Update(0.2, 1, 3, 3.5);
    EXPECT_THAT(Masses(density, 8), Pointwise(DoubleNear(1e-12), {0.0, 0.1, 0.2, 0.4, 0.8, 1.0, 1.0, 1.0}));
    density.Reset();
    density.Update(1, 0.2, 3, 3.5);
    EXPECT_THAT(Masses(density, 8), Pointwise(DoubleNear(1e-12), {1.0, 1.0, 1.0, 0.8, 0.4, 0.2, 0.1, 0.0}));
}

TEST(Posterior, AnAnswerAtEitherEndSpoilsNothing) {
    for (const double x : {-1.0, 0.0, 0.005, 0.996, 1.0, 2.0}) {
        for (const bool above : {false, true}) {
            CBayseanPdf density(0, 1, 1500);
            Answer(density, above, x);
            EXPECT_THAT(Masses(density), testing::Each(testing::Ge(0))) << x;
            EXPECT_LT(density.Quantile(0.01), density.Quantile(0.99)) << x;
        }
    }
}

TEST(Posterior, HomesInOnAConsistentPatient) {
    for (const double threshold : {-1.3, -0.9, 0.0, 0.3}) {
        CBayseanPdf density(-1.3, 0.3, 500);
        for (int trial = 0; trial < 20; ++trial)
            Answer(density, threshold > density.Median(), density.Median());
        EXPECT_NEAR(density.Median(), threshold, 0.01);
    }
}

TEST(Posterior, EndlessContradictionsDoNotUnderflow) {
    CBayseanPdf density(0, 1, 1500);
    for (int trial = 0; trial < 2000; ++trial)
        Answer(density, trial % 2 == 0, 0.7);
    EXPECT_NEAR(density.Median(), 0.7, 0.01);
}

TEST(Posterior, ThePriorsFirstBumpEndsAtTheSecondCentre) {
    CBayseanPdf density(0, 4, 5);
    // Narrow bumps: the first has its peak of 6 at 0 over a floor of 2, the second of 4 at 3 over 1.
    density.SetPrior(0, 0.1, 6, 2, 3, 0.1, 4, 1);
    EXPECT_THAT(Masses(density, 15), Pointwise(DoubleNear(1e-12), {6.0, 2.0, 2.0, 4.0, 1.0}));
    EXPECT_EQ(density.Median(), 1);
}

}  // namespace
}  // namespace nmk
