#pragma once

#include <memory>

#include "terminal/menu_item.h"

namespace Telepad {

/// A scrolling list of items. Only the Up and Down keys notify the terminal of a new selection.
class CMenu {
public:
    explicit CMenu(std::wstring_view title) : m_Title(title) {}
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    /// The item stays its owner's.
    void AddItem(CMenuItem& item, int id = 0);
    /// Adds a text item that the menu keeps until DeleteItems.
    void AddText(std::wstring_view text, int id);
    /// These two take items off the list without destroying them.
    void RemoveItem(int index);
    void Clear();
    void DeleteItems();

    [[nodiscard]] int Count() const { return static_cast<int>(m_Items.size()); }
    /// Null outside the list.
    [[nodiscard]] CMenuItem* ItemAt(int index) const;
    [[nodiscard]] CMenuItem* ItemById(int id) const { return ItemAt(m_Ids.IndexOf(id)); }

    /// Ignores an index outside the list.
    void Select(int index);
    /// An unknown id selects the first item.
    void SelectById(int id) { Select(m_Ids.IndexOf(id)); }
    [[nodiscard]] int SelectedIndex() const { return m_Selected; }
    [[nodiscard]] int SelectedId() const { return m_Ids.IdOf(m_Selected); }

    [[nodiscard]] const std::wstring& Title() const { return m_Title; }
    void SetTitle(std::wstring_view title) { m_Title = title; }
    [[nodiscard]] const std::wstring& Footer() const { return m_Footer; }
    void SetFooter(std::wstring_view footer) { m_Footer = footer; }
    /// Means nothing here; it travels to the phone with the menu.
    [[nodiscard]] bool Flag() const { return m_Flag; }
    void SetFlag(bool flag) { m_Flag = flag; }

    void Draw(CTerminal& terminal);
    /// Returns whether the menu or its selected item took the key.
    bool OnKey(CTerminal& terminal, int key);
    void SelectPrevious(CTerminal& terminal) { MoveSelection(terminal, -1); }
    void SelectNext(CTerminal& terminal) { MoveSelection(terminal, 1); }

private:
    void MoveSelection(CTerminal& terminal, int step);
    void ScrollToSelection(int lineCount);
    void DrawFooter(CTerminal& terminal, bool moreAbove, bool moreBelow) const;

    std::wstring m_Title;
    std::wstring m_Footer;
    bool m_Flag = false;
    std::vector<CMenuItem*> m_Items;
    std::vector<std::unique_ptr<CMenuItem>> m_OwnItems;
    CIdMap m_Ids;
    int m_Selected = 0;
    int m_Top = 0;
};

}  // namespace Telepad
