#include "vision/calibration.h"

#include "vision/drawing.h"

namespace vft {

using Telepad::Translate;

void CCalibrationTest::Draw() {
    const platform::Size panel{CController::GetCalibrationPanelWidth(),
                               CController::GetCalibrationPanelHeight()};
    const platform::Point corner{(m_Display->Width() - panel.width) / 2,
                                 (m_Display->Height() - panel.height) / 2};
    m_Display->ClearToBackColor();
    m_Display->DC().Fill(platform::Rect::At(corner, panel), m_Display->ForeColor());
}

void CCalibrationTest::UpdateTerminal() {
    DrawHeading(*m_Controller, Translate(L"Calibrating Screen Size..."));
}

void CStereoCalibrationTest::Draw() {
    using enum platform::TextAlign;
    const platform::Color fore = m_Display->StereoForeColor();
    const platform::Color back = m_Display->StereoBackColor();
    const int x = m_Display->Width() / 2;
    const int y = m_Display->Height() / 2;
    m_Display->Clear(back);

    platform::TextFont large(60, platform::FontWeight::Bold);
    large.Draw(m_Display->LeftEyeDC(), Translate(L"LEFT"), {x - 40, y}, BottomRight, fore, back);
    large.Draw(m_Display->RightEyeDC(), Translate(L"RIGHT"), {x + 40, y}, BottomLeft, fore, back);

    platform::TextFont small(20, platform::FontWeight::Bold);
    for (platform::Canvas* eye : {&m_Display->LeftEyeDC(), &m_Display->RightEyeDC()})
        small.Draw(*eye, Translate(L"Press the Esc key to continue"), {x, y + 50}, TopCentre, fore, back);
}

void CStereoCalibrationTest::UpdateTerminal() {
    DrawHeading(*m_Controller, Translate(L"Configuring Stereo..."));
}

}  // namespace vft
