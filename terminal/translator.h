#pragma once

#include <string_view>

namespace Telepad {

/// Every text shown on a terminal passes through the current translator. This one changes nothing.
class CTranslator {
public:
    virtual ~CTranslator() = default;

    /// The result must live as long as `text`.
    [[nodiscard]] virtual std::wstring_view Translate(std::wstring_view text) { return text; }
};

CTranslator& GetTranslator();
/// The caller keeps ownership. Call it before a tester exists.
void SetTranslator(CTranslator& translator);

std::wstring_view Translate(std::wstring_view text);

}  // namespace Telepad
