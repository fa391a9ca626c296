// Which letters the acuity test shows, and where: on the patient display and on the terminal.

#include "engine/colors.h"
#include "engine/notation.h"
#include "vision/acuity.h"
#include "vision/drawing.h"

namespace vft {
namespace {

struct LAYOUT {
    /// 0 for as many as the chart says, each a level smaller than the one above.
    int Lines;
    bool OneLetterPerLine;
};

/// By ACUITY_MODE.
constexpr LAYOUT kLayouts[] = {{0, false}, {1, false}, {1, true}, {0, true}, {3, false}, {5, true}};

constexpr double kUsableHeight = 0.9;
/// Pixels of a terminal line that its level's label takes.
constexpr int kLabelWidth = 50;

}  // namespace

bool CAcuityTest::IsDecreasing() const {
    return kLayouts[m_Mode].Lines == 0;
}

// A set without characters keeps to its preset lines. Failing instead would, once saved, stop every start.
bool CAcuityTest::IsRandom() const {
    return m_Random && !m_Optotype->Characters.empty();
}

const CAcuityChart::LEVEL& CAcuityTest::LevelOfLine(int line) const {
    return m_Chart->Level(IsDecreasing() ? m_FirstLevel - line : m_FirstLevel);
}

CFont& CAcuityTest::FontAt(const LEVEL& level) const {
    CFont& font = *m_Optotype->Font;
    font.Style = DisplayStyle(*m_Display, m_Display->OptotypeSize(level.Size), m_Display->ForeColor(),
                              m_Display->BackColor());
    font.Style.IBarsGap = m_Controller->IBarsGap();
    return font;
}

int CAcuityTest::GapBelow(const LEVEL& level, int lineHeight) const {
    return level.VerticalSpacing > 0 ? m_Display->OptotypeSize(level.VerticalSpacing)
                                     : FontAt(level).LineHeight() - lineHeight;
}

int CAcuityTest::LetterPitch(const LEVEL& level) const {
    return level.HorizontalSpacing > 0 ? m_Display->OptotypeSize(level.HorizontalSpacing)
                                       : FontAt(level).MaxAdvanceWidth();
}

// For fitting: a font's glyphs may be taller than the letter size.
int CAcuityTest::ChartExtent(int lineCount) const {
    int extent = 0;
    for (int line = 0; line < lineCount; ++line) {
        const int height = FontAt(LevelOfLine(line)).MaxGlyphHeight();
        extent += height + (line + 1 < lineCount ? GapBelow(LevelOfLine(line), height) : 0);
    }
    return extent;
}

// For centring the lines on show.
int CAcuityTest::ChartHeight() const {
    int total = 0;
    for (const LINE& line : m_Lines) {
        const int height = m_Display->OptotypeSize(line.Level.Size);
        total += height + (&line != &m_Lines.back() ? GapBelow(line.Level, height) : 0);
    }
    return total;
}

int CAcuityTest::LineCount() const {
    int count = IsDecreasing() ? std::min(m_Chart->LinesPerScreen, m_FirstLevel + 1) : kLayouts[m_Mode].Lines;
    while (count > 0 && ChartExtent(count) > Truncate(kUsableHeight * m_Display->Height()))
        --count;
    return count;
}

int CAcuityTest::LettersPerLine() const {
    const LEVEL& level = LevelOfLine(0);
    return std::clamp(m_Display->Width() / std::max(LetterPitch(level), 1), 1, std::max(level.NumLetters, 1));
}

bool CAcuityTest::FitLevel() {
    const int before = m_FirstLevel;
    m_FirstLevel = m_Level = m_Chart->NearestLevel(m_Acuity);
    if (IsDecreasing())
        m_FirstLevel = std::clamp(m_Chart->LinesPerScreen - 1, m_Level, m_Chart->LastLevel());
    while (m_FirstLevel > 0 && LineCount() == 0)
        --m_FirstLevel;
    if (m_FirstLevel < m_Level) {
        m_Level = m_FirstLevel;
        m_Acuity = m_Chart->Level(m_Level).Size;
    }
    return m_FirstLevel != before;
}

void CAcuityTest::Layout() {
    m_Screen = m_Display->DC().Bounds();
    FitLevel();
    m_Lines = kLayouts[m_Mode].OneLetterPerLine ? MakeLetterColumn() : MakeLetterLines();
}

std::vector<CAcuityTest::LINE> CAcuityTest::MakeLetterLines() const {
    const int length = LettersPerLine();
    std::wstring letters = m_Lines.empty() ? L"" : m_Lines.front().Letters;
    std::vector<LINE> lines;
    for (int line = 0, count = LineCount(); line < count; ++line) {
        letters = IsRandom()
                      ? m_Optotype->RandomString(length, letters)
                      : m_Optotype->PresetLineOffset(m_FirstLevel, IsDecreasing() ? -line : line, length);
        lines.push_back({LevelOfLine(line), letters});
    }
    return lines;
}

std::vector<CAcuityTest::LINE> CAcuityTest::MakeLetterColumn() const {
    const int count = LineCount();
    std::wstring letters;
    if (IsRandom()) {
        for (const LINE& line : m_Lines)
            letters += line.Letters[0];
        letters = m_Optotype->RandomString(count, letters);
    } else {
        for (int line = 0; line < count; ++line)
            letters += m_Optotype->PresetLetterOffset(m_Level, IsDecreasing() ? -line : line);
    }
    std::vector<LINE> lines(count);
    for (int line = 0; line < count; ++line)
        lines[line] = {LevelOfLine(line), letters.substr(line, 1)};
    return lines;
}

void CAcuityTest::Draw() {
    if (m_Screen != m_Display->DC().Bounds()) {
        Layout();
        m_Controller->Redraw();
    }
    if (m_Lines.empty())
        throw std::range_error("Not even the smallest letters fit this screen. Check the calibration.");
    ClearScreen();
    int y = (m_Display->Height() - ChartHeight()) / 2;
    for (const LINE& line : m_Lines) {
        const int size = m_Display->OptotypeSize(line.Level.Size);
        DrawLine(line, y + size);
        y += size + GapBelow(line.Level, size);
    }
}

void CAcuityTest::DrawLine(const LINE& line, int baseline) {
    const int pitch = LetterPitch(line.Level);
    CFont& font = FontAt(line.Level);
    const int width = font.MaxGlyphWidth();
    int x = (m_Display->Width() - (static_cast<int>(line.Letters.size()) - 1) * pitch - width) / 2;
    for (const wchar_t letter : line.Letters) {
        const int middle = x + width / 2;
        font.Style.BackColor = BackColorAt(middle);
        font.Style.ForeColor = ContrastColor(font.Style.BackColor, ForeColorAt(middle), m_Contrast);
        DrawLetter(font, SurfaceAt(middle), letter, x, baseline, m_IBars && m_Mode == AM_SINGLE_LETTER);
        x += pitch;
    }
}

void CAcuityTest::UpdateTerminal() {
    CController& terminal = *m_Controller;
    DrawHeading(terminal, Title());
    const bool atBottom = IsDecreasing() ? m_FirstLevel < m_Chart->LinesPerScreen : m_Level == 0;
    DrawUpDownLabel(terminal, 0, FormatLevel(m_Acuity, terminal.LevelFormat()),
                    m_Level >= LastLevel(*m_Chart), atBottom);
    if (!m_FixedMode)
        DrawLeftRightLabel(terminal, 62, AcuityModeName(m_Mode));
    DrawRightEndLabel(terminal, Translate(IsRandom() ? L"Random" : L"Preset"));
    EchoLines();
}

void CAcuityTest::EchoLines() {
    CController& terminal = *m_Controller;
    const platform::Rect& content = terminal.ContentRect();
    const int pitch = content.Height() / (m_Chart->LinesPerScreen + 1);
    const int widest = Truncate(0.6 * (content.Width() - kLabelWidth) / (m_Chart->MaxNumLetters() + 1));
    CFont& font = *m_Optotype->Font;
    font.Style = TerminalStyle(terminal, std::min(Truncate(0.6 * pitch), widest));

    int y = content.top;
    for (const LINE& line : m_Lines) {
        y += pitch;
        terminal.DrawText(FormatLevel(line.Level.Size, terminal.LevelFormat()), content.left, y);
        const int count = static_cast<int>(line.Letters.size());
        // That font's symbols have room around them, which a long line cannot spare.
        const int advance = font.MaxGlyphWidth() + (font.IsLeaFont() && count > 7 ? -3 : 5);
        for (int i = 0; i < count; ++i) {
            font.Style.ForeColor = TerminalInk(terminal, TerminalLetterColor(count, i));
            font.DrawChar(terminal.ScreenDC(), line.Letters[i], content.left + kLabelWidth + i * advance, y);
        }
    }
}

}  // namespace vft
