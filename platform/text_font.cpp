#include "platform/text_font.h"

#include <fontconfig/fontconfig.h>
#include <freetype/freetype.h>

#include <array>
#include <map>
#include <stdexcept>
#include <string>

#include "platform/owned.h"

namespace platform {
namespace {

/// The files of the regular and the bold face.
std::array<std::string, 2> FindFontFiles() {
    // A configuration of our own: the process-wide one is the host's to set up and to end.
    const Owned<FcConfig, FcConfigDestroy> config(FcInitLoadConfigAndFonts());
    const auto find = [&](const char* name) -> std::string {
        const Owned<FcPattern, FcPatternDestroy> wanted(FcNameParse(reinterpret_cast<const FcChar8*>(name)));
        FcConfigSubstitute(config.get(), wanted.get(), FcMatchPattern);
        FcDefaultSubstitute(wanted.get());
        FcResult result{};
        const Owned<FcPattern, FcPatternDestroy> match(FcFontMatch(config.get(), wanted.get(), &result));
        FcChar8* file = nullptr;
        if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch)
            throw std::runtime_error("no text font is installed; Liberation Sans is needed");
        return reinterpret_cast<const char*>(file);
    };
    return {find("Liberation Sans,Arial"), find("Liberation Sans,Arial:bold")};
}

const std::string& FontFile(FontWeight weight) {
    static const std::array<std::string, 2> files = FindFontFiles();
    return files[weight == FontWeight::Bold ? 1 : 0];
}

struct Glyph {
    Rect box;  ///< From the pen position on the baseline.
    int advance = 0;
    std::vector<std::uint8_t> coverage;
};

Color Blend(Color under, Color over, int coverage) {
    const auto mix = [&](int from, int to) { return from + (to - from) * coverage / 255; };
    return Rgb(mix(Red(under), Red(over)), mix(Green(under), Green(over)), mix(Blue(under), Blue(over)));
}

}  // namespace

class TextFont::Face {
public:
    Face(const std::string& file, int cellHeight) {
        FT_Library library = nullptr;
        FT_Face face = nullptr;
        FT_Init_FreeType(&library);
        m_Library.reset(library);
        if (!library || FT_New_Face(library, file.c_str(), 0, &face) != 0 || face->height <= 0 ||
            FT_Set_Pixel_Sizes(face, 0, cellHeight * face->units_per_EM / face->height) != 0)
            throw std::runtime_error("cannot use the font " + file);
        m_Face = face;
    }

    [[nodiscard]] int Descent() const { return static_cast<int>(-m_Face->size->metrics.descender / 64); }

    const Glyph& Find(wchar_t character, const Canvas& target) {
        const bool mono = target.Depth() == 1;
        const auto [entry, isNew] = m_Glyphs.try_emplace({character, mono});
        if (isNew)
            entry->second = Render(character, mono);
        return entry->second;
    }

private:
    Glyph Render(wchar_t character, bool mono) {
        const FT_Int32 hinting = mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL;
        if (FT_Load_Char(m_Face, character, FT_LOAD_RENDER | FT_LOAD_NO_BITMAP | hinting) != 0)
            return {};
        const FT_GlyphSlotRec& slot = *m_Face->glyph;
        const Size size{static_cast<int>(slot.bitmap.width), static_cast<int>(slot.bitmap.rows)};
        Glyph glyph{
            Rect::At({slot.bitmap_left, -slot.bitmap_top}, size), static_cast<int>(slot.advance.x / 64), {}};
        for (int y = 0; y < size.height; ++y) {
            const std::uint8_t* row = slot.bitmap.buffer + y * slot.bitmap.pitch;
            for (int x = 0; x < size.width; ++x)
                glyph.coverage.push_back(mono ? ((row[x / 8] & 0x80 >> x % 8) != 0 ? 255 : 0) : row[x]);
        }
        return glyph;
    }

    Owned<FT_LibraryRec_, FT_Done_FreeType> m_Library;
    FT_Face m_Face = nullptr;  // Freed with the library.
    std::map<std::pair<wchar_t, bool>, Glyph> m_Glyphs;
};

TextFont::TextFont(int cellHeight, FontWeight weight)
    : m_Face(std::make_unique<Face>(FontFile(weight), cellHeight)), m_CellHeight(cellHeight) {}

TextFont::~TextFont() = default;

int TextFont::Width(std::wstring_view text, const Canvas& target) {
    int width = 0;
    for (const wchar_t character : text)
        width += m_Face->Find(character, target).advance;
    return width;
}

void TextFont::Draw(Canvas& target, std::wstring_view text, Point at, TextAlign align, Color fore,
                    Color back) {
    const int width = Width(text, target);
    const Point corner = align == TextAlign::TopCentre     ? Point{at.x - width / 2, at.y}
                         : align == TextAlign::BottomRight ? Point{at.x - width, at.y - m_CellHeight}
                                                           : Point{at.x, at.y - m_CellHeight};
    target.Fill(Rect::At(corner, {width, m_CellHeight}), back);

    Point pen{corner.x, corner.y + m_CellHeight - m_Face->Descent()};
    for (const wchar_t character : text) {
        const Glyph& glyph = m_Face->Find(character, target);
        auto coverage = glyph.coverage.begin();
        for (int y = pen.y + glyph.box.top; y < pen.y + glyph.box.bottom; ++y) {
            for (int x = pen.x + glyph.box.left; x < pen.x + glyph.box.right; ++x, ++coverage) {
                if (*coverage != 0)
                    target.SetPixel({x, y}, Blend(target.Pixel({x, y}), fore, *coverage));
            }
        }
        pen.x += glyph.advance;
    }
}

}  // namespace platform
