#pragma once

#include "vision/target_glyphs.h"

namespace vft {

enum XCYL_TYPE : int { XT_CIRCLES, XT_SINGLE_CIRCLE, XT_HEXAGON, XT_CROSS };

template <>
struct EnumTable<XCYL_TYPE> {
    static constexpr const char* kTypeName = "XCYL_TYPE";
    static constexpr ENUM_MEMBER<XCYL_TYPE> kMembers[] = {
        {XT_CIRCLES, "XT_CIRCLES", L"Circles"},
        {XT_SINGLE_CIRCLE, "XT_SINGLE_CIRCLE", L"Single Circle"},
        {XT_HEXAGON, "XT_HEXAGON", L"Hexagon"},
        {XT_CROSS, "XT_CROSS", L"Cross"},
    };
};

inline constexpr auto XCylTypeName = EnumLabel<XCYL_TYPE>;

/// The figures that the patient compares through a cross cylinder.
class CXCylTest final : public CTargetTest {
public:
    explicit CXCylTest(CController& controller);

    [[nodiscard]] TEST_TYPE Type() const override { return TT_XCYL; }
    void WriteSettings(osl::CXmlOStream& writer) const override;
    void ReadSettings(osl::CXmlIStream& reader, int version) override;
    void Draw() override;
    void UpdateTerminal() override;
    bool OnKey(int key) override;

private:
    void StepType(int step) override { m_Type = Cycle(m_Type, step); }
    void UpdateMenuValues() override;
    void ApplyMenuItem(const Telepad::CMenuItem& item) override;
    void DrawTargets(platform::Canvas& target, const PLACES& places, const CFont::STYLE& style) const;

    XCYL_TYPE m_Type = XT_CIRCLES;
    TEnumItem<XCYL_TYPE> m_TypeItem{L"Type"};
};

}  // namespace vft
