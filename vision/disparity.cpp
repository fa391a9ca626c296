#include "vision/disparity.h"

#include "terminal/format.h"
#include "vision/drawing.h"
#include "vision/test_settings.h"

namespace vft {
namespace {

using platform::Rect;

constexpr int kMaxMinutes = 20;
constexpr double kRadiansPerMinute = 0.00029088820866566667;

// As the decimal acuity of a letter of that height.
constexpr double kFusionLetterSize = 0.316;
constexpr double kBarLength = 0.1939;
constexpr double kBarThickness = 1.454;
constexpr double kBarGap = 0.8727;

struct WORDING {
    std::wstring_view One;
    std::wstring_view Many;
};

/// By BINOCULAR_TYPE.
constexpr WORDING kPositive[] = {{L"1 Minute Exotropic", L"%d Minutes Exotropic"},
                                 {L"1 Minute Left", L"%d Minutes Left"}};
constexpr WORDING kNegative[] = {{L"1 Minute Esotropic", L"%d Minutes Esotropic"},
                                 {L"1 Minute Right", L"%d Minutes Right"}};

}  // namespace

CBinocularDisparityTest::CBinocularDisparityTest(CController& controller)
    : CTestWithOptions(controller, L"Binocular Options") {
    m_TypeItem.SetValueColumn(150);
    m_OptionsMenu.AddItem(m_TypeItem);
}

void CBinocularDisparityTest::Activate() {
    CTest::Activate();
    m_Disparity = {};
}

bool CBinocularDisparityTest::OnKey(int key) {
    if (key == KEY_UP || key == KEY_DOWN)
        StepDisparity(key == KEY_UP ? 1 : -1);
    else if (key == KEY_LEFT || key == KEY_RIGHT)
        m_Type = Cycle(m_Type, 1);
    else
        return CTestWithOptions::OnKey(key);
    Refresh();
    return true;
}

void CBinocularDisparityTest::StepDisparity(int step) {
    if (std::abs(m_Disparity[m_Type] + step) > kMaxMinutes)
        m_Controller->BeepAtLimit();
    else
        m_Disparity[m_Type] += step;
}

void CBinocularDisparityTest::Draw() {
    m_Display->Clear(m_Display->StereoBackColor());
    DrawFusionLetters(m_Display->LeftEyeDC());
    DrawFusionLetters(m_Display->RightEyeDC());
    DrawBars();
}

void CBinocularDisparityTest::DrawFusionLetters(platform::Canvas& eye) const {
    const int size = m_Display->OptotypeSize(kFusionLetterSize);
    CFont& font = GetFont("Snellen.ttf");
    font.Style = DisplayStyle(*m_Display, size, m_Display->StereoForeColor(), m_Display->StereoBackColor());
    const int letter = font.MaxGlyphWidth();
    const int width = eye.Width();

    const double columns[] = {0.25 * letter, 0.333 * width - 0.5 * letter, 0.666 * width - 0.5 * letter,
                              width - 1.25 * letter};
    const std::pair<double, std::wstring_view> rows[] = {{1.25 * size, L"ACDE"},
                                                         {0.5 * (size + eye.Height()), L"R  T"},
                                                         {eye.Height() - 0.25 * size, L"FHCF"}};
    for (const auto& [baseline, letters] : rows) {
        for (std::size_t i = 0; i < letters.size(); ++i) {
            if (letters[i] != L' ')
                font.DrawChar(eye, letters[i], Truncate(columns[i]), Truncate(baseline));
        }
    }
}

void CBinocularDisparityTest::DrawBars() const {
    CDisplay& display = *m_Display;
    const int width = display.Width();
    const int height = display.Height();
    const int length = display.OptotypeSize(kBarLength);
    const int thickness = display.OptotypeSize(kBarThickness);
    const int gap = display.OptotypeSize(kBarGap);
    const int offset = display.AngleToPixels(m_Disparity[m_Type] * kRadiansPerMinute);

    Rect leftEye;
    Rect rightEye;
    if (m_Type == BT_HORZ_DISPARITY) {
        const int across = Round(offset * display.PixelAspect());
        rightEye =
            Rect::At({(width - thickness + across) / 2, (height - gap) / 2 - length}, {thickness, length});
        leftEye = Rect::At({(width - thickness - across) / 2, (height + gap) / 2}, {thickness, length});
    } else {
        leftEye =
            Rect::At({(width - gap) / 2 - length, (height - thickness + offset) / 2}, {length, thickness});
        rightEye = Rect::At({(width + gap) / 2, (height - thickness - offset) / 2}, {length, thickness});
    }
    display.LeftEyeDC().Fill(leftEye, display.StereoForeColor());
    display.RightEyeDC().Fill(rightEye, display.StereoForeColor());
}

std::wstring CBinocularDisparityTest::StatusText() const {
    const int minutes = m_Disparity[m_Type];
    if (minutes == 0)
        return std::wstring(Translate(L"0 Minutes"));
    const WORDING& wording = (minutes > 0 ? kPositive : kNegative)[m_Type];
    return Telepad::Format(std::abs(minutes) == 1 ? wording.One : wording.Many, std::abs(minutes));
}

void CBinocularDisparityTest::UpdateTerminal() {
    CController& terminal = *m_Controller;
    DrawHeading(terminal, Translate(L"Binocular Disparity"));
    DrawLeftRightLabel(terminal, 0, BinocularTypeName(m_Type));
    DrawUpDownLabel(terminal, 148, Translate(L"Angle"), m_Disparity[m_Type] == kMaxMinutes,
                    m_Disparity[m_Type] == -kMaxMinutes);
    terminal.DrawText(StatusText(), terminal.ContentRect().left, terminal.LineY(0));
    if (m_Display->StereoType() == ST_ANAGLYPHIC)
        ShowEyeLabels();
}

void CBinocularDisparityTest::ShowEyeLabels() const {
    const auto show = [this](int line, std::wstring_view format, COLOR_CHANNEL filter) {
        m_Controller->DrawText(Telepad::Format(format, ColorChannelName(filter)),
                               m_Controller->ContentRect().left, m_Controller->LineY(line));
    };
    show(1, L"%s before Right Eye", m_Display->RightAnaglyphicColor());
    show(2, L"%s before Left Eye", m_Display->LeftAnaglyphicColor());
}

void CBinocularDisparityTest::WriteSettings(osl::CXmlOStream& writer) const {
    WriteValueElement(writer, "BinocularType", m_Type);
}

// What older files hold for this test, here and in the common settings, has no meaning any more. It is left
// unread, and so skipped with the rest of the section.
void CBinocularDisparityTest::ReadSettings(osl::CXmlIStream& reader, int version) {
    if (version > 3)
        ReadChoice(reader, "BinocularType", m_Type);
}

}  // namespace vft
