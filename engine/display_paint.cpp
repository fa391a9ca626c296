// From a test's Draw to the pixels in the window.

#include "engine/display.h"
#include "engine/test.h"
#include "foundation/bitmap_ops.h"
#include "platform/report.h"
#include "platform/text_font.h"
#include "platform/unicode.h"

namespace vft {
namespace {

constexpr int kMessageCellHeight = 24;
constexpr std::size_t kMaxMessageLength = 255;

}  // namespace

void CDisplay::Update(bool now) {
    m_Dirty = true;
    if (now)
        return OnPaint();
    m_Mailbox.Post([this] {
        if (m_Dirty)
            OnPaint();
    });
}

void CDisplay::EraseRows(int top, int bottom) {
    if (!m_Window || m_Dirty || m_DrawFailed || m_Blank)
        return Update(true);
    DC().Fill({0, top, Width(), bottom}, BackColor());
    m_Window->PresentRows(DC(), Mirror(), top, bottom);
}

void CDisplay::OnPaint() {
    if (m_Window)
        platform::RunReporting("painting the display", [this] { Render(); });
}

void CDisplay::Render() {
    if (std::exchange(m_Dirty, false))
        DrawTest();
    UpdateNvidiaOutput();
    if (m_Blank)
        return m_Window->Present(platform::Canvas(), false);
    if (IsStereo() && !m_DrawFailed) {
        if (StereoType() == ST_ANAGLYPHIC)
            ComposeAnaglyph();
        else if (StereoType() == ST_INTERLACED)
            ComposeInterlaced();
        else if (StereoType() == ST_NVIDIA)
            return PresentNvidia();
    }
    m_Window->Present(DC(), Mirror());
}

void CDisplay::DrawTest() {
    m_DrawFailed = false;
    try {
        if (m_Test)
            m_Test->Draw();
        else
            Clear(platform::kBlack);
    } catch (const std::exception& error) {
        // The terminal already names the new picture, so the old one must not stay.
        m_DrawFailed = true;
        StopVideo();
        Clear(platform::kBlack);
        platform::RunReporting("showing an error", [&] { ShowError(platform::ToWide(error.what())); });
    }
}

void CDisplay::ComposeAnaglyph() {
    const auto copy = [this](const osl::CBitmap& eye, COLOR_CHANNEL channels) {
        osl::CopyColorChannels(eye, (channels & CC_RED) != 0, (channels & CC_GREEN) != 0,
                               (channels & CC_BLUE) != 0, m_Main);
    };
    copy(m_LeftEye, LeftAnaglyphicColor());
    copy(m_RightEye, RightAnaglyphicColor());
}

void CDisplay::ComposeInterlaced() {
    // A mirror turns the light's circular polarisation round, and so exchanges the eyes.
    if (Mirror())
        osl::InterleaveRows(m_RightEye, m_LeftEye, m_Main);
    else
        osl::InterleaveRows(m_LeftEye, m_RightEye, m_Main);
}

// Every change of these conditions ends in a paint.
void CDisplay::UpdateNvidiaOutput() {
    const bool wasOn = m_Nvidia.IsOn();
    if (IsStereo() && StereoType() == ST_NVIDIA && !m_Hidden && !m_Blank && !m_DrawFailed)
        m_Nvidia.Create(m_Placement.Bounds);
    else
        m_Nvidia.Release();

    if (m_Nvidia.IsOn() && !wasOn)
        m_Window->Present(platform::Canvas(), false);  // Or the old chart would flash up afterwards.
    else if (wasOn && !m_Nvidia.IsOn())
        m_Mailbox.Post([this] { OnSize(); });  // The monitors were not followed meanwhile.
}

void CDisplay::PresentNvidia() {
    if (m_Nvidia.IsOn())
        return m_Nvidia.Present(m_LeftEye.DC(), m_RightEye.DC(), Mirror());
    // The terminal already names the stereo test, so the chart before must not stay.
    DC().Fill(platform::kBlack);
    ShowError(L"Could not start the stereo output for shutter glasses");
    m_Window->Present(DC(), Mirror());
}

bool CDisplay::IsStereo() const {
    return m_Test && m_Test->IsStereo();
}

void CDisplay::Clear(platform::Color color) {
    m_Main.DC().Fill(color);
    if (IsStereo()) {
        m_LeftEye.DC().Fill(color);
        m_RightEye.DC().Fill(color);
    }
}

void CDisplay::ShowError(std::wstring_view message) {
    platform::TextFont(kMessageCellHeight, platform::FontWeight::Bold)
        .Draw(DC(), message.substr(0, kMaxMessageLength), {Width() / 2, Height() / 2},
              platform::TextAlign::TopCentre, platform::kWhite, platform::kBlack);
}

}  // namespace vft
