#pragma once

#include "engine/test.h"

namespace vft {

/// Four dots: the top one for the right eye, the side ones for the left eye, the bottom one for both.
class CWorthFourTest final : public CTest {
public:
    using CTest::CTest;

    [[nodiscard]] TEST_TYPE Type() const override { return TT_WORTH_FOUR; }
    [[nodiscard]] bool IsStereo() const override { return true; }
    void Draw() override;
    void UpdateTerminal() override;
};

}  // namespace vft
