#pragma once

#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "foundation/bitmap.h"

struct FT_FaceRec_;

namespace vft {

/// One rendered glyph. Its pixels hold the coverage; its colour table turns that into colours.
class CChar : public osl::CBitmap {
public:
    /// Renders at an em of `size` pixels, `scale` times as wide. Throws font_error, also for a glyph far
    /// larger than any screen. One of less than a pixel, or of code 0, draws nothing.
    CChar(wchar_t code, int size, double scale, bool antiAlias, FT_FaceRec_& face);

    /// (x, y) is the pen position on the baseline. Opaque: the glyph's whole box is painted.
    void Draw(platform::Canvas& target, int x, int y, platform::Color back, platform::Color fore);

private:
    platform::Point m_Corner;  // From the pen position.
    bool m_Blank = true;
    std::optional<std::pair<platform::Color, platform::Color>> m_TableColors;
};

/// A TrueType file of optotypes or targets. Fonts are shared, so every user sets the style first.
class CFont {
public:
    struct STYLE {
        /// Pixels to the em, which is the height of an optotype.
        int Size = 10;
        /// Width over height.
        double Scale = 1.0;
        /// Between a letter and its I-bars, as a fraction of the size.
        double IBarsGap = 0.5;
        bool AntiAlias = true;
        platform::Color ForeColor = platform::kBlack;
        platform::Color BackColor = platform::kWhite;
    };

    /// Opens the file in the application's folder, for the life of the process. Throws font_error.
    explicit CFont(const std::string& fileName);
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;

    /// Valid until the next glyph of any font is asked for.
    CChar& GetChar(wchar_t code);
    void DrawChar(platform::Canvas& target, wchar_t code, int x, int y);
    /// Four crowding bars around the letter with that pen position.
    void DrawIBars(platform::Canvas& target, int x, int y) const;

    // In pixels, at the current style.
    [[nodiscard]] int MaxAdvanceWidth() const;
    [[nodiscard]] int MaxGlyphWidth() const;
    [[nodiscard]] int MaxGlyphHeight() const;
    [[nodiscard]] int LineHeight() const;
    /// Of a letter together with its bars.
    [[nodiscard]] int IBarsHeight() const;

    [[nodiscard]] bool IsLeaFont() const;
    void ClearCache();

    STYLE Style;

private:
    /// Code, size, scale and anti-aliasing. The colours are not part of a glyph.
    using CHAR_KEY = std::tuple<wchar_t, int, double, bool>;

    [[nodiscard]] int ToPixels(long fontUnits, double scale = 1) const;
    [[nodiscard]] int BarGap() const;
    [[nodiscard]] int BarThickness() const;

    FT_FaceRec_* m_Face = nullptr;
    std::map<CHAR_KEY, CChar> m_Glyphs;
};

/// The process's one font of that file name, opened at the first request.
CFont& GetFont(const std::string& fileName);
/// The font of the targets.
CFont& GetDefaultFont();
void ClearFontCaches();

}  // namespace vft
