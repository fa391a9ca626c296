// Changing bytes at random nearly always breaks the XML, so most changes here keep it whole.

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace {

// clang-format off
constexpr std::string_view kValues[] = {
    "", " ", "true", "false", "-1", "-0", "0.001", "0.04", "0.999", "100", "255", "1000", "65536", "1e6", "1e-9",
    "1e308", "-1e308", "5e-324", "nan", "inf", "-inf", "2147483647", "-2147483648", "4294967295", "0xffffffff",
    "Snellen", "Landolt C", "Tumbling E", "Target.ttf", "pictures", "film.avi", "%s%n{}", "&lt;&amp;", "&#13;",
    "a&#10;&#9;b ", "&#x1F441;", "<![CDATA[]]]]>"};
// clang-format on

/// Offsets into the text.
struct Element {
    std::size_t begin;
    std::size_t contentBegin;
    std::size_t contentEnd;
    std::size_t end;
};

std::vector<Element> FindElements(std::string_view text) {
    std::vector<Element> found;
    std::vector<Element> open;
    for (std::size_t at = text.find('<'), close = 0; (close = text.find('>', at)) != text.npos;
         at = text.find('<', close)) {
        if (text[at + 1] == '/' && !open.empty()) {
            found.push_back({open.back().begin, open.back().contentBegin, at, close + 1});
            open.pop_back();
        } else if (text[at + 1] != '?' && text[at + 1] != '!') {
            open.push_back({at, close + 1, 0, 0});
        }
    }
    return found;
}

std::string NewValue(std::string value, std::minstd_rand& random) {
    constexpr std::size_t kRoomToGrow = 16;
    constexpr int kLargestEnumeration = 15;
    switch (random() % 8) {
    case 0: {
        const std::size_t size = value.size();
        value.resize(size + kRoomToGrow);
        value.resize(LLVMFuzzerMutate(reinterpret_cast<std::uint8_t*>(value.data()), size, value.size()));
        return value;
    }
    case 1:
    case 2:
    case 3:
        return std::to_string(random() % kLargestEnumeration);
    default:
        return std::string(kValues[random() % std::size(kValues)]);
    }
}

void Change(std::string& text, const Element& element, std::minstd_rand& random) {
    const std::size_t length = element.contentEnd - element.contentBegin;
    const std::string content = text.substr(element.contentBegin, length);
    if (content.find('<') == std::string::npos && random() % 8 != 0)
        text.replace(element.contentBegin, length, NewValue(content, random));
    else if (random() % 2 == 0)
        text.erase(element.begin, element.end - element.begin);
    else
        text.insert(element.end, text.substr(element.begin, element.end - element.begin));
}

}  // namespace

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned seed) {
    std::minstd_rand random(seed);
    std::string text(data, data + size);
    const std::vector<Element> elements = FindElements(text);
    if (elements.empty() || random() % 10 == 0)
        return LLVMFuzzerMutate(data, size, maxSize);
    Change(text, elements[random() % elements.size()], random);
    text.resize(std::min(text.size(), maxSize));
    std::ranges::copy(text, data);
    return text.size();
}
