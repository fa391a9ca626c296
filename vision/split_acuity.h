#pragma once

#include "vision/acuity.h"

namespace vft {

class CDuochromeTest;

/// An acuity chart whose left and right halves differ. Its layout is fixed, and its lines divide evenly.
class CSplitAcuityTest : public CAcuityTest {
public:
    explicit CSplitAcuityTest(CController& controller)
        : CAcuityTest(controller, AM_MULTILINE_DECREASING, true) {}

protected:
    [[nodiscard]] bool InLeftHalf(int x) const { return x < m_Display->Width() / 2; }

private:
    [[nodiscard]] int LastLevel(const CAcuityChart& chart) const override { return chart.NearestLevel(0.2); }
    [[nodiscard]] int LettersPerLine() const override {
        return std::max(CAcuityTest::LettersPerLine() / 2 * 2, 2);
    }
};

/// Each eye sees one half of every line.
class CBinocularAcuityTest final : public CSplitAcuityTest {
public:
    using CSplitAcuityTest::CSplitAcuityTest;

    [[nodiscard]] TEST_TYPE Type() const override { return TT_BINOCULAR_ACUITY; }
    [[nodiscard]] bool IsStereo() const override { return true; }

private:
    [[nodiscard]] platform::Color BackColorAt(int x) const override;
    [[nodiscard]] platform::Color ForeColorAt(int x) const override;
    [[nodiscard]] platform::Canvas& SurfaceAt(int x) const override;
    [[nodiscard]] platform::Color TerminalLetterColor(int count, int index) const override;
    void ClearScreen() override;
    [[nodiscard]] std::wstring Title() const override;
};

/// The halves have the two colours of the duochrome test.
class CDuochromeAcuityTest final : public CSplitAcuityTest {
public:
    CDuochromeAcuityTest(CController& controller, const CDuochromeTest& colors)
        : CSplitAcuityTest(controller), m_Colors(colors) {}

    [[nodiscard]] TEST_TYPE Type() const override { return TT_DUOC_ACUITY; }

private:
    [[nodiscard]] platform::Color BackColorAt(int x) const override;
    [[nodiscard]] platform::Color TerminalLetterColor(int count, int index) const override;
    void ClearScreen() override;
    [[nodiscard]] std::wstring Title() const override;

    const CDuochromeTest& m_Colors;
};

}  // namespace vft
