#pragma once

#include <memory>
#include <string>
#include <vector>

#include "qz715/types.h"

namespace Talvern::QZ715 {

/// The tester: the patient's display and the practitioner's terminal.
///
/// Use it on one thread only, and run the MessageLoop on that thread. All the testers of a process share
/// the one MessageLoop, and so that one thread. A property is a getter and a setter of the same name.
/// Every member throws UnmanagedError when it fails, and DisposedError after Dispose.
///
/// The fonts and the settings files lie in the folder of the host's executable. Whenever the tester reads
/// or writes a file of its own, it makes that folder the process's current one.
///
/// Unless it says otherwise, a setter only stores its value: ApplySettings shows and saves it.
class QZ715_API VisualFunctionTester {
public:
    /// Reads the settings and makes the windows. The terminal still needs OpenDevice. The display starts
    /// hidden when HideDisplayOnStartup is set or DeviceNumber is empty.
    VisualFunctionTester();
    /// Disposes.
    ~VisualFunctionTester();
    VisualFunctionTester(const VisualFunctionTester&) = delete;
    VisualFunctionTester& operator=(const VisualFunctionTester&) = delete;

    /// Saves the common settings and closes the terminal and the windows. A second call does nothing.
    /// A failed save is only reported on the standard error stream: to learn of one, call ApplySettings.
    void Dispose();
    /// Starts the active test afresh with the current settings, and saves them.
    void ApplySettings();

    // ---- Display and calibration

    /// Metres from the patient's eyes to the screen, by way of the mirror if there is one. Must be positive.
    [[nodiscard]] double ViewingDistance() const;
    void ViewingDistance(double metres);
    /// Pixels per metre across the screen. Must be positive.
    [[nodiscard]] double HorizontalResolution() const;
    void HorizontalResolution(double pixelsPerMetre);
    /// Pixels per metre down the screen. Must be positive.
    [[nodiscard]] double VerticalResolution() const;
    void VerticalResolution(double pixelsPerMetre);
    /// Pixels of the square that TestType::Calibration shows. Divided by the metres that a ruler gives, they
    /// are the two resolutions.
    [[nodiscard]] int CalibrationPanelWidth() const;
    [[nodiscard]] int CalibrationPanelHeight() const;
    /// Records that the resolutions are right for the monitor's present size in pixels.
    void SaveCalibrationDimensions();
    /// The monitor's size in pixels at the last SaveCalibrationDimensions; 0 before the first.
    [[nodiscard]] int CalibratedWidth() const;
    [[nodiscard]] int CalibratedHeight() const;
    /// The letter sizes cannot be trusted: the monitor is missing, or not of the calibrated size.
    [[nodiscard]] bool RequiresCalibration() const;

    /// The patient's monitor; 0 is the primary one. Setting it moves the display at once.
    [[nodiscard]] int Monitor() const;
    void Monitor(int number);
    /// False when that monitor is not attached, and the primary one stands in.
    [[nodiscard]] bool MonitorValid() const;
    /// The picture is flipped left to right, for a patient who sees the screen in a mirror.
    [[nodiscard]] bool MirrorDisplay() const;
    void MirrorDisplay(bool mirror);
    /// Setting it acts at once. Escape in the display hides it, and any terminal key shows it.
    [[nodiscard]] bool DisplayHidden() const;
    void DisplayHidden(bool hidden);
    /// The display is hidden at the next start.
    [[nodiscard]] bool HideDisplayOnStartup() const;
    void HideDisplayOnStartup(bool hide);
    /// Shows the display and gives it the keyboard.
    void FocusDisplay();

    // ---- Stereo

    /// Setting it repaints at once.
    [[nodiscard]] QZ715::StereoType StereoType() const;
    void StereoType(QZ715::StereoType type);
    /// Each eye gets the other's picture.
    [[nodiscard]] bool SwapStereoEyes() const;
    void SwapStereoEyes(bool swap);
    /// The filter before the left eye.
    [[nodiscard]] ColorChannel LeftAnaglyphicColor() const;
    void LeftAnaglyphicColor(ColorChannel channel);
    /// The filter before the right eye.
    [[nodiscard]] ColorChannel RightAnaglyphicColor() const;
    void RightAnaglyphicColor(ColorChannel channel);
    /// The colour of stereo targets.
    [[nodiscard]] Color StereoForeColor() const;
    void StereoForeColor(Color color);
    /// The colour behind stereo targets.
    [[nodiscard]] Color StereoBackColor() const;
    void StereoBackColor(Color color);

    // ---- Tests

    /// Setting it switches the display and the terminal at once.
    [[nodiscard]] TestType ActiveTest() const;
    void ActiveTest(TestType test);
    /// The pictures and videos of TestType::Fixation, in the order of its menu. Give each a name of its own:
    /// the one on show is remembered by it. Setting the list changes the menu at once, and an empty one also
    /// clears the display. A file that cannot be loaded gives a message on the display when it is chosen.
    [[nodiscard]] std::vector<FixationChart> FixationCharts() const;
    void FixationCharts(const std::vector<FixationChart>& charts);
    /// The same for TestType::Chart.
    [[nodiscard]] std::vector<Chart> Charts() const;
    void Charts(const std::vector<Chart>& charts);
    /// Kept for the host. The tester's own lengths are always metres.
    [[nodiscard]] QZ715::MeasurementSystem MeasurementSystem() const;
    void MeasurementSystem(QZ715::MeasurementSystem system);
    /// The colour of the left panel, or half, of the two duochrome tests.
    [[nodiscard]] Color DuochromeLeftColor() const;
    void DuochromeLeftColor(Color color);
    /// The colour of the right one.
    [[nodiscard]] Color DuochromeRightColor() const;
    void DuochromeRightColor(Color color);

    // ---- Terminal

    /// Setting another kind replaces the device at once, by a closed one.
    [[nodiscard]] QZ715::DeviceType DeviceType() const;
    void DeviceType(QZ715::DeviceType type);
    /// The handheld to connect to at the next OpenDevice, as GetDeviceNumbers gives it.
    [[nodiscard]] std::string DeviceNumber() const;
    void DeviceNumber(const std::string& number);
    /// The TCP port on which the next OpenDevice waits for a phone. Discovery takes the UDP port above it.
    [[nodiscard]] std::string PortNumber() const;
    void PortNumber(const std::string& port);
    /// Kept for the host.
    [[nodiscard]] std::string BluetoothFriendlyName() const;
    void BluetoothFriendlyName(const std::string& name);

    /// Starts calling the handheld, or waiting for a phone, and returns. Throws NoDongleError.
    void OpenDevice();
    /// OpenDevice with this handheld's number, which is not stored. Does nothing for other terminals.
    void TestOpenDevice(const std::string& deviceNumber);
    /// Ends the connection; OpenDevice may follow.
    void CloseDevice();
    /// Always true.
    [[nodiscard]] bool IsValidDevice() const;
    /// Searches for handhelds in reach and, over RFCOMM, adds those that the system has paired, trusted or
    /// connected. Takes ten seconds or more, and ends the connection until the next OpenDevice. Empty unless
    /// the terminal is the handheld and it is open.
    std::vector<QZ715::DeviceNumber> GetDeviceNumbers();

private:
    class Core;
    std::unique_ptr<Core> m_Controller;
};

/// One for the whole process. Windows, keys and exposure times are handled only while the testers' thread is
/// in Run or DispatchPending.
class QZ715_API MessageLoop {
public:
    MessageLoop() = delete;

    /// Returns after Quit, when the user closes the emulator window, or at SDL's quit event: the one that SDL
    /// makes of Ctrl+C in a host that started SDL's video before its first tester, or one that any thread
    /// pushes. Events that the host's other threads push with SDL_PushEvent are taken as they come, within
    /// 100 ms, even while nothing else happens. Throws std::runtime_error, which names the lost connection,
    /// when the Wayland compositor has gone, and so at every later call while a tester lives: the testers can
    /// then only be destroyed. Where the X server goes, Xlib ends the process with status 1 instead.
    static void Run();
    /// For a host with a loop of its own: handles what is waiting, and returns false where Run would have
    /// returned, and throws where it would have thrown. A timed exposure runs long by however late this is
    /// called.
    static bool DispatchPending();
    /// May be called on any thread, and in a signal handler.
    static void Quit() noexcept;
};

}  // namespace Talvern::QZ715
