#pragma once

// The values and errors that pass through VisualFunctionTester. Narrow text is UTF-8.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

#define QZ715_API __attribute__((visibility("default")))

namespace Talvern::QZ715 {

/// The practitioner's terminal. The emulator window has the value 1, and no name.
enum class DeviceType : std::int32_t {
    QZ715 = 0,       ///< The Bluetooth handheld.
    SmartPhone = 2,  ///< A phone on the local network.
};

/// The units that the host shows to its user.
enum class MeasurementSystem : std::int32_t { Imperial = 0, Metric = 1 };

/// How each eye gets its own picture.
enum class StereoType : std::int32_t {
    Anaglyphic = 0,  ///< Coloured glasses.
    Interlaced = 1,  ///< A monitor whose rows are polarised alternately.
    NVidia = 2,      ///< Shutter glasses.
};

/// What one filter of the coloured glasses lets through.
enum class ColorChannel : std::int32_t { Red = 1, Green = 2, Blue = 4, Cyan = 6 };

/// The tests. Three more have no name: 3 (duochrome acuity), 6 (binocular acuity) and 7 (Worth four dot).
enum class TestType : std::int32_t {
    Acuity = 0,
    XCyl = 1,
    Duochrome = 2,
    Fog = 4,
    Binocular = 5,  ///< Binocular disparity.
    Gratings = 8,
    Contrast = 9,
    Staircase = 10,
    Chart = 11,
    Fixation = 12,
    Calibration = 13,        ///< The square to measure; the terminal does not offer it.
    StereoCalibration = 14,  ///< "LEFT" and "RIGHT"; the terminal does not offer it.
};

/// Red, green and blue, each from 0 to 255.
struct Color {
    std::uint8_t R = 0;
    std::uint8_t G = 0;
    std::uint8_t B = 0;

    friend bool operator==(Color a, Color b) { return a.R == b.R && a.G == b.G && a.B == b.B; }
};

/// A picture or a video that the practitioner can show.
struct Chart {
    /// As the terminal lists it.
    std::wstring Name;
    /// A picture if it ends in ".bmp" or ".jpg", else a video. A relative name starts from the host's folder.
    std::wstring FileName;
};

struct FixationChart : Chart {
    /// It takes part in "Auto Play".
    bool AutoDisplay = false;
};

/// A handheld that a search found: in reach, or known to the system.
class DeviceNumber {
public:
    /// The name to show; empty when the link cannot learn it.
    [[nodiscard]] const std::string& FriendlyName() const { return m_FriendlyName; }
    void FriendlyName(std::string name) { m_FriendlyName = std::move(name); }
    /// The text for VisualFunctionTester::DeviceNumber.
    [[nodiscard]] const std::string& MACAddress() const { return m_MACAddress; }
    void MACAddress(std::string address) { m_MACAddress = std::move(address); }
    /// The name that the handheld gives itself.
    [[nodiscard]] const std::string& BluetoothFriendlyName() const { return m_BluetoothFriendlyName; }
    void BluetoothFriendlyName(std::string name) { m_BluetoothFriendlyName = std::move(name); }
    /// The friendly name or, without one, the address.
    [[nodiscard]] const std::string& DisplayName() const {
        return m_FriendlyName.empty() ? m_MACAddress : m_FriendlyName;
    }

private:
    std::string m_FriendlyName;
    std::string m_MACAddress;
    std::string m_BluetoothFriendlyName;
};

/// A failure inside the library: "Unmanaged Exception: <its type> Description: <its text>".
class QZ715_API UnmanagedError : public std::runtime_error {
public:
    using runtime_error::runtime_error;
};

/// The PC has neither a Bluetooth radio nor a usable USB adapter.
class QZ715_API NoDongleError : public std::runtime_error {
public:
    NoDongleError() : runtime_error("No usable Bluetooth adapter was found") {}
};

/// The tester was used after Dispose.
class QZ715_API DisposedError : public std::logic_error {
public:
    DisposedError() : logic_error("The VisualFunctionTester has been disposed") {}
};

}  // namespace Talvern::QZ715
