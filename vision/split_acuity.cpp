#include "vision/split_acuity.h"

#include "engine/colors.h"
#include "vision/duochrome.h"

namespace vft {

using platform::Color;

// Through coloured glasses the letters are dark on light, so the two stereo colours change places.

Color CBinocularAcuityTest::BackColorAt(int /*x*/) const {
    return m_Display->StereoType() == ST_ANAGLYPHIC ? m_Display->StereoForeColor()
                                                    : m_Display->StereoBackColor();
}

Color CBinocularAcuityTest::ForeColorAt(int /*x*/) const {
    return m_Display->StereoType() == ST_ANAGLYPHIC ? m_Display->StereoBackColor()
                                                    : m_Display->StereoForeColor();
}

platform::Canvas& CBinocularAcuityTest::SurfaceAt(int x) const {
    return InLeftHalf(x) ? m_Display->LeftEyeDC() : m_Display->RightEyeDC();
}

// A letter that is dark in one eye's colour appears, without glasses, in the other's.
Color CBinocularAcuityTest::TerminalLetterColor(int count, int index) const {
    return ColorChannelToColor(index < count / 2 ? m_Display->RightAnaglyphicColor()
                                                 : m_Display->LeftAnaglyphicColor());
}

void CBinocularAcuityTest::ClearScreen() {
    m_Display->DC().Fill(platform::kBlack);
    m_Display->LeftEyeDC().Fill(BackColorAt(0));
    m_Display->RightEyeDC().Fill(BackColorAt(0));
}

std::wstring CBinocularAcuityTest::Title() const {
    return FormatTitle(L"Binocular Acuity (%s)", L"B. Acuity (%s) - Contrast %d%%");
}

Color CDuochromeAcuityTest::BackColorAt(int x) const {
    return InLeftHalf(x) ? m_Colors.LeftColor() : m_Colors.RightColor();
}

Color CDuochromeAcuityTest::TerminalLetterColor(int count, int index) const {
    return index < count / 2 ? m_Colors.LeftColor() : m_Colors.RightColor();
}

void CDuochromeAcuityTest::ClearScreen() {
    const int width = m_Display->Width();
    m_Display->DC().Fill({0, 0, width / 2, m_Display->Height()}, m_Colors.LeftColor());
    m_Display->DC().Fill({width / 2, 0, width, m_Display->Height()}, m_Colors.RightColor());
}

std::wstring CDuochromeAcuityTest::Title() const {
    return FormatTitle(L"Duo-C Acuity (%s)", L"D. Acuity (%s) - Contrast %d%%");
}

}  // namespace vft
