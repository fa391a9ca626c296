#pragma once

#include "support/scratch.h"

namespace support {

/// A fresh copy of the factory data, which is the application's folder while the object lives, and an empty
/// folder for the user's settings.
class Installation {
public:
    Installation();
    ~Installation();

    [[nodiscard]] std::filesystem::path AppFile(std::string_view name) const {
        return m_Scratch / "app" / name;
    }
    /// The file of a slot such as "Current" or "F1" in the user's folder.
    [[nodiscard]] std::filesystem::path SlotFile(std::string_view slot) const;

    [[nodiscard]] std::filesystem::path Common() const { return AppFile("CommonSettings.xml"); }
    [[nodiscard]] std::filesystem::path System() const { return AppFile("SystemSettings.xml"); }
    [[nodiscard]] std::filesystem::path Default() const { return AppFile("DefaultUserSettings.xml"); }

private:
    ScratchFolder m_Scratch;
};

// These take a settings file in either encoding; the editing ones leave it in UTF-8. They throw when what
// they look for is not there. `after` says where to start looking, for example "TT_FOG".

std::string ReadSettingsText(const std::filesystem::path& file);
void Replace(const std::filesystem::path& file, std::string_view from, std::string_view to);
/// What stands between the element's tags.
std::string GetElement(const std::filesystem::path& file, std::string_view element,
                       std::string_view after = "");
void SetElement(const std::filesystem::path& file, std::string_view element, std::string_view content,
                std::string_view after = "");

}  // namespace support
