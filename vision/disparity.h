#pragma once

#include <array>

#include "vision/test_with_options.h"

namespace vft {

enum BINOCULAR_TYPE : int { BT_HORZ_DISPARITY, BT_VERT_DISPARITY };

template <>
struct EnumTable<BINOCULAR_TYPE> {
    static constexpr const char* kTypeName = "BINOCULAR_TYPE";
    static constexpr ENUM_MEMBER<BINOCULAR_TYPE> kMembers[] = {
        {BT_HORZ_DISPARITY, "BT_HORZ_DISPARITY", L"Horizontal Disparity"},
        {BT_VERT_DISPARITY, "BT_VERT_DISPARITY", L"Vertical Disparity"},
    };
};

inline constexpr auto BinocularTypeName = EnumLabel<BINOCULAR_TYPE>;

/// Each eye sees one bar, inside a frame of letters that both see. The practitioner moves the bars apart
/// until the patient sees them in line.
class CBinocularDisparityTest final : public CTestWithOptions {
public:
    explicit CBinocularDisparityTest(CController& controller);

    [[nodiscard]] TEST_TYPE Type() const override { return TT_BINOCULAR; }
    [[nodiscard]] bool IsStereo() const override { return true; }
    void Activate() override;
    void WriteSettings(osl::CXmlOStream& writer) const override;
    void ReadSettings(osl::CXmlIStream& reader, int version) override;
    void Draw() override;
    void UpdateTerminal() override;
    bool OnKey(int key) override;

private:
    void DrawFusionLetters(platform::Canvas& eye) const;
    void DrawBars() const;
    [[nodiscard]] std::wstring StatusText() const;
    void ShowEyeLabels() const;
    void StepDisparity(int step);
    void UpdateMenuValues() override { m_TypeItem.SetValue(m_Type); }
    void ApplyMenuItem(const Telepad::CMenuItem& /*item*/) override { m_Type = m_TypeItem.Value(); }

    BINOCULAR_TYPE m_Type = BT_HORZ_DISPARITY;
    /// Minutes of arc, by type.
    std::array<int, 2> m_Disparity{};
    TEnumItem<BINOCULAR_TYPE> m_TypeItem{L"Type"};
};

}  // namespace vft
