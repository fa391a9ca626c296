#pragma once

#include "engine/named_choice.h"
#include "vision/test_with_options.h"

namespace vft {

enum ACUITY_MODE : int {
    AM_MULTILINE_DECREASING,
    AM_SINGLE_LINE,
    AM_SINGLE_LETTER,
    AM_COLUMNAR_DECREASING,
    AM_MULTILINE_EQUAL,
    AM_COLUMNAR_EQUAL,
};

template <>
struct EnumTable<ACUITY_MODE> {
    static constexpr const char* kTypeName = "ACUITY_MODE";
    static constexpr ENUM_MEMBER<ACUITY_MODE> kMembers[] = {
        {AM_MULTILINE_DECREASING, "AM_MULTILINE_DECREASING", L"Multiline Dec"},
        {AM_SINGLE_LINE, "AM_SINGLE_LINE", L"Single Line"},
        {AM_SINGLE_LETTER, "AM_SINGLE_LETTER", L"Single Letter"},
        {AM_COLUMNAR_DECREASING, "AM_COLUMNAR_DECREASING", L"Columnar Dec"},
        {AM_MULTILINE_EQUAL, "AM_MULTILINE_EQUAL", L"Multiline Equal"},
        {AM_COLUMNAR_EQUAL, "AM_COLUMNAR_EQUAL", L"Columnar Equal"},
    };
};

inline constexpr auto AcuityModeName = EnumLabel<ACUITY_MODE>;

/// The letter chart: lines of optotypes, sized by the levels of an acuity chart, in one of six layouts.
class CAcuityTest : public CTestWithOptions, public CAcuitySelector {
public:
    /// With `fixedMode` the practitioner cannot change the layout.
    CAcuityTest(CController& controller, ACUITY_MODE mode, bool fixedMode);

    [[nodiscard]] TEST_TYPE Type() const override { return TT_ACUITY; }
    void Activate() override;
    void WriteSettings(osl::CXmlOStream& writer) const override;
    void ReadSettings(osl::CXmlIStream& reader, int version) override;
    void Draw() override;
    void UpdateTerminal() override;
    bool OnKey(int key) override;
    void SetAcuity(double decimalAcuity) override;

protected:
    // What the duochrome and the binocular variant change. x is the middle of a letter.

    [[nodiscard]] virtual platform::Color BackColorAt(int /*x*/) const { return m_Display->BackColor(); }
    /// At full contrast.
    [[nodiscard]] virtual platform::Color ForeColorAt(int /*x*/) const { return m_Display->ForeColor(); }
    [[nodiscard]] virtual platform::Canvas& SurfaceAt(int /*x*/) const { return m_Display->DC(); }
    [[nodiscard]] virtual platform::Color TerminalLetterColor(int /*count*/, int /*index*/) const {
        return m_Controller->ForeColor();
    }
    virtual void ClearScreen() { m_Display->ClearToBackColor(); }
    [[nodiscard]] virtual std::wstring Title() const {
        return FormatTitle(L"Acuity (%s)", L"Acuity (%s) - Contrast %d%%");
    }
    /// The largest letters that can be selected.
    [[nodiscard]] virtual int LastLevel(const CAcuityChart& chart) const { return chart.LastLevel(); }
    [[nodiscard]] virtual int LettersPerLine() const;

    /// Fills in the chart's name, and the contrast when it is not full.
    [[nodiscard]] std::wstring FormatTitle(std::wstring_view plain, std::wstring_view withContrast) const;

private:
    using LEVEL = CAcuityChart::LEVEL;

    /// A line on show. It keeps its level, because a deferred menu change must not resize or relabel it.
    struct LINE {
        LEVEL Level;
        std::wstring Letters;
    };

    // Layout (acuity_layout.cpp)
    [[nodiscard]] bool IsDecreasing() const;
    [[nodiscard]] bool IsRandom() const;
    [[nodiscard]] const LEVEL& LevelOfLine(int line) const;
    CFont& FontAt(const LEVEL& level) const;
    [[nodiscard]] int GapBelow(const LEVEL& level, int lineHeight) const;
    [[nodiscard]] int LetterPitch(const LEVEL& level) const;
    [[nodiscard]] int ChartExtent(int lineCount) const;
    [[nodiscard]] int ChartHeight() const;
    [[nodiscard]] int LineCount() const;
    bool FitLevel();
    void Layout();
    [[nodiscard]] std::vector<LINE> MakeLetterLines() const;
    [[nodiscard]] std::vector<LINE> MakeLetterColumn() const;
    void DrawLine(const LINE& line, int baseline);
    void EchoLines();

    // Keys and menu (acuity.cpp)
    void Refresh() override;
    void UpdateMenuValues() override;
    void RebuildMenu();
    void ApplyMenuItem(const Telepad::CMenuItem& item) override;
    void ToggleRandom();
    void NextLevel();
    void PreviousLevel();
    [[nodiscard]] std::optional<int> NextStandardStep(int step) const;
    void SelectLevel(int level);
    void NextMode();
    void PreviousMode();
    void SelectMode(int mode);

    CChartChoice m_Chart{FirstAcuityChart()};
    COptotypeChoice m_Optotype{FirstOptotype()};
    ACUITY_MODE m_Mode;
    const bool m_FixedMode;
    /// As asked for; m_Level is the nearest level that fits the screen.
    double m_Acuity = 0.5;
    int m_Level = 0;
    /// Of the top line. In the decreasing layouts it is above m_Level when that is among the smallest.
    int m_FirstLevel = 0;
    double m_Contrast = 1.0;
    bool m_IBars = true;
    bool m_Random = false;
    std::vector<LINE> m_Lines;
    /// What they were laid out for.
    platform::Rect m_Screen;

    COptotypeItem m_OptotypeItem{L"Optotype"};
    TEnumItem<ACUITY_MODE> m_ModeItem{L"Acuity Mode"};
    TEnumItem<bool> m_IBarsItem{L"I-Bars"};
    CContrastItem m_ContrastItem{L"Contrast"};
    CListItem m_LevelItem{L"Acuity Level"};
    CChartItem m_ChartItem{L"Chart Type"};
};

}  // namespace vft
