#pragma once

// The three fogging targets at their calibrated size, turned clockwise by an angle in degrees.

#include "engine/display.h"

namespace vft {

/// A half circle of lines ten degrees apart; only its needle turns.
osl::CBitmap RenderFan(const CDisplay& display, double degrees);
osl::CBitmap RenderV(const CDisplay& display, double degrees);
osl::CBitmap RenderL(const CDisplay& display, double degrees);

}  // namespace vft
