#include "rig/installation.h"

#include <codecvt>
#include <cstring>
#include <locale>

#include "platform/files.h"

namespace {
std::filesystem::path applicationFolder;
}

// Linked in place of the platform's, which would give the folder of the test program.
std::filesystem::path platform::ApplicationFolder() {
    return applicationFolder;
}

namespace support {
namespace {

std::size_t Find(const std::string& text, std::string_view part, std::size_t start = 0) {
    const std::size_t found = text.find(part, start);
    if (found == std::string::npos)
        throw std::runtime_error("the settings file has no " + std::string(part));
    return found;
}

/// Offset and length of the element's content.
std::pair<std::size_t, std::size_t> FindContent(const std::string& text, std::string_view element,
                                                std::string_view after) {
    const std::string name(element);
    const std::size_t start = Find(text, "<" + name + ">", Find(text, after)) + name.size() + 2;
    return {start, Find(text, "</" + name + ">", start) - start};
}

}  // namespace

Installation::Installation() {
    applicationFolder = m_Scratch / "app";
    std::filesystem::copy(FACTORY_DIR, applicationFolder, std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(SlotFile("").parent_path());
    setenv("XDG_CONFIG_HOME", (m_Scratch / "config").c_str(), 1);
}

Installation::~Installation() {
    std::filesystem::current_path(std::filesystem::temp_directory_path());
}

std::filesystem::path Installation::SlotFile(std::string_view slot) const {
    return m_Scratch / "config/Talvern/QZ71K" / (std::string(slot) + "UserSettings.xml");
}

std::string ReadSettingsText(const std::filesystem::path& file) {
    std::string text = ReadFile(file);
    if (!text.starts_with("\xFF\xFE"))
        return text;
    std::u16string units(text.size() / 2 - 1, 0);
    std::memcpy(units.data(), text.data() + 2, units.size() * 2);
    text = std::wstring_convert<std::codecvt_utf8_utf16<char16_t>, char16_t>().to_bytes(units);
    return text.replace(Find(text, "UTF-16"), 6, "UTF-8");
}

void Replace(const std::filesystem::path& file, std::string_view from, std::string_view to) {
    std::string text = ReadSettingsText(file);
    WriteFile(file, text.replace(Find(text, from), from.size(), to));
}

std::string GetElement(const std::filesystem::path& file, std::string_view element, std::string_view after) {
    const std::string text = ReadSettingsText(file);
    const auto [start, length] = FindContent(text, element, after);
    return text.substr(start, length);
}

void SetElement(const std::filesystem::path& file, std::string_view element, std::string_view content,
                std::string_view after) {
    std::string text = ReadSettingsText(file);
    const auto [start, length] = FindContent(text, element, after);
    WriteFile(file, text.replace(start, length, content));
}

}  // namespace support
