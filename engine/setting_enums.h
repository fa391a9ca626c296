#pragma once

#include "engine/named_enum.h"

namespace vft {

enum MEASUREMENT_SYSTEM : int { MS_IMPERIAL, MS_METRIC };

template <>
struct EnumTable<MEASUREMENT_SYSTEM> {
    static constexpr const char* kTypeName = "MEASUREMENT_SYSTEM";
    static constexpr ENUM_MEMBER<MEASUREMENT_SYSTEM> kMembers[] = {{MS_IMPERIAL, "MS_IMPERIAL"},
                                                                   {MS_METRIC, "MS_METRIC"}};
};

/// The notation of acuity levels on the terminal.
enum LEVEL_FORMAT : int { LF_LOGMAR, LF_IMPERIAL, LF_METRIC, LF_DECIMAL };

template <>
struct EnumTable<LEVEL_FORMAT> {
    static constexpr const char* kTypeName = "LEVEL_FORMAT";
    static constexpr ENUM_MEMBER<LEVEL_FORMAT> kMembers[] = {
        {LF_LOGMAR, "LF_LOGMAR", L"Logmar"},
        {LF_IMPERIAL, "LF_IMPERIAL", L"Imperial"},
        {LF_METRIC, "LF_METRIC", L"Metric"},
        {LF_DECIMAL, "LF_DECIMAL", L"Decimal"},
    };
};

enum TEST_TYPE : int {
    TT_ACUITY,
    TT_XCYL,
    TT_DUOC,
    TT_DUOC_ACUITY,
    TT_FOG,
    TT_BINOCULAR,
    TT_BINOCULAR_ACUITY,
    TT_WORTH_FOUR,
    TT_GRATINGS,
    TT_CONTRAST,
    TT_STAIRCASE,
    TT_CHART,
    TT_FIXATION,
    TT_CALIBRATION,
    TT_STEREO_CALIBRATION,
};

template <>
struct EnumTable<TEST_TYPE> {
    static constexpr const char* kTypeName = "TEST_TYPE";
    static constexpr ENUM_MEMBER<TEST_TYPE> kMembers[] = {
        {TT_ACUITY, "TT_ACUITY", L"Acuity"},
        {TT_XCYL, "TT_XCYL", L"Cross Cylinder"},
        {TT_DUOC, "TT_DUOC", L"Duo-Chrome Chart"},
        {TT_DUOC_ACUITY, "TT_DUOC_ACUITY", L"Duo-Chrome Acuity"},
        {TT_FOG, "TT_FOG", L"Fogging"},
        {TT_BINOCULAR, "TT_BINOCULAR", L"Binocular Disparity"},
        {TT_BINOCULAR_ACUITY, "TT_BINOCULAR_ACUITY", L"Binocular Acuity"},
        {TT_WORTH_FOUR, "TT_WORTH_FOUR", L"Worth Four"},
        {TT_GRATINGS, "TT_GRATINGS", L"Gratings"},
        {TT_CONTRAST, "TT_CONTRAST", L"Contrast Threshold"},
        {TT_STAIRCASE, "TT_STAIRCASE", L"Acuity Staircase"},
        {TT_CHART, "TT_CHART", L"Charts"},
        {TT_FIXATION, "TT_FIXATION", L"Fixation Targets"},
        {TT_CALIBRATION, "TT_CALIBRATION", L"Display Calibration"},
        {TT_STEREO_CALIBRATION, "TT_STEREO_CALIBRATION", L"Stereo Calibration"},
    };
};

/// Only the host selects these: they are neither in the main menu nor saved as the active test.
constexpr bool IsCalibrationScreen(TEST_TYPE type) {
    return type == TT_CALIBRATION || type == TT_STEREO_CALIBRATION;
}

enum TELEPAD_DEVICE : int { TD_QZ715, TD_WINDOWS_EMULATOR, TD_SMART_PHONE };

template <>
struct EnumTable<TELEPAD_DEVICE> {
    static constexpr const char* kTypeName = "TELEPAD_DEVICE";
    static constexpr ENUM_MEMBER<TELEPAD_DEVICE> kMembers[] = {
        {TD_QZ715, "TD_QZ715"},
        {TD_WINDOWS_EMULATOR, "TD_WINDOWS_EMULATOR"},
        {TD_SMART_PHONE, "TD_SMART_PHONE"},
    };
};

enum STEREO_TYPE : int { ST_ANAGLYPHIC, ST_INTERLACED, ST_NVIDIA };

template <>
struct EnumTable<STEREO_TYPE> {
    static constexpr const char* kTypeName = "STEREO_TYPE";
    static constexpr ENUM_MEMBER<STEREO_TYPE> kMembers[] = {
        {ST_ANAGLYPHIC, "ST_ANAGLYPHIC"},
        {ST_INTERLACED, "ST_INTERLACED"},
        {ST_NVIDIA, "ST_NVIDIA"},
    };
};

/// A mask: any sum of red, green and blue is valid.
enum COLOR_CHANNEL : int { CC_RED = 1, CC_GREEN = 2, CC_BLUE = 4, CC_CYAN = 6 };

template <>
struct EnumTable<COLOR_CHANNEL> {
    static constexpr const char* kTypeName = "COLOR_CHANNEL";
    static constexpr ENUM_MEMBER<COLOR_CHANNEL> kMembers[] = {
        {CC_RED, "CC_RED", L"Red"},
        {CC_GREEN, "CC_GREEN", L"Green"},
        {CC_BLUE, "CC_BLUE", L"Blue"},
        {CC_CYAN, "CC_CYAN", L"Cyan"},
    };
};

inline constexpr auto TestTypeName = EnumLabel<TEST_TYPE>;
inline constexpr auto LevelFormatName = EnumLabel<LEVEL_FORMAT>;
inline constexpr auto ColorChannelName = EnumLabel<COLOR_CHANNEL>;

}  // namespace vft
