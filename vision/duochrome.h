#pragma once

#include "vision/target_glyphs.h"

namespace vft {

enum DUOTYPE : int { DT_CIRCLES, DT_LETTERS };

template <>
struct EnumTable<DUOTYPE> {
    static constexpr const char* kTypeName = "DUOTYPE";
    static constexpr ENUM_MEMBER<DUOTYPE> kMembers[] = {
        {DT_CIRCLES, "DT_CIRCLES", L"Circles"},
        {DT_LETTERS, "DT_LETTERS", L"Letters"},
    };
};

inline constexpr auto DuotypeName = EnumLabel<DUOTYPE>;

/// Two panels, red and green, with dark figures on them; the patient says which looks sharper.
class CDuochromeTest final : public CTargetTest {
public:
    explicit CDuochromeTest(CController& controller);

    [[nodiscard]] TEST_TYPE Type() const override { return TT_DUOC; }
    void WriteSettings(osl::CXmlOStream& writer) const override;
    void ReadSettings(osl::CXmlIStream& reader, int version) override;
    void WriteCommonSettings(osl::CXmlOStream& writer) const override;
    void ReadCommonSettings(osl::CXmlIStream& reader, int version) override;
    void Draw() override;
    void UpdateTerminal() override;

    [[nodiscard]] platform::Color LeftColor() const { return m_LeftColor; }
    void SetLeftColor(platform::Color color) { m_LeftColor = color; }
    [[nodiscard]] platform::Color RightColor() const { return m_RightColor; }
    void SetRightColor(platform::Color color) { m_RightColor = color; }

private:
    void StepType(int step) override { m_Type = Cycle(m_Type, step); }
    void UpdateMenuValues() override;
    void ApplyMenuItem(const Telepad::CMenuItem& item) override;
    void DrawPanels(platform::Canvas& target, const PLACES& places, CFont::STYLE style, platform::Color left,
                    platform::Color right) const;

    DUOTYPE m_Type = DT_CIRCLES;
    platform::Color m_LeftColor = platform::Rgb(255, 0, 0);
    platform::Color m_RightColor = platform::Rgb(0, 255, 0);
    TEnumItem<DUOTYPE> m_TypeItem{L"Type"};
};

}  // namespace vft
