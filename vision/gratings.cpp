#include "vision/gratings.h"

#include <cmath>
#include <numbers>

#include "engine/colors.h"
#include "engine/notation.h"
#include "engine/polygon.h"
#include "foundation/bitmap_ops.h"
#include "vision/drawing.h"
#include "vision/test_settings.h"

namespace vft {
namespace {

/// The pictures of the three directions follow each other.
constexpr int kFirstPictureId = 4002;
constexpr int kStrokesPerLetter = 5;

/// Covers the surface with the tile at its corner, doubling the covered part with each copy.
void Repeat(platform::Canvas& surface, platform::Size tile) {
    for (int width = tile.width; width < surface.Width(); width *= 2)
        surface.Copy({width, 0}, surface, {0, 0, width, tile.height});
    for (int height = tile.height; height < surface.Height(); height *= 2)
        surface.Copy({0, height}, surface, {0, 0, surface.Width(), height});
}

}  // namespace

CGratingsTest::CGratingsTest(CController& controller) : CTestWithOptions(controller, L"Gratings Options") {
    for (int degrees = 10; degrees <= 80; degrees += 10)
        m_AngleItem.AddValue(Translate(FormatDegrees(degrees)), degrees);
    AddMenuItems({&m_TypeItem, &m_AngleItem, &m_DirectionItem, &m_LevelItem});
    for (int direction = GD_VERTICAL; direction <= GD_RIGHT; ++direction)
        osl::LoadBitmapResource(m_Pictures[direction], kFirstPictureId + direction);
}

std::optional<platform::Size> CGratingsTest::TileSize() const {
    const int bar = m_Display->OptotypeSize(m_Acuity) / kStrokesPerLetter;
    platform::Size half{bar, bar};
    if (m_Direction != GD_VERTICAL) {
        const double radians = m_Angle * kRadiansPerDegree;
        half = {Truncate(bar / std::sin(radians)), Truncate(bar / std::cos(radians))};
    }
    const platform::Size tile{2 * Round(half.width * m_Display->PixelAspect()), 2 * half.height};
    return IsDrawable(tile) ? std::optional(tile) : std::nullopt;
}

osl::CBitmap CGratingsTest::RenderSquareGrating(platform::Size size) const {
    const double w = size.width;
    const double h = size.height;
    osl::CBitmap tile = NewInkBitmap(*m_Display, size);
    // A leaning bar runs along the diagonal, and the next one cuts a corner.
    switch (m_Direction) {
    case GD_VERTICAL:
        FillPolygon(tile, {{0, 0}, {0, h}, {w / 2, h}, {w / 2, 0}});
        break;
    case GD_LEFT:
        FillPolygon(tile, {{0, 0}, {w, h}, {w, h / 2}, {w / 2, 0}});
        FillPolygon(tile, {{0, h / 2}, {0, h}, {w / 2, h}});
        break;
    case GD_RIGHT:
        FillPolygon(tile, {{w, 0}, {0, h}, {0, h / 2}, {w / 2, 0}});
        FillPolygon(tile, {{w, h / 2}, {w, h}, {w / 2, h}});
        break;
    }
    return tile;
}

osl::CBitmap CGratingsTest::RenderSineGrating(platform::Size size) const {
    const int width = size.width;
    const double amplitude = m_Direction == GD_RIGHT ? 0.5 : -0.5;
    std::vector<std::uint8_t> wave(width);
    for (int x = 0; x < width; ++x)
        wave[x] =
            static_cast<std::uint8_t>(255 * (0.5 + amplitude * std::sin(2 * std::numbers::pi * x / width)));

    // Every row is that wave, moved sideways by one period over the tile's height.
    const int lean = m_Direction == GD_VERTICAL ? 0 : m_Direction == GD_LEFT ? -1 : 1;
    osl::CBitmap tile;
    tile.Create(width, size.height, 8);
    for (int y = 0; y < size.height; ++y) {
        const int start = (width + lean * Round(1.0 * y * width / size.height)) % width;
        std::rotate_copy(wave.begin(), wave.begin() + start, wave.end(), tile.DC().Row(y));
    }
    return tile;
}

void CGratingsTest::Draw() {
    const auto size = TileSize();
    if (!size)
        return m_Display->ClearToBackColor();
    (m_Type == GT_SQUARE ? RenderSquareGrating(*size) : RenderSineGrating(*size)).Blit(m_Display->DC(), 0, 0);
    Repeat(m_Display->DC(), *size);
}

void CGratingsTest::UpdateTerminal() {
    CController& terminal = *m_Controller;
    DrawHeading(terminal, Translate(L"Gratings"));
    DrawUpDownLabel(terminal, 0, FormatLevel(m_Acuity, terminal.LevelFormat()),
                    LevelIndex() >= Chart().LastLevel(), LevelIndex() <= 0);
    DrawLeftRightLabel(terminal, 62, GratingDirectionName(m_Direction));
    DrawRightEndLabel(terminal, GratingTypeName(m_Type));

    const osl::CBitmap& picture = m_Pictures[m_Direction];
    const platform::Rect& content = terminal.ContentRect();
    picture.Blit(terminal.ScreenDC(), content.left + (content.Width() - picture.Width()) / 2,
                 content.top + (content.Height() - picture.Height()) / 2);
}

bool CGratingsTest::OnKey(int key) {
    if (key == KEY_LEFT || key == KEY_RIGHT)
        StepDirection(key == KEY_LEFT ? 1 : -1);
    else if (key == KEY_UP || key == KEY_DOWN)
        StepLevel(key == KEY_UP ? 1 : -1);
    // The controller's own actions for these two paint.
    else if (key == KEY_ENTER)
        RandomizeDirection();
    else if (key == Shifted(KEY_LEVEL_2))
        m_Direction = Cycle(m_Direction, -1);
    return CTestWithOptions::OnKey(key);
}

void CGratingsTest::RandomizeDirection() {
    m_Direction = Cycle(m_Direction, 1 + RandomBelow(2));
}

void CGratingsTest::StepDirection(int step) {
    m_Direction = Cycle(m_Direction, step);
    Refresh();
}

void CGratingsTest::StepLevel(int step) {
    const int level = LevelIndex() + step;
    if (level < 0 || level > Chart().LastLevel())
        return m_Controller->BeepAtLimit();
    m_Acuity = Chart().Level(level).Size;
    RandomizeDirection();
    Refresh();
}

void CGratingsTest::UpdateMenuValues() {
    m_TypeItem.SetValue(m_Type);
    m_AngleItem.SelectById(Truncate(m_Angle));
    m_DirectionItem.SetValue(m_Direction);
    FillLevelList(m_LevelItem, Chart(), m_Controller->LevelFormat());
    m_LevelItem.SelectById(LevelIndex());
}

void CGratingsTest::ApplyMenuItem(const Telepad::CMenuItem& item) {
    if (&item == &m_TypeItem)
        m_Type = m_TypeItem.Value();
    else if (&item == &m_AngleItem)
        m_Angle = m_AngleItem.SelectedId();
    else if (&item == &m_DirectionItem)
        m_Direction = m_DirectionItem.Value();
    else
        m_Acuity = Chart().Level(m_LevelItem.SelectedId()).Size;
}

void CGratingsTest::WriteSettings(osl::CXmlOStream& writer) const {
    WriteValueElement(writer, "GratingType", m_Type);
    WriteValueElement(writer, "Direction", m_Direction);
    writer.WriteElement("Acuity", m_Acuity);
    writer.WriteElement("Angle", m_Angle);
}

void CGratingsTest::ReadSettings(osl::CXmlIStream& reader, int /*version*/) {
    ReadChoice(reader, "GratingType", m_Type);
    ReadChoice(reader, "Direction", m_Direction);
    ReadAcuity(reader, m_Acuity);
    reader.ReadElement("Angle", m_Angle, kOptional);
}

}  // namespace vft
