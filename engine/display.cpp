// The display's window and calibration. Its painting is in display_paint.cpp and display_media.cpp.

#include "engine/display.h"

#include <cmath>

#include "engine/numbers.h"

namespace vft {
namespace {

constexpr int kSurfaceDepth = 24;
/// 2.5 minutes of arc.
constexpr long double kHalfLetterRadians = 0.0007272205216643039;

}  // namespace

CDisplay::PLACEMENT CDisplay::FindMonitor() const {
    const std::vector<platform::Rect> monitors = m_Desktop.Monitors();
    const bool valid = Monitor() >= 0 && Monitor() < std::ssize(monitors);
    return {monitors.at(valid ? Monitor() : 0), valid};
}

void CDisplay::Create() {
    const PLACEMENT placement = FindMonitor();
    CWindow::Create({"VftDisplay", "QZ-715", platform::WindowKind::Screen, placement.Bounds});
    m_Placement = placement;
    ResizeToMonitor();
    if (!m_Hidden)
        m_Window->SetVisible(true);
    Update(false);
}

void CDisplay::SetMonitor(int monitor) {
    if (monitor == Monitor())
        return;
    const int before = Monitor();
    m_Settings.Monitor = monitor;
    try {
        Create();
    } catch (...) {
        // The window stays where it was, and so does the setting that says where that is.
        m_Settings.Monitor = before;
        throw;
    }
}

void CDisplay::ResizeToMonitor() {
    for (osl::CBitmap* surface : {&m_Main, &m_LeftEye, &m_RightEye})
        surface->Create(m_Placement.Bounds.Width(), m_Placement.Bounds.Height(), kSurfaceDepth);
    m_Nvidia.Release();
    m_Dirty = true;
}

void CDisplay::OnSize() {
    if (!m_Window || m_Nvidia.IsOn())
        return;
    const platform::Rect before = m_Placement.Bounds;
    m_Placement = FindMonitor();
    if (m_Placement.Bounds != before) {
        m_Window->SetBounds(m_Placement.Bounds);
        ResizeToMonitor();
    }
    OnPaint();
}

void CDisplay::OnKeyDown(platform::Key key) {
    if (key == platform::Key::Escape)
        SetHidden(true);
}

void CDisplay::OnActivate(bool active) {
    if (!active && m_Nvidia.IsOn())
        SetHidden(true);
}

void CDisplay::SetHidden(bool hidden) {
    if (hidden == m_Hidden)
        return;
    m_Hidden = hidden;
    if (m_Window)
        m_Window->SetVisible(!hidden);
    LayoutVideo();
    OnPaint();
}

void CDisplay::Focus() {
    SetHidden(false);
    if (m_Window)
        m_Window->Focus();
}

void CDisplay::SetBlank(bool blank) {
    m_Blank = blank;
    LayoutVideo();
    OnPaint();
}

void CDisplay::SetTest(CTest* test) {
    m_Test = test;
    Update(true);
}

void CDisplay::SetStereoType(STEREO_TYPE type) {
    m_Settings.StereoType = type;
    Update(true);
}

int CDisplay::OptotypeSize(double decimalAcuity) const {
    const long double metres = 2 * std::tan(kHalfLetterRadians) * ViewingDistance() / decimalAcuity;
    return Truncate(static_cast<double>(std::trunc(metres * VerticalResolution())));
}

int CDisplay::AngleToPixels(double radians) const {
    return Truncate(std::tan(radians * 0.5) * (2 * ViewingDistance()) * VerticalResolution());
}

bool CDisplay::RequiresCalibration() const {
    return !MonitorValid() || CalibratedWidth() != Width() || CalibratedHeight() != Height();
}

void CDisplay::SaveCalibratedDimensions() {
    m_Settings.CalibratedWidth = Width();
    m_Settings.CalibratedHeight = Height();
}

void CDisplay::SetViewingDistance(double metres) {
    m_Settings.ViewingDistance = RequirePositive(metres, "ViewingDistance");
}

void CDisplay::SetHorizontalResolution(double pixelsPerMetre) {
    m_Settings.HorizontalResolution = RequirePositive(pixelsPerMetre, "HorizontalResolution");
}

void CDisplay::SetVerticalResolution(double pixelsPerMetre) {
    m_Settings.VerticalResolution = RequirePositive(pixelsPerMetre, "VerticalResolution");
}

void CDisplay::ReadSettings(osl::CXmlIStream& reader) {
    m_Settings.Read(reader);
    SetHidden(HideOnStartup());
}

}  // namespace vft
