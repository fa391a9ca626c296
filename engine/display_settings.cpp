#include "engine/display_settings.h"

#include "engine/numbers.h"

namespace vft {
namespace {

constexpr int kVersion = 4;

double ReadPositive(osl::CXmlIStream& reader, std::string_view name) {
    double value = 0;
    reader.ReadElement(name, value);
    return RequirePositive(value, name);
}

}  // namespace

// "Anaglypic" is how the files spell it.

void DISPLAY_SETTINGS::Write(osl::CXmlOStream& writer) const {
    writer.WriteStartElement("Display", kVersion);
    writer.WriteElement("ViewingDistance", ViewingDistance);
    writer.WriteElement("HorizontalResolution", HorizontalResolution);
    writer.WriteElement("VerticalResolution", VerticalResolution);
    WriteValueElement(writer, "Mirror", Mirror);
    writer.WriteElement("Monitor", Monitor);
    WriteValueElement(writer, "HideOnStartup", HideOnStartup);
    writer.WriteElement("CalibratedWidth", CalibratedWidth);
    writer.WriteElement("CalibratedHeight", CalibratedHeight);
    WriteValueElement(writer, "StereoType", StereoType);
    WriteValueElement(writer, "LeftAnaglypicColor", LeftAnaglyphicColor);
    WriteValueElement(writer, "RightAnaglypicColor", RightAnaglyphicColor);
    writer.WriteElement("StereoForeColor", StereoForeColor, kHexadecimal);
    writer.WriteElement("StereoBackColor", StereoBackColor, kHexadecimal);
    WriteValueElement(writer, "SwapStereoEyes", SwapStereoEyes);
    writer.WriteEndElement();
}

void DISPLAY_SETTINGS::Read(osl::CXmlIStream& reader) {
    int version = 1;
    reader.ReadStartElement("Display", &version);
    ViewingDistance = ReadPositive(reader, "ViewingDistance");
    HorizontalResolution = ReadPositive(reader, "HorizontalResolution");
    VerticalResolution = ReadPositive(reader, "VerticalResolution");
    ReadValueElement(reader, "Mirror", Mirror);
    reader.ReadElement("Monitor", Monitor);
    ReadValueElement(reader, "HideOnStartup", HideOnStartup);
    if (version >= 2) {
        reader.ReadElement("CalibratedWidth", CalibratedWidth);
        reader.ReadElement("CalibratedHeight", CalibratedHeight);
    }
    if (version >= 3) {
        ReadValueElement(reader, "StereoType", StereoType);
        ReadValueElement(reader, "LeftAnaglypicColor", LeftAnaglyphicColor);
        ReadValueElement(reader, "RightAnaglypicColor", RightAnaglyphicColor);
        reader.ReadElement("StereoForeColor", StereoForeColor, kHexadecimal);
        reader.ReadElement("StereoBackColor", StereoBackColor, kHexadecimal);
    }
    if (version >= 4)
        ReadValueElement(reader, "SwapStereoEyes", SwapStereoEyes);
    reader.ReadEndElement();
}

}  // namespace vft
