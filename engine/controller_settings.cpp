// The three kinds of settings file. docs/settings.md describes them.

#include <charconv>
#include <filesystem>
#include <sstream>

#include "engine/controller.h"
#include "engine/errors.h"
#include "engine/folders.h"
#include "foundation/check_code.h"
#include "foundation/file_stream.h"
#include "platform/files.h"
#include "platform/report.h"

namespace vft {
namespace {

constexpr const char* kSystemFile = "SystemSettings.xml";
constexpr const char* kCommonFile = "CommonSettings.xml";
constexpr int kCommonVersion = 4;
constexpr int kUserVersion = 5;
constexpr int kFileBufferBytes = 1024;

std::string SlotFile(std::string_view slot) {
    return std::string(slot) + "UserSettings.xml";
}

/// Runs `action` in the user's folder, and leaves the application's folder current whatever happens.
template <typename Action>
auto InUserFolder(Action action) {
    struct Return {
        ~Return() { platform::RunReporting("returning to the application's folder", SetModuleDirectory); }
    } const onExit;
    SetUserSettingsDirectory();
    return action();
}

std::unique_ptr<std::istream> OpenIfPresent(const std::string& name) {
    auto file = std::make_unique<osl::CFileStream>(name, "rb", kFileBufferBytes);
    return *file ? std::move(file) : nullptr;
}

std::unique_ptr<std::istream> OpenApplicationFile(const std::string& name) {
    SetModuleDirectory();
    auto file = OpenIfPresent(name);
    if (!file)
        throw file_open_error(name);
    return file;
}

/// The whole document is made in memory first, so that no failure can leave half a file.
template <typename WriteChildren>
void SaveDocument(const std::string& name, std::string_view root, int version, WriteChildren writeChildren) {
    std::ostringstream bytes;
    osl::CXmlOStream writer(bytes, osl::XmlEncoding::Utf16);
    writer.WriteStartElement(root, version);
    writeChildren(writer);
    writer.WriteEndElement();
    writer.Close();
    if (!platform::RunReporting("writing a file", [&] { platform::ReplaceFile(name, bytes.view()); }))
        throw osl::io_error("XML Stream Write Error");
}

}  // namespace

void CController::LoadSystemSettings() {
    const auto file = OpenApplicationFile(kSystemFile);
    osl::CXmlIStream reader(*file);
    reader.ReadStartElement("QZ715SystemSettings");
    LoadExcludedWords(reader);
    LoadOptotypes(reader);
    LoadAcuityCharts(reader);
    reader.ReadEndElement();
}

void CController::LoadCommonSettings() {
    const auto file = OpenApplicationFile(kCommonFile);
    osl::CXmlIStream reader(*file);
    int version = 1;
    reader.ReadStartElement("QZ715CommonSettings", &version);
    if (version > kCommonVersion)
        throw invalid_version_error();

    ReadValueElement(reader, "MeasurementSystem", m_MeasurementSystem);
    m_DeviceType = TD_QZ715;
    if (version >= 4) {
        ReadValueElement(reader, "DeviceType", m_DeviceType);
        reader.ReadElement("DevicePort", m_DevicePort);
    }
    reader.ReadElement("DeviceNumber", m_DeviceNumber);
    m_DeviceNumber = osl::UpperCase(m_DeviceNumber);
    reader.ReadElement("DeviceName", m_DeviceName);
    if (version >= 3)
        reader.ReadElement("BluetoothFriendlyName", m_BluetoothFriendlyName);
    m_DefaultAcuityChart.Read(reader, "DefaultAcuityChart", !kOptional);
    m_Display.ReadSettings(reader);

    for (std::unique_ptr<CTest>& test : m_Components.CreateTests(*this)) {
        const TEST_TYPE type = test->Type();
        m_Tests[type] = std::move(test);
    }
    ReadTestSections(reader, &CTest::ReadCommonSettings, version);
    reader.ReadEndElement();
}

void CController::SaveCommonSettings() const {
    SetModuleDirectory();
    SaveDocument(kCommonFile, "QZ715CommonSettings", kCommonVersion, [this](osl::CXmlOStream& writer) {
        WriteValueElement(writer, "MeasurementSystem", m_MeasurementSystem);
        WriteValueElement(writer, "DeviceType", m_DeviceType);
        writer.WriteElement("DevicePort", m_DevicePort);
        writer.WriteElement("DeviceNumber", m_DeviceNumber);
        writer.WriteElement("DeviceName", m_DeviceName);
        writer.WriteElement("BluetoothFriendlyName", m_BluetoothFriendlyName);
        m_DefaultAcuityChart.Write(writer, "DefaultAcuityChart");
        m_Display.WriteSettings(writer);
        WriteTestSections(writer, &CTest::WriteCommonSettings);
    });
}

bool CController::LoadUserSettings(std::string_view slot, bool fromApplicationFolder) {
    const auto file = fromApplicationFolder ? OpenApplicationFile(SlotFile(slot))
                                            : InUserFolder([&] { return OpenIfPresent(SlotFile(slot)); });
    if (!file)
        return false;
    osl::CXmlIStream reader(*file);
    reader.ReadStartElement("QZ715UserSettings");
    reader.ReadElement("Version", m_UserSettingsVersion);
    if (m_UserSettingsVersion > kUserVersion)
        return false;
    const TEST_TYPE activeTest = ReadUserSettings(reader);
    reader.ReadEndElement();
    SetActiveTest(activeTest);
    return true;
}

TEST_TYPE CController::ReadUserSettings(osl::CXmlIStream& reader) {
    const std::optional<TEST_TYPE> activeTest = ReadTestType(reader, "ActiveTest");
    bool activeTestOnly = false;
    ReadValueElement(reader, "ActiveTestOnly", activeTestOnly);
    if (!activeTestOnly) {
        m_Options.Read(reader);
        if (m_UserSettingsVersion >= 5) {
            m_BinocularTest = ReadTestType(reader, "BinocularTest").value_or(m_BinocularTest);
            m_DuochromeTest = ReadTestType(reader, "DuochromeTest").value_or(m_DuochromeTest);
        }
        SendOptionsToDevice();
        ReadTestSections(reader, &CTest::ReadSettings, m_UserSettingsVersion);
    } else if (activeTest) {
        GetTest(*activeTest)->ReadSettings(reader, m_UserSettingsVersion);
    }
    return activeTest.value_or(TT_ACUITY);
}

void CController::SaveUserSettings(std::string_view slot, bool activeTestOnly) const {
    const TEST_TYPE activeTest = IsCalibrationScreen(ActiveTest()) ? TT_ACUITY : ActiveTest();
    const auto writeChildren = [&](osl::CXmlOStream& writer) {
        writer.WriteElement("Version", kUserVersion);
        WriteValueElement(writer, "ActiveTest", activeTest);
        WriteValueElement(writer, "ActiveTestOnly", activeTestOnly);
        if (activeTestOnly)
            return GetTest(activeTest)->WriteSettings(writer);
        m_Options.Write(writer);
        WriteValueElement(writer, "BinocularTest", m_BinocularTest);
        WriteValueElement(writer, "DuochromeTest", m_DuochromeTest);
        WriteTestSections(writer, &CTest::WriteSettings);
    };
    InUserFolder([&] { SaveDocument(SlotFile(slot), "QZ715UserSettings", 1, writeChildren); });
}

void CController::DeleteUserSettings(std::string_view slot) const {
    InUserFolder([&] { std::filesystem::remove(SlotFile(slot)); });
}

// Read as text, since a name that we do not know, perhaps a later release's, is no error here.
std::optional<TEST_TYPE> CController::ReadTestType(osl::CXmlIStream& reader, std::string_view element) const {
    std::string text;
    reader.ReadElement(element, text);
    // A number must be the whole text: "5abc" names no test.
    int number = -1;
    const char* end = text.data() + text.size();
    if (const auto [stop, error] = std::from_chars(text.data(), end, number);
        error != std::errc() || stop != end)
        number = -1;
    for (const auto& member : EnumTable<TEST_TYPE>::kMembers) {
        if ((text == member.StoredName || number == member.Value) && GetTest(member.Value))
            return member.Value;
    }
    platform::ReportError("reading the settings", "passing over the unknown test \"" + text + '"');
    return std::nullopt;
}

void CController::ReadTestSections(osl::CXmlIStream& reader, void (CTest::*read)(osl::CXmlIStream&, int),
                                   int version) {
    while (reader.ReadStartElement("TestSettings", nullptr, kOptional)) {
        if (const auto type = ReadTestType(reader, "TestType"))
            (GetTest(*type)->*read)(reader, version);
        reader.ReadEndElement();
    }
}

void CController::WriteTestSections(osl::CXmlOStream& writer,
                                    void (CTest::*write)(osl::CXmlOStream&) const) const {
    for (const auto& [type, test] : m_Tests) {
        writer.WriteStartElement("TestSettings");
        WriteValueElement(writer, "TestType", type);
        (*test.*write)(writer);
        writer.WriteEndElement();
    }
}

}  // namespace vft
