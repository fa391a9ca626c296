#include "vision/threshold.h"

#include <chrono>
#include <thread>

#include "engine/colors.h"
#include "engine/notation.h"
#include "vision/drawing.h"

namespace vft {
namespace {

/// The test ends when the bounds of the estimate are closer than this.
constexpr double kFinalSpread = 0.05;
/// The likelihood of an answer, on either side of the stimulus and across the step between them.
constexpr double kLikely = 0.99;
constexpr double kUnlikely = 0.01;
constexpr double kStepWidth = 0.01;

constexpr int kToneHz = 2000;
constexpr int kTrialToneMs = 300;
constexpr int kEndToneMs = 100;
/// Also the pause after each of the closing tones but the last.
constexpr std::chrono::milliseconds kEndTone(kEndToneMs);
constexpr int kEndToneCount = 3;

constexpr int kExposureStepMs = 50;

}  // namespace

CThresholdTest::CThresholdTest(CController& controller, std::wstring_view menuTitle,
                               nmk::CBayseanPdf posterior, bool higherIsHarder, double stimulus)
    : CTestWithOptions(controller, menuTitle),
      m_Stimulus(stimulus),
      m_Posterior(std::move(posterior)),
      m_HigherIsHarder(higherIsHarder) {
    for (int ms = kExposureStepMs; ms <= kLongestExposureMs; ms += kExposureStepMs)
        m_ExposureTimeItem.AddValue(FormatNumber(ms, L"%.0f"), ms);
}

void CThresholdTest::Activate() {
    CTest::Activate();
    m_LetterShown = false;
    ShowOptionsMenu();
}

void CThresholdTest::Deactivate() {
    CTest::Deactivate();
    m_State = State::Idle;
    m_ExposureTimer.KillTimer();
}

bool CThresholdTest::OnKey(int key) {
    // Until the test has been started, its menu is the only way on, and stays open.
    if (m_State == State::Idle)
        return key != KEY_ENTER;
    if (m_State == State::Running && (key == KEY_LEFT || key == KEY_RIGHT))
        OnAnswer(key == KEY_RIGHT);
    return CTestWithOptions::OnKey(key);
}

void CThresholdTest::StartTest() {
    m_State = State::Running;
    m_Posterior.Reset();
    OnStart();
    NextTrial();
    m_Controller->SetMenu(nullptr);
}

void CThresholdTest::OnAnswer(bool seen) {
    if (!seen)
        OnNotSeen();
    if (seen == m_HigherIsHarder)
        m_Posterior.Update(kUnlikely, kLikely, kStepWidth, m_Stimulus);
    else
        m_Posterior.Update(kLikely, kUnlikely, kStepWidth, m_Stimulus);
    NextTrial();
}

void CThresholdTest::NextTrial() {
    // A timed letter that is answered early must not stay up while a beep holds this thread.
    m_ExposureTimer.KillTimer();
    if (IsTimed() && m_LetterShown)
        HideLetter();
    if (UpperBound() - LowerBound() < kFinalSpread || IsAtLimitOfDisplay())
        return EndTest();

    m_Letter = m_Optotype->RandomLetterExcept(m_Letter);
    m_LetterFont = m_Optotype->Font;
    m_Stimulus = ChooseStimulus(m_Posterior.Median());
    m_LetterShown = true;
    // The beep comes first: it can block, and must not eat into the exposure.
    m_Controller->Beep(kToneHz, kTrialToneMs);
    m_Display->Update(true);
    if (IsTimed())
        m_ExposureTimer.SetTimer(m_ExposureTime);
}

void CThresholdTest::HideLetter() {
    m_LetterShown = false;
    // The time that this takes adds to the exposure.
    m_Display->EraseRows(m_LetterRows.first, m_LetterRows.second);
}

void CThresholdTest::EndTest() {
    m_State = State::Finished;
    m_Stimulus = Finish(m_Posterior.Median());
    m_Display->Update(true);
    // A pause is silence after the tone. The emulator returns once it has sounded its beep, a phone or a
    // handheld at once, and plays it meanwhile: a tone that did not take its length to return may have
    // started as late as the return.
    auto next = std::chrono::steady_clock::now();
    for (int tone = 0; tone < kEndToneCount; ++tone) {
        std::this_thread::sleep_until(next);
        const auto called = std::chrono::steady_clock::now();
        m_Controller->Beep(kToneHz, kEndToneMs);
        const auto returned = std::chrono::steady_clock::now();
        const auto sounded = returned - called >= kEndTone ? returned : returned + kEndTone;
        next = sounded + kEndTone;
    }
}

void CThresholdTest::UpdateMenuValues() {
    m_OptotypeItem.SetValue(m_Optotype);
    m_ExposureTimeItem.SelectById(m_ExposureTime);
    m_IBarsItem.SetValue(m_IBars);
}

void CThresholdTest::ApplyMenuItem(const Telepad::CMenuItem& item) {
    if (&item == &m_StartItem)
        return StartTest();
    m_Optotype = m_OptotypeItem.Value();
    m_ExposureTime = m_ExposureTimeItem.SelectedId();
    m_IBars = m_IBarsItem.Value();
}

void CThresholdTest::ReadExposureTime(osl::CXmlIStream& reader) {
    int ms = 0;
    if (reader.ReadElement("ExposureTime", ms, kOptional) && ms > 0)
        m_ExposureTime = ms;
}

void CThresholdTest::Draw() {
    m_Display->ClearToBackColor();
    if (!m_LetterShown)
        return;
    const int size = m_Display->OptotypeSize(LetterAcuity());
    const platform::Color back = m_Display->BackColor();
    CFont& font = *m_LetterFont;
    font.Style =
        DisplayStyle(*m_Display, size, ContrastColor(back, m_Display->ForeColor(), LetterContrast()), back);
    font.Style.IBarsGap = m_Controller->IBarsGap();
    const int baseline = (m_Display->Height() + size) / 2;
    DrawLetter(font, m_Display->DC(), m_Letter, (m_Display->Width() - font.MaxGlyphWidth()) / 2, baseline,
               m_IBars);
    const int reach = font.MaxGlyphHeight() + (m_IBars ? std::abs(font.IBarsHeight()) : 1);
    m_LetterRows = {baseline - reach, baseline + reach};
}

void CThresholdTest::DrawStatus(std::wstring_view title, int rowHeight, std::initializer_list<ROW> rows) {
    constexpr int kLetterSize = 14;
    CController& terminal = *m_Controller;
    const int labelEnd = terminal.ContentRect().left + 80;
    const int valueStart = terminal.ContentRect().left + 100;
    DrawHeading(terminal, title);

    int y = terminal.ContentRect().top + rowHeight;
    terminal.DrawText(Translate(L"Letter:"), labelEnd, y, TextAlign::BottomRight);
    m_LetterFont->Style = TerminalStyle(terminal, kLetterSize);
    m_LetterFont->DrawChar(terminal.ScreenDC(), m_Letter, valueStart, y);
    for (const ROW& row : rows) {
        y += rowHeight;
        terminal.DrawText(Translate(row.Label), labelEnd, y, TextAlign::BottomRight);
        terminal.DrawText(row.Value, valueStart, y);
    }
    DrawFooter();
}

void CThresholdTest::DrawFooter() {
    CController& terminal = *m_Controller;
    const platform::Rect& footer = terminal.FooterRect();
    const int y = FooterY(terminal);
    if (m_State != State::Running)
        return terminal.DrawText(Translate(L"TEST COMPLETE"), footer.left, y);
    terminal.DrawText(Translate(L"Letter identified correctly?"), footer.left, footer.top - 6);
    terminal.DrawLeftArrow(footer.left, y);
    terminal.DrawText(Translate(L"No"), footer.left + 10, y);
    terminal.DrawRightArrow(footer.right - 8, y);
    terminal.DrawText(Translate(L"Yes"), footer.right - 10, y, TextAlign::BottomRight);
}

}  // namespace vft
