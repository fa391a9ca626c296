#include "support/terminal_text.h"

#include "platform/text_font.h"
#include "support/pictures.h"

namespace support {

using namespace platform;

bool Contains(const Canvas& picture, const Canvas& part) {
    const auto occursAt = [&](int left, int top) {
        for (int x = 0; x < part.Width(); ++x) {
            for (int y = 0; y < part.Height(); ++y) {
                if (picture.Pixel({left + x, top + y}) != part.Pixel({x, y}))
                    return false;
            }
        }
        return true;
    };
    for (int top = 0; top + part.Height() <= picture.Height(); ++top) {
        for (int left = 0; left + part.Width() <= picture.Width(); ++left) {
            if (occursAt(left, top))
                return true;
        }
    }
    return false;
}

bool ShowsText(const Canvas& screen, std::wstring_view text) {
    constexpr int kCellHeight = 16;
    static TextFont font(kCellHeight, FontWeight::Bold);
    const auto shows = [&](Color fore, Color back) {
        Canvas cells(font.Width(text, screen), kCellHeight, screen.Depth());
        font.Draw(cells, text, {0, kCellHeight}, TextAlign::BottomLeft, fore, back);
        const Rect ink = InkBounds(cells, back);
        Canvas trimmed(ink.Width(), ink.Height(), screen.Depth());
        trimmed.Copy({}, cells, ink);
        return Contains(screen, trimmed);
    };
    return shows(kBlack, kWhite) || shows(kWhite, kBlack);
}

}  // namespace support
