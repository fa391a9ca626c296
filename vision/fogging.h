#pragma once

#include "vision/test_with_options.h"

namespace vft {

enum FOG_TYPE : int { FT_FAN, FT_V, FT_L };

template <>
struct EnumTable<FOG_TYPE> {
    static constexpr const char* kTypeName = "FOG_TYPE";
    static constexpr ENUM_MEMBER<FOG_TYPE> kMembers[] = {
        {FT_FAN, "FT_FAN", L"Fogging Fan"},
        {FT_V, "FT_V", L"Fogging V"},
        {FT_L, "FT_L", L"Fogging L"},
    };
};

inline constexpr auto FogTypeName = EnumLabel<FOG_TYPE>;

/// Line targets for the fogged eye, which the practitioner turns to find the axis of the astigmatism.
class CFogTest final : public CTestWithOptions {
public:
    explicit CFogTest(CController& controller);

    [[nodiscard]] TEST_TYPE Type() const override { return TT_FOG; }
    void Deactivate() override;
    void WriteSettings(osl::CXmlOStream& writer) const override;
    void ReadSettings(osl::CXmlIStream& reader, int version) override;
    void Draw() override;
    void UpdateTerminal() override;
    bool OnKey(int key) override;

private:
    [[nodiscard]] double AngleStep() const;
    [[nodiscard]] double ShownAngle() const;
    void SnapAngle();
    void StepAngle(int step);
    void StepType(int step);
    void DrawTerminalPicture();
    void UpdateMenuValues() override;
    void ApplyMenuItem(const Telepad::CMenuItem& item) override;

    FOG_TYPE m_Type = FT_FAN;
    /// Degrees, from 0 to 180: always a multiple of AngleStep.
    double m_Angle = 0;
    double m_VIncrement = 5;
    /// At 90 the terminal names the axis at right angles to the fan's needle.
    int m_DisplayOffset = 0;

    // What the patient sees. The terminal describes this, whatever has been asked for since.
    FOG_TYPE m_DrawnType = FT_FAN;
    double m_DrawnAngle = 0;
    osl::CBitmap m_Bitmap;

    TEnumItem<FOG_TYPE> m_TypeItem{L"Type"};
    CListItem m_VIncrementItem{L"V Increment", kWrap};
    CListItem m_DisplayOffsetItem{L"Display Offset", kWrap};
};

}  // namespace vft
