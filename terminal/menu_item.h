#pragma once

// Items keep their texts as given: translate them first.

#include <string>
#include <string_view>
#include <vector>

#include "terminal/id_map.h"

namespace Telepad {

class CTerminal;

class CMenuItem {
public:
    CMenuItem() = default;
    virtual ~CMenuItem() = default;
    CMenuItem(const CMenuItem&) = delete;
    CMenuItem& operator=(const CMenuItem&) = delete;

    virtual void Draw(CTerminal& terminal, int line, bool selected) const = 0;
    /// Returns whether it took the key.
    virtual bool OnKey(CTerminal& /*terminal*/, int /*key*/) { return false; }
};

/// Chosen with Right or Enter.
class CTextMenuItem : public CMenuItem {
public:
    explicit CTextMenuItem(std::wstring_view text = {}) : m_Text(text) {}

    void Draw(CTerminal& terminal, int line, bool selected) const override;
    bool OnKey(CTerminal& terminal, int key) override;

    [[nodiscard]] const std::wstring& Text() const { return m_Text; }
    void SetText(std::wstring_view text) { m_Text = text; }

private:
    std::wstring m_Text;
};

/// A label with a value that Left and Right step through. Only these two notify the terminal.
class CListMenuItem : public CTextMenuItem {
public:
    explicit CListMenuItem(std::wstring_view label = {}, bool wrap = true)
        : CTextMenuItem(label), m_Wrap(wrap) {}

    void Draw(CTerminal& terminal, int line, bool selected) const override;
    bool OnKey(CTerminal& terminal, int key) override;
    void Previous(CTerminal& terminal) { Step(terminal, -1); }
    void Next(CTerminal& terminal) { Step(terminal, 1); }

    void AddValue(std::wstring_view text, int id);
    void ClearValues();
    [[nodiscard]] int Count() const { return static_cast<int>(m_Values.size()); }
    /// Null outside the list.
    [[nodiscard]] const std::wstring* ValueText(int index) const;

    /// Ignores an index outside the list. Returns the number of values.
    int Select(int index);
    /// These two fall back to the first value.
    void SelectById(int id) { Select(m_Ids.IndexOf(id)); }
    void SelectByText(std::wstring_view text);
    [[nodiscard]] int SelectedIndex() const { return m_Selected; }
    [[nodiscard]] int SelectedId() const { return m_Ids.IdOf(m_Selected); }
    [[nodiscard]] const std::wstring* SelectedText() const { return ValueText(m_Selected); }

    [[nodiscard]] bool Wrap() const { return m_Wrap; }
    void SetWrap(bool wrap) { m_Wrap = wrap; }
    /// Pixels kept for the value between the two arrows.
    [[nodiscard]] int ValueColumn() const { return m_ValueColumn; }
    void SetValueColumn(int pixels) { m_ValueColumn = pixels; }

private:
    void Step(CTerminal& terminal, int step);

    std::vector<std::wstring> m_Values;
    CIdMap m_Ids;
    bool m_Wrap;
    int m_Selected = 0;
    int m_ValueColumn = 100;
};

}  // namespace Telepad
