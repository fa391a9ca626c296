#pragma once

#include "engine/setting_enums.h"
#include "platform/geometry.h"

namespace vft {

/// What is saved of the patient display: its calibration and its stereo set-up.
struct DISPLAY_SETTINGS {
    /// Metres from the patient's eyes to the screen, by way of the mirror if there is one.
    double ViewingDistance = 6.0;
    /// Pixels per metre.
    double HorizontalResolution = 3390.0;
    double VerticalResolution = 3390.0;
    bool Mirror = false;
    /// 0 is the primary one.
    int Monitor = 1;
    bool HideOnStartup = false;
    /// The monitor's size in pixels when it was calibrated.
    int CalibratedWidth = 0;
    int CalibratedHeight = 0;
    STEREO_TYPE StereoType = ST_ANAGLYPHIC;
    COLOR_CHANNEL LeftAnaglyphicColor = CC_BLUE;
    COLOR_CHANNEL RightAnaglyphicColor = CC_RED;
    platform::Color StereoForeColor = platform::kWhite;
    platform::Color StereoBackColor = platform::kBlack;
    bool SwapStereoEyes = false;

    /// The "Display" element. What an older version lacks keeps its value.
    void Write(osl::CXmlOStream& writer) const;
    void Read(osl::CXmlIStream& reader);
};

}  // namespace vft
