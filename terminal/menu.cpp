#include "terminal/menu.h"

#include <algorithm>

#include "terminal/key_codes.h"
#include "terminal/terminal.h"
#include "terminal/translator.h"

namespace Telepad {

void CMenu::AddItem(CMenuItem& item, int id) {
    m_Ids.Register(Count(), id);
    m_Items.push_back(&item);
}

void CMenu::AddText(std::wstring_view text, int id) {
    AddItem(*m_OwnItems.emplace_back(std::make_unique<CTextMenuItem>(text)), id);
}

void CMenu::RemoveItem(int index) {
    if (!ItemAt(index))
        return;
    m_Items.erase(m_Items.begin() + index);
    if (m_Selected >= Count())
        m_Selected = 0;
    if (m_Top >= Count())
        m_Top = 0;
}

void CMenu::Clear() {
    m_Items.clear();
    m_Selected = 0;
    m_Top = 0;
}

void CMenu::DeleteItems() {
    Clear();
    m_OwnItems.clear();
}

CMenuItem* CMenu::ItemAt(int index) const {
    return index >= 0 && index < Count() ? m_Items[index] : nullptr;
}

void CMenu::Select(int index) {
    if (ItemAt(index))
        m_Selected = index;
}

bool CMenu::OnKey(CTerminal& terminal, int key) {
    if (key == KEY_UP) {
        SelectPrevious(terminal);
        return true;
    }
    if (key == KEY_DOWN) {
        SelectNext(terminal);
        return true;
    }
    CMenuItem* item = ItemAt(m_Selected);
    return item && item->OnKey(terminal, key);
}

void CMenu::MoveSelection(CTerminal& terminal, int step) {
    if (!ItemAt(m_Selected + step))
        return terminal.BeepAtLimit();
    m_Selected += step;
    ScrollToSelection(terminal.LineCount());
    terminal.OnMenuSelectionChanged(*this);
}

void CMenu::ScrollToSelection(int lineCount) {
    m_Top = std::min(std::max(m_Top, m_Selected - lineCount + 1), m_Selected);
}

void CMenu::Draw(CTerminal& terminal) {
    terminal.DrawFrame();
    terminal.DrawTitle(m_Title);
    ScrollToSelection(terminal.LineCount());
    const int end = std::min(m_Top + terminal.LineCount(), Count());
    for (int i = m_Top; i < end; ++i)
        m_Items[i]->Draw(terminal, i - m_Top, i == m_Selected);
    DrawFooter(terminal, m_Top > 0, end < Count());
}

void CMenu::DrawFooter(CTerminal& terminal, bool moreAbove, bool moreBelow) const {
    const platform::Rect& footer = terminal.FooterRect();
    terminal.DrawScrollArrows(footer.left, footer.bottom - 2, !moreAbove, !moreBelow);
    const bool more = moreAbove || moreBelow;
    if (more)
        terminal.DrawText(Translate(L"More"), footer.left + 15, footer.bottom);
    terminal.DrawText(m_Footer, footer.left + (more ? 45 : 0), footer.bottom);
}

}  // namespace Telepad
