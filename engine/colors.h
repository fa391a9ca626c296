#pragma once

// Contrast runs from 0 (invisible) to 1 (full) on a logarithmic scale of 766 greys, which are got by
// raising one colour channel at a time. Values beyond either end count as that end.

#include "engine/setting_enums.h"
#include "foundation/bitmap.h"

namespace vft {

/// The grey step, from 765 (white) at contrast 0 to 0 (black) at contrast 1.
int ContrastToGreyLevel(double contrast);
double GreyLevelToContrast(int greyLevel);
/// The nearest contrast that the grey scale can show.
double QuantizeContrast(double contrast);
/// The least contrast that can be seen at all: one grey step from the background.
double FaintestContrast();
platform::Color ContrastColor(platform::Color back, platform::Color fore, double contrast);

platform::Color ColorChannelToColor(COLOR_CHANNEL channels);

/// Makes a paletted bitmap show 0 as `back`, its highest value as `fore`, and blends in between.
void SetPaletteRamp(osl::CBitmap& bitmap, platform::Color fore, platform::Color back);

}  // namespace vft
