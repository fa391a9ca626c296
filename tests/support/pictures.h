#pragma once

// Looking at pictures as a patient would: where the ink is, and how much of it.

#include <ostream>
#include <string>
#include <vector>

#include "platform/canvas.h"

namespace platform {
void PrintTo(const Rect& rect, std::ostream* out);
}

namespace support {

/// The rows of a small picture, top first: '#' black, '.' white, '+' anything else.
using Art = std::vector<std::string>;
Art ToArt(const platform::Canvas& picture);
platform::Canvas FromArt(const Art& rows, int depth);

/// The smallest rectangle around the pixels of `area` that are not `paper`; all zero without any.
platform::Rect InkBounds(const platform::Canvas& picture, platform::Color paper, const platform::Rect& area);
platform::Rect InkBounds(const platform::Canvas& picture, platform::Color paper = platform::kWhite);

/// The bands of rows that hold ink, top first, each as wide as its ink: the lines of a chart.
std::vector<platform::Rect> InkRows(const platform::Canvas& picture,
                                    platform::Color paper = platform::kWhite);
/// The bands of columns that hold ink within `area`, leftmost first: the letters of a line.
std::vector<platform::Rect> InkColumns(const platform::Canvas& picture, const platform::Rect& area,
                                       platform::Color paper = platform::kWhite);

bool SamePicture(const platform::Canvas& a, const platform::Canvas& b);

}  // namespace support
