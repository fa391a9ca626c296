#include "vision/fogging.h"

#include "engine/notation.h"
#include "vision/drawing.h"
#include "vision/fog_targets.h"
#include "vision/test_settings.h"

namespace vft {
namespace {

/// By FOG_TYPE.
constexpr std::array kRenderers{RenderFan, RenderV, RenderL};

constexpr double kFanStepDegrees = 10;
constexpr double kHalfTurn = 180;
constexpr int kRightAngle = 90;

}  // namespace

CFogTest::CFogTest(CController& controller) : CTestWithOptions(controller, L"Fogging Options") {
    for (const int tenths : {25, 50})
        m_VIncrementItem.AddValue(FormatDegrees(tenths / 10.0), tenths);
    for (const int degrees : {0, kRightAngle})
        m_DisplayOffsetItem.AddValue(FormatDegrees(degrees), degrees);
    AddMenuItems({&m_TypeItem, &m_VIncrementItem, &m_DisplayOffsetItem});
}

void CFogTest::Deactivate() {
    CTest::Deactivate();
    m_Bitmap.Destroy();
}

double CFogTest::AngleStep() const {
    return m_Type == FT_FAN ? kFanStepDegrees : m_VIncrement;
}

double CFogTest::ShownAngle() const {
    if (m_DrawnType != FT_FAN || m_DisplayOffset != kRightAngle)
        return m_DrawnAngle;
    return m_DrawnAngle <= kRightAngle ? m_DrawnAngle + kRightAngle : m_DrawnAngle - kRightAngle;
}

void CFogTest::SnapAngle() {
    m_Angle = AngleStep() * Round(m_Angle / AngleStep());
}

void CFogTest::StepAngle(int step) {
    m_Angle += step * AngleStep();
    if (m_Angle > kHalfTurn)
        m_Angle = 0;
    else if (m_Angle < 0)
        m_Angle = kHalfTurn;
}

void CFogTest::StepType(int step) {
    m_Type = Cycle(m_Type, step);
    SnapAngle();
}

bool CFogTest::OnKey(int key) {
    // The controller's own action for this key paints.
    if (key == KEY_FOG)
        StepType(1);

    if (key == KEY_LEFT || key == KEY_RIGHT)
        StepType(key == KEY_RIGHT ? 1 : -1);
    else if (key == KEY_UP || key == KEY_DOWN)
        StepAngle(key == KEY_UP ? 1 : -1);
    else
        return CTestWithOptions::OnKey(key);
    Refresh();
    return true;
}

void CFogTest::Draw() {
    m_DrawnType = m_Type;
    m_DrawnAngle = m_Angle;
    m_Bitmap.Destroy();
    m_Bitmap = kRenderers[m_Type](*m_Display, m_Angle);
    m_Display->ClearToBackColor();
    m_Bitmap.Blit(m_Display->DC(), (m_Display->Width() - m_Bitmap.Width()) / 2,
                  (m_Display->Height() - m_Bitmap.Height()) / 2);
}

void CFogTest::UpdateTerminal() {
    DrawHeading(*m_Controller, Translate(L"Fogging"));
    DrawUpDownLabel(*m_Controller, 0, FormatDegrees(ShownAngle()), false, false);
    DrawLeftRightLabel(*m_Controller, 102, FogTypeName(m_DrawnType));
    DrawTerminalPicture();
}

void CFogTest::DrawTerminalPicture() {
    constexpr int kMargin = 5;
    platform::Rect box = m_Controller->ContentRect();
    box.top += kMargin;
    box.bottom -= kMargin;
    if (!m_Bitmap.IsCreated() || box.Empty())
        return;
    const platform::Rect whole = m_Bitmap.DC().Bounds();
    m_Bitmap.StretchBlit(m_Controller->ScreenDC(), FitInto(box, whole.Width(), whole.Height()), whole);
}

void CFogTest::UpdateMenuValues() {
    m_TypeItem.SetValue(m_Type);
    m_VIncrementItem.SelectById(Round(m_VIncrement * 10));
    m_DisplayOffsetItem.SelectById(m_DisplayOffset);
}

void CFogTest::ApplyMenuItem(const Telepad::CMenuItem& item) {
    if (&item == &m_TypeItem)
        m_Type = m_TypeItem.Value();
    else if (&item == &m_VIncrementItem)
        m_VIncrement = m_VIncrementItem.SelectedId() / 10.0;
    else
        m_DisplayOffset = m_DisplayOffsetItem.SelectedId();
    SnapAngle();
}

void CFogTest::WriteSettings(osl::CXmlOStream& writer) const {
    WriteValueElement(writer, "FogType", m_Type);
    writer.WriteElement("DisplayOffset", m_DisplayOffset);
}

void CFogTest::ReadSettings(osl::CXmlIStream& reader, int version) {
    ReadChoice(reader, "FogType", m_Type);
    SnapAngle();
    if (version >= 3)
        reader.ReadElement("DisplayOffset", m_DisplayOffset, kOptional);
}

}  // namespace vft
