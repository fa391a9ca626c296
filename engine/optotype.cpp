#include "engine/optotype.h"

#include "engine/errors.h"
#include "engine/numbers.h"
#include "engine/registry.h"
#include "engine/xml_reading.h"
#include "platform/unicode.h"

namespace vft {
namespace {

using Registry = TRegistry<COptotype>;

/// Excluded words that reject this many strings in a row reject them all.
constexpr int kMaxAttempts = 200;

std::vector<std::wstring>& ExcludedWords() {
    static auto* const words = new std::vector<std::wstring>;
    return *words;
}

std::set<wchar_t> Without(std::set<wchar_t> charset, wchar_t first, wchar_t second) {
    charset.erase(first);
    charset.erase(second);
    return charset;
}

}  // namespace

COptotype::COptotype(osl::CXmlIStream& reader) {
    std::string fontFile;
    reader.ReadElement("Name", Name);
    reader.ReadElement("Font", fontFile);
    reader.ReadElement("Characters", Characters);
    Font = &GetFont(fontFile);
    m_CharacterSet.insert(Characters.begin(), Characters.end());
    ReadList(reader, "Preset", "Line", [&] { reader.ReadText(m_PresetLines.emplace_back()); });
    if (m_PresetLines.empty())
        throw invalid_setting_error("the optotype set \"" + platform::ToUtf8(Name) + "\" has no preset line");
}

wchar_t COptotype::RandomLetterExcept(wchar_t except) const {
    return RandomChar(Without(m_CharacterSet, except, except));
}

std::wstring COptotype::RandomString(int length, std::wstring_view given) const {
    std::set<wchar_t> available = m_CharacterSet;
    wchar_t previous = 0;
    const auto next = [&](wchar_t shownBefore) {
        std::set<wchar_t> candidates = Without(available, previous, shownBefore);
        if (candidates.empty()) {
            available = m_CharacterSet;
            candidates = Without(available, previous, shownBefore);
        }
        if (candidates.empty())
            candidates = Without(available, previous, previous);
        previous = RandomChar(candidates.empty() ? available : candidates);
        available.erase(previous);
        return previous;
    };

    std::wstring result;
    for (int attempt = 0; attempt == 0 || (attempt < kMaxAttempts && ContainsExcludedWord(result));
         ++attempt) {
        result.clear();
        for (int i = 0; i < length; ++i)
            result += next(i < std::ssize(given) ? given[i] : 0);
    }
    return result;
}

std::wstring COptotype::PresetLine(int index, int maxLength) const {
    return m_PresetLines[static_cast<unsigned>(index) % m_PresetLines.size()].substr(0,
                                                                                     std::max(maxLength, 0));
}

wchar_t RandomChar(const std::set<wchar_t>& charset) {
    if (charset.empty())
        throw osl::assertion_error("charset.size() > 0");
    return *std::next(charset.begin(), RandomBelow(static_cast<int>(charset.size())));
}

void LoadExcludedWords(osl::CXmlIStream& reader) {
    std::vector<std::wstring>& words = ExcludedWords();
    words.clear();
    ReadList(reader, "ExcludedWords", "ExcludedWord", [&] { reader.ReadText(words.emplace_back()); });
}

bool ContainsExcludedWord(std::wstring_view text) {
    return std::ranges::any_of(ExcludedWords(), [&](const std::wstring& word) {
        return !word.empty() && text.find(word) != std::wstring_view::npos;
    });
}

void LoadOptotypes(osl::CXmlIStream& reader) {
    std::vector<COptotype> sets;
    ReadList(reader, "Optotypes", "Optotype", [&] { sets.emplace_back(reader); });
    if (sets.empty())
        throw invalid_setting_error("the system settings define no optotype set");
    Registry::Instance().Replace(std::move(sets));
}

const std::vector<const COptotype*>& GetOptotypes() {
    return Registry::Instance().List();
}

const COptotype* FirstOptotype() {
    return GetOptotypes().at(0);
}

const COptotype* FindOptotype(std::wstring_view name) {
    return Registry::Instance().Find(name);
}

}  // namespace vft
