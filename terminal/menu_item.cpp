#include "terminal/menu_item.h"

#include <algorithm>

#include "terminal/key_codes.h"
#include "terminal/terminal.h"

namespace Telepad {

void CTextMenuItem::Draw(CTerminal& terminal, int line, bool selected) const {
    if (selected)
        terminal.DrawInvertedText(m_Text, terminal.ContentRect().left, terminal.LineY(line));
    else
        terminal.DrawText(m_Text, terminal.ContentRect().left, terminal.LineY(line));
}

bool CTextMenuItem::OnKey(CTerminal& terminal, int key) {
    if (key != KEY_RIGHT && key != KEY_ENTER)
        return false;
    terminal.OnMenuItemChanged(*this);
    return true;
}

void CListMenuItem::Draw(CTerminal& terminal, int line, bool selected) const {
    CTextMenuItem::Draw(terminal, line, selected);
    const std::wstring* value = SelectedText();
    if (!value)
        return;
    const int right = terminal.ContentRect().right;
    const int y = terminal.LineY(line);
    if (selected) {
        terminal.DrawRightArrow(right - 4, y);
        terminal.DrawLeftArrow(right - m_ValueColumn - 12, y);
    }
    terminal.DrawText(*value, right - 6, y, TextAlign::BottomRight);
}

bool CListMenuItem::OnKey(CTerminal& terminal, int key) {
    if (key == KEY_LEFT)
        Previous(terminal);
    else if (key == KEY_RIGHT)
        Next(terminal);
    return key == KEY_LEFT || key == KEY_RIGHT;
}

void CListMenuItem::Step(CTerminal& terminal, int step) {
    if (ValueText(m_Selected + step))
        m_Selected += step;
    else if (m_Wrap && !m_Values.empty())
        m_Selected = step > 0 ? 0 : Count() - 1;
    else
        terminal.BeepAtLimit();
    terminal.OnMenuItemChanged(*this);
}

void CListMenuItem::AddValue(std::wstring_view text, int id) {
    m_Ids.Register(Count(), id);
    m_Values.emplace_back(text);
}

void CListMenuItem::ClearValues() {
    m_Values.clear();
    m_Ids = {};
    m_Selected = 0;
}

const std::wstring* CListMenuItem::ValueText(int index) const {
    return index >= 0 && index < Count() ? &m_Values[index] : nullptr;
}

int CListMenuItem::Select(int index) {
    if (ValueText(index))
        m_Selected = index;
    return Count();
}

void CListMenuItem::SelectByText(std::wstring_view text) {
    m_Selected = 0;
    Select(static_cast<int>(std::ranges::find(m_Values, text) - m_Values.begin()));
}

}  // namespace Telepad
