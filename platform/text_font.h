#pragma once

#include <memory>
#include <string_view>

#include "platform/canvas.h"

namespace platform {

/// Which point of a text's cells is given.
enum class TextAlign { BottomLeft, BottomRight, TopCentre };

enum class FontWeight { Regular, Bold };

/// The sans-serif face of the terminal and of messages: Liberation Sans, which has the widths of Arial.
class TextFont {
public:
    /// `cellHeight` is that of a whole line in pixels, not of the em. Throws std::runtime_error when the
    /// system has no font to offer.
    TextFont(int cellHeight, FontWeight weight);
    ~TextFont();

    [[nodiscard]] int Width(std::wstring_view text, const Canvas& target);
    /// Opaque: the cells are filled with `back`. Anti-aliased, except on a 1-bit canvas.
    void Draw(Canvas& target, std::wstring_view text, Point at, TextAlign align, Color fore, Color back);

private:
    class Face;
    std::unique_ptr<Face> m_Face;
    int m_CellHeight;
};

}  // namespace platform
