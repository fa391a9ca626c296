#pragma once

#include <gmock/gmock.h>
#include <qz715/visual_function_tester.h>

#include "fake_bluetooth.h"
#include "platform/canvas.h"
#include "rig/installation.h"

namespace Talvern::QZ715 {

inline constexpr DeviceType kEmulator{1};

/// All that testers need around them: settings files, SDL's offscreen desktop, and a handheld within reach.
class ConsultingRoom : public testing::Test {
protected:
    ConsultingRoom();

    /// Does `action`, and runs the message loop until a patient's display presents a picture that `wanted`
    /// accepts. It sees every picture, however briefly shown. False when none comes.
    [[nodiscard]] static bool Presents(const std::function<void()>& action,
                                       const std::function<bool(const platform::Canvas&)>& wanted);

    /// A video whose frames are plain red, green and blue.
    static std::wstring Clip();
    static bool IsClipFrame(const platform::Canvas& picture);

    support::Installation files;
    peer::FakeBluetooth bluetooth;
};

}  // namespace Talvern::QZ715
