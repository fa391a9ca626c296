#pragma once

#include "engine/display_settings.h"
#include "engine/nvidia_output.h"
#include "engine/video_output.h"
#include "foundation/bitmap.h"
#include "foundation/window.h"
#include "platform/message_loop.h"

namespace vft {

class CTest;

/// The patient's screen: a window that covers one monitor, the surfaces that the active test draws on, and
/// the calibration that turns angles into pixels.
class CDisplay final : private osl::CWindow, private CVideoScreen {
public:
    explicit CDisplay(platform::Desktop& desktop) : CWindow(desktop) {}

    /// Opens the window on the configured monitor, or on the primary one when that is not attached.
    void Create();
    /// Paints the test at once. Not owned; null shows black.
    void SetTest(CTest* test);
    /// Has the test draw again: before this returns, or else once the message loop gets to it.
    /// A test that fails to draw is replaced by its error's text.
    void Update(bool now);
    /// A far quicker Update(true), for a test that is not stereo and whose new picture is the old one with
    /// these rows in the back colour.
    void EraseRows(int top, int bottom);

    [[nodiscard]] bool Hidden() const { return m_Hidden; }
    void SetHidden(bool hidden);
    /// Shows the display and gives it the keyboard, so that Escape hides it.
    void Focus();
    /// Black in place of the picture, which comes back unchanged.
    [[nodiscard]] bool Blank() const { return m_Blank; }
    void SetBlank(bool blank);

    // Calibration. All sizes are vertical; the same length across the screen is PixelAspect times that.

    /// Height of a letter on this display, in whole pixels. Acuity 1.0 subtends five minutes of arc.
    [[nodiscard]] int OptotypeSize(double decimalAcuity) const;
    [[nodiscard]] int AngleToPixels(double radians) const;
    [[nodiscard]] double PixelAspect() const { return HorizontalResolution() / VerticalResolution(); }
    /// The window is not on the configured monitor, or that has changed its size since it was calibrated.
    [[nodiscard]] bool RequiresCalibration() const;
    void SaveCalibratedDimensions();

    // For a test's Draw.

    [[nodiscard]] int Width() const { return m_Main.Width(); }
    [[nodiscard]] int Height() const { return m_Main.Height(); }
    [[nodiscard]] platform::Canvas& DC() { return m_Main.DC(); }
    /// These two honour SwapStereoEyes.
    [[nodiscard]] platform::Canvas& LeftEyeDC() { return (SwapStereoEyes() ? m_RightEye : m_LeftEye).DC(); }
    [[nodiscard]] platform::Canvas& RightEyeDC() { return (SwapStereoEyes() ? m_LeftEye : m_RightEye).DC(); }
    [[nodiscard]] platform::Color ForeColor() const { return platform::kBlack; }
    [[nodiscard]] platform::Color BackColor() const { return platform::kWhite; }
    [[nodiscard]] bool IsStereo() const;
    /// Fills the main surface, and for a stereo test the eye surfaces too.
    void Clear(platform::Color color);
    void ClearToBackColor() { Clear(BackColor()); }
    /// Writes the message, white on black, in the middle of the main surface.
    void ShowError(std::wstring_view message);

    // Pictures and videos, fitted to the screen with their proportions kept. A file that cannot be loaded
    // gives a message on the display, and no exception. Each load ends the video before.

    /// For a test's Draw. A BMP or a JPEG, whatever its name.
    void LoadImage(const std::wstring& path);
    /// For a test's Draw. Returns at once: the frames, or the message, come through the message loop.
    /// A blank or hidden display pauses the video; what these keys ask for meanwhile plays only once the
    /// display is seen again, which also resumes a paused video.
    void LoadVideo(const std::wstring& path, bool loop, bool sound);
    void StopVideo() { m_Video.Stop(); }
    /// Plays a video that has ended again.
    void TogglePause() { m_Video.TogglePause(); }
    /// From its first frame.
    void RestartVideo() { m_Video.Restart(); }

    // Settings (see DISPLAY_SETTINGS). A new value shows at the next paint; only SetMonitor and
    // SetStereoType cause one. The first three setters throw invalid_setting_error.

    void WriteSettings(osl::CXmlOStream& writer) const { m_Settings.Write(writer); }
    void ReadSettings(osl::CXmlIStream& reader);

    [[nodiscard]] double ViewingDistance() const { return m_Settings.ViewingDistance; }
    void SetViewingDistance(double metres);
    [[nodiscard]] double HorizontalResolution() const { return m_Settings.HorizontalResolution; }
    void SetHorizontalResolution(double pixelsPerMetre);
    [[nodiscard]] double VerticalResolution() const { return m_Settings.VerticalResolution; }
    void SetVerticalResolution(double pixelsPerMetre);
    [[nodiscard]] int CalibratedWidth() const { return m_Settings.CalibratedWidth; }
    [[nodiscard]] int CalibratedHeight() const { return m_Settings.CalibratedHeight; }
    [[nodiscard]] bool Mirror() const { return m_Settings.Mirror; }
    void SetMirror(bool mirror) { m_Settings.Mirror = mirror; }
    [[nodiscard]] bool HideOnStartup() const { return m_Settings.HideOnStartup; }
    void SetHideOnStartup(bool hide) { m_Settings.HideOnStartup = hide; }
    [[nodiscard]] int Monitor() const { return m_Settings.Monitor; }
    /// Moves the window. When none can be opened there, throws, and the window and the number stay.
    void SetMonitor(int monitor);
    [[nodiscard]] bool MonitorValid() const { return m_Placement.Valid; }

    [[nodiscard]] STEREO_TYPE StereoType() const { return m_Settings.StereoType; }
    void SetStereoType(STEREO_TYPE type);
    [[nodiscard]] bool SwapStereoEyes() const { return m_Settings.SwapStereoEyes; }
    void SetSwapStereoEyes(bool swap) { m_Settings.SwapStereoEyes = swap; }
    [[nodiscard]] COLOR_CHANNEL LeftAnaglyphicColor() const { return m_Settings.LeftAnaglyphicColor; }
    void SetLeftAnaglyphicColor(COLOR_CHANNEL channels) { m_Settings.LeftAnaglyphicColor = channels; }
    [[nodiscard]] COLOR_CHANNEL RightAnaglyphicColor() const { return m_Settings.RightAnaglyphicColor; }
    void SetRightAnaglyphicColor(COLOR_CHANNEL channels) { m_Settings.RightAnaglyphicColor = channels; }
    [[nodiscard]] platform::Color StereoForeColor() const { return m_Settings.StereoForeColor; }
    void SetStereoForeColor(platform::Color color) { m_Settings.StereoForeColor = color; }
    [[nodiscard]] platform::Color StereoBackColor() const { return m_Settings.StereoBackColor; }
    void SetStereoBackColor(platform::Color color) { m_Settings.StereoBackColor = color; }

private:
    struct PLACEMENT {
        platform::Rect Bounds;
        /// On the monitor that was asked for.
        bool Valid = false;
    };

    void OnPaint() override;
    void OnSize() override;
    void OnKeyDown(platform::Key key) override;
    void OnActivate(bool active) override;
    void ShowFrame(const platform::VideoFrame& frame) override;
    void ShowVideoError(const std::wstring& path) override;

    [[nodiscard]] PLACEMENT FindMonitor() const;
    void ResizeToMonitor();
    void Render();
    void DrawTest();
    void ComposeAnaglyph();
    void ComposeInterlaced();
    void UpdateNvidiaOutput();
    void PresentNvidia();
    void LayoutVideo();

    DISPLAY_SETTINGS m_Settings;
    PLACEMENT m_Placement;
    CTest* m_Test = nullptr;
    osl::CBitmap m_Main;
    osl::CBitmap m_LeftEye;
    osl::CBitmap m_RightEye;
    bool m_Hidden = false;
    bool m_Blank = false;
    /// The test must draw before the next picture is shown.
    bool m_Dirty = true;
    /// The main surface holds an error's text, and the eye surfaces half a picture.
    bool m_DrawFailed = false;
    CNvidiaOutput m_Nvidia{m_Desktop, *this};
    CVideoOutput m_Video{m_Desktop, *this};
    /// Where the last frame was drawn.
    platform::Rect m_VideoArea;
    platform::Mailbox m_Mailbox;
};

}  // namespace vft
