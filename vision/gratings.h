#pragma once

#include <array>

#include "vision/test_with_options.h"

namespace vft {

enum GRATING_TYPE : int { GT_SQUARE, GT_SINE };

template <>
struct EnumTable<GRATING_TYPE> {
    static constexpr const char* kTypeName = "GRATING_TYPE";
    static constexpr ENUM_MEMBER<GRATING_TYPE> kMembers[] = {
        {GT_SQUARE, "GT_SQUARE", L"Square"},
        {GT_SINE, "GT_SINE", L"Sine Wave"},
    };
};

/// Which way the bars' tops lean.
enum GRATING_DIRECTION : int { GD_VERTICAL, GD_LEFT, GD_RIGHT };

template <>
struct EnumTable<GRATING_DIRECTION> {
    static constexpr const char* kTypeName = "GRATING_DIRECTION";
    static constexpr ENUM_MEMBER<GRATING_DIRECTION> kMembers[] = {
        {GD_VERTICAL, "GD_VERTICAL", L"Vertical"},
        {GD_LEFT, "GD_LEFT", L"Left"},
        {GD_RIGHT, "GD_RIGHT", L"Right"},
    };
};

inline constexpr auto GratingTypeName = EnumLabel<GRATING_TYPE>;
inline constexpr auto GratingDirectionName = EnumLabel<GRATING_DIRECTION>;

/// Fills the screen with bars as wide as the stroke of a letter; the patient says which way they lean.
class CGratingsTest final : public CTestWithOptions {
public:
    explicit CGratingsTest(CController& controller);

    [[nodiscard]] TEST_TYPE Type() const override { return TT_GRATINGS; }
    void WriteSettings(osl::CXmlOStream& writer) const override;
    void ReadSettings(osl::CXmlIStream& reader, int version) override;
    void Draw() override;
    void UpdateTerminal() override;
    bool OnKey(int key) override;

private:
    /// One period in each direction; none when the bars cannot be drawn at their true size.
    [[nodiscard]] std::optional<platform::Size> TileSize() const;
    [[nodiscard]] osl::CBitmap RenderSquareGrating(platform::Size size) const;
    [[nodiscard]] osl::CBitmap RenderSineGrating(platform::Size size) const;

    [[nodiscard]] const CAcuityChart& Chart() const { return m_Controller->DefaultAcuityChart(); }
    [[nodiscard]] int LevelIndex() const { return Chart().NearestLevel(m_Acuity); }
    void RandomizeDirection();
    void StepDirection(int step);
    void StepLevel(int step);
    void UpdateMenuValues() override;
    void ApplyMenuItem(const Telepad::CMenuItem& item) override;

    GRATING_TYPE m_Type = GT_SQUARE;
    GRATING_DIRECTION m_Direction = GD_VERTICAL;
    /// Degrees between a leaning bar and the horizontal.
    double m_Angle = 70;
    double m_Acuity = 0.5;

    TEnumItem<GRATING_TYPE> m_TypeItem{L"Grating Type"};
    CListItem m_AngleItem{L"Grating Angle"};
    TEnumItem<GRATING_DIRECTION> m_DirectionItem{L"Direction"};
    CListItem m_LevelItem{L"Acuity Level"};
    /// For the terminal, by direction.
    std::array<osl::CBitmap, 3> m_Pictures;
};

}  // namespace vft
