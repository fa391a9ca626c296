#pragma once

#include "engine/test.h"

namespace vft {

/// A square of a known number of pixels, which the operator measures with a ruler.
class CCalibrationTest final : public CTest {
public:
    using CTest::CTest;

    [[nodiscard]] TEST_TYPE Type() const override { return TT_CALIBRATION; }
    void Draw() override;
    void UpdateTerminal() override;
};

/// "LEFT" for the left eye and "RIGHT" for the right, to check that the eyes are not exchanged.
class CStereoCalibrationTest final : public CTest {
public:
    using CTest::CTest;

    [[nodiscard]] TEST_TYPE Type() const override { return TT_STEREO_CALIBRATION; }
    [[nodiscard]] bool IsStereo() const override { return true; }
    void Draw() override;
    void UpdateTerminal() override;
};

}  // namespace vft
