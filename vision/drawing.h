#pragma once

// What the tests' pictures and terminal screens have in common.

#include "engine/controller.h"
#include "engine/font.h"

namespace vft {

/// Glyphs of that height on the patient display: calibrated in width, and smooth.
CFont::STYLE DisplayStyle(const CDisplay& display, int size, platform::Color fore, platform::Color back);
/// Glyphs of that height on the terminal, in its colours.
CFont::STYLE TerminalStyle(CController& terminal, int size);

/// The colour itself, except on a two-colour screen, where a light one would vanish into the paper.
platform::Color TerminalInk(CController& terminal, platform::Color color);

/// A letter in the font's style, between I-bars if they are wanted and the screen has room for them.
void DrawLetter(CFont& font, platform::Canvas& target, wchar_t letter, int x, int y, bool withIBars);

inline constexpr double kRadiansPerDegree = 0.01745329251994;

/// Neither empty nor so large that it would exhaust the memory.
bool IsDrawable(platform::Size size);
/// A blank bitmap on which FillPolygon draws in the display's colours. Throws std::range_error when it would
/// be too large.
osl::CBitmap NewInkBitmap(const CDisplay& display, platform::Size size);

/// The title and the two lines that frame the content.
void DrawHeading(CController& terminal, std::wstring_view title);

// The footer says what the arrow keys change. `offset` is in pixels from its left end.

/// The bottom edge of the footer's texts.
int FooterY(const CController& terminal);
void DrawUpDownLabel(CController& terminal, int offset, std::wstring_view text, bool atTop, bool atBottom);
void DrawLeftRightLabel(CController& terminal, int offset, std::wstring_view text);
void DrawRightEndLabel(CController& terminal, std::wstring_view text);

}  // namespace vft
