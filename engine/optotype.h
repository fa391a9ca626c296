#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/font.h"
#include "foundation/xml_reader.h"

namespace vft {

/// A named alphabet of test symbols from one font, with the lines of the charts that are not random.
class COptotype {
public:
    /// Reads the children of an "Optotype" element. Throws invalid_setting_error without a preset line.
    explicit COptotype(osl::CXmlIStream& reader);

    /// Throws osl::assertion_error when the set has no other character.
    [[nodiscard]] wchar_t RandomLetterExcept(wchar_t except) const;
    /// No letter repeats until the set is used up, equals its neighbour or stands where it stood in
    /// `given`, and no excluded word occurs. A rule that the set is too small to keep is dropped.
    [[nodiscard]] std::wstring RandomString(int length, std::wstring_view given) const;

    // Any index names a line: it is taken as unsigned, modulo the number of lines.
    [[nodiscard]] std::wstring PresetLine(int index, int maxLength) const;
    [[nodiscard]] std::wstring PresetLineOffset(int index, int offset, int maxLength) const {
        return PresetLine(index + offset, maxLength);
    }
    /// The line's first character; 0 for an empty line.
    [[nodiscard]] wchar_t PresetLetter(int index) const { return PresetLine(index, 1)[0]; }
    [[nodiscard]] wchar_t PresetLetterOffset(int index, int offset) const {
        return PresetLetter(index + offset);
    }

    std::wstring Name;
    CFont* Font = nullptr;
    std::wstring Characters;

private:
    std::set<wchar_t> m_CharacterSet;
    std::vector<std::wstring> m_PresetLines;
};

/// Throws osl::assertion_error for an empty set.
wchar_t RandomChar(const std::set<wchar_t>& charset);

void LoadExcludedWords(osl::CXmlIStream& reader);
bool ContainsExcludedWord(std::wstring_view text);

/// Throws invalid_setting_error when there is no set, and then leaves the known ones as they are.
void LoadOptotypes(osl::CXmlIStream& reader);
const std::vector<const COptotype*>& GetOptotypes();
const COptotype* FirstOptotype();
/// Null when no set has that name.
const COptotype* FindOptotype(std::wstring_view name);

}  // namespace vft
