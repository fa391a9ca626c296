#include "engine/font.h"

#include "engine/colors.h"
#include "engine/errors.h"
#include "engine/folders.h"
#include "engine/freetype.h"
#include "engine/numbers.h"
#include "platform/report.h"

namespace vft {
namespace {

constexpr int kMaxGlyphSide = 8192;
/// The staircase alone can ask for 500 sizes of every letter, so the caches are emptied before they pass
/// this.
constexpr std::size_t kCacheBudgetBytes = 6 << 20;
/// A glyph's colour tables and its place in the cache.
constexpr std::size_t kGlyphOverheadBytes = 2300;

std::size_t cachedBytes = 0;

std::map<std::string, CFont>& Fonts() {
    static auto* const fonts = new std::map<std::string, CFont>;
    return *fonts;
}

}  // namespace

CChar::CChar(wchar_t code, int size, double scale, bool antiAlias, FT_FaceRec_& face) {
    const int depth = antiAlias ? 8 : 1;
    const int width = Truncate(size * scale);
    if (size > kMaxGlyphSide || width > kMaxGlyphSide)
        throw font_error();
    if (code == 0 || size < 1 || width < 1) {
        Create(0, 0, depth);
        return;
    }

    // Unhinted: snapping strokes to whole pixels would change the size of the detail being tested.
    const FT_Int32 flags = FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | (antiAlias ? 0 : FT_LOAD_TARGET_MONO);
    CheckFreeType(FT_Set_Pixel_Sizes(&face, width, size));
    CheckFreeType(FT_Load_Glyph(&face, FT_Get_Char_Index(&face, code), flags));

    // Loading has worked out the box. Rendering straight into it spares a second buffer of megabytes.
    FT_GlyphSlotRec& glyph = *face.glyph;
    Create(static_cast<int>(glyph.bitmap.width), static_cast<int>(glyph.bitmap.rows), depth);
    m_Corner = {glyph.bitmap_left, -glyph.bitmap_top};
    m_Blank = glyph.bitmap.width == 0 || glyph.bitmap.rows == 0;
    FT_Outline_Translate(&glyph.outline, -64L * glyph.bitmap_left, -64L * (glyph.bitmap_top - Height()));
    RenderOutline(glyph.outline, *this, YAxis::Up);
}

void CChar::Draw(platform::Canvas& target, int x, int y, platform::Color back, platform::Color fore) {
    if (m_Blank)
        return;
    if (m_TableColors != std::pair(back, fore)) {
        SetPaletteRamp(*this, fore, back);
        m_TableColors = {back, fore};
    }
    Blit(target, x + m_Corner.x, y + m_Corner.y);
}

CFont::CFont(const std::string& fileName) {
    SetModuleDirectory();
    if (FT_New_Face(FreeTypeLibrary(), fileName.c_str(), 0, &m_Face) != 0) {
        // The error's text is fixed, and would leave the user guessing.
        platform::ReportError("opening a font", fileName);
        throw font_error();
    }
}

CChar& CFont::GetChar(wchar_t code) {
    const CHAR_KEY key{code, Style.Size, Style.Scale, Style.AntiAlias};
    if (const auto found = m_Glyphs.find(key); found != m_Glyphs.end())
        return found->second;
    if (static_cast<double>(cachedBytes) + Style.Scale * Style.Size * Style.Size > kCacheBudgetBytes)
        ClearFontCaches();
    CChar& glyph =
        m_Glyphs.try_emplace(key, code, Style.Size, Style.Scale, Style.AntiAlias, *m_Face).first->second;
    cachedBytes += glyph.ImageSize() + kGlyphOverheadBytes;
    return glyph;
}

void CFont::ClearCache() {
    for (const auto& [key, glyph] : m_Glyphs)
        cachedBytes -= glyph.ImageSize() + kGlyphOverheadBytes;
    m_Glyphs.clear();
}

void CFont::DrawChar(platform::Canvas& target, wchar_t code, int x, int y) {
    GetChar(code).Draw(target, x, y, Style.BackColor, Style.ForeColor);
}

int CFont::ToPixels(long fontUnits, double scale) const {
    return Truncate(static_cast<double>(fontUnits * Style.Size) * scale / m_Face->units_per_EM);
}

int CFont::MaxAdvanceWidth() const {
    return ToPixels(m_Face->max_advance_width, Style.Scale);
}

int CFont::MaxGlyphWidth() const {
    return ToPixels(m_Face->bbox.xMax - m_Face->bbox.xMin, Style.Scale);
}

int CFont::MaxGlyphHeight() const {
    return ToPixels(m_Face->bbox.yMax - m_Face->bbox.yMin);
}

int CFont::LineHeight() const {
    return ToPixels(m_Face->height);
}

int CFont::BarGap() const {
    return Truncate(Style.Size * Style.IBarsGap);
}

int CFont::BarThickness() const {
    return Round(Style.Size / 5.0);
}

int CFont::IBarsHeight() const {
    return MaxGlyphHeight() + 2 * (BarGap() + BarThickness());
}

void CFont::DrawIBars(platform::Canvas& target, int x, int y) const {
    const platform::Rect box{x, y - ToPixels(m_Face->ascender), x + MaxGlyphWidth(),
                             y - ToPixels(m_Face->descender)};
    const int overhang = Style.Size / 10;
    const int gap = BarGap();
    const int thickness = BarThickness();
    for (const int left : {box.left - gap - thickness, box.right + gap})
        target.Fill({left, box.top - overhang, left + thickness, box.bottom + overhang}, Style.ForeColor);
    for (const int top : {box.top - gap - thickness, box.bottom + gap})
        target.Fill({box.left - overhang, top, box.right + overhang, top + thickness}, Style.ForeColor);
}

bool CFont::IsLeaFont() const {
    return m_Face->family_name && std::string_view(m_Face->family_name) == "Talvern Lea";
}

CFont& GetFont(const std::string& fileName) {
    return Fonts().try_emplace(fileName, fileName).first->second;
}

CFont& GetDefaultFont() {
    return GetFont("Target.ttf");
}

void ClearFontCaches() {
    for (auto& [name, font] : Fonts())
        font.ClearCache();
}

}  // namespace vft
