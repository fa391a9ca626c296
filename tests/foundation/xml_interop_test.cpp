// The writer and the reader with each other, with xmllint, and under a host's locale.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>

#include "foundation/xml_reader.h"
#include "foundation/xml_writer.h"
#include "german_locale.h"
#include "platform/unicode.h"
#include "support/scratch.h"

namespace osl {
namespace {

using namespace std::string_literals;

constexpr XmlEncoding kEncodings[] = {XmlEncoding::Utf16, XmlEncoding::Utf8};

struct SETTINGS {
    // In UTF-16 several of these have a byte that looks like "<" or ">".
    std::wstring name = L" Символ ľ\u3C00 😀 <&>]]> \"é\"\r\n\t";
    std::string note;
    int count = 1234567;
    double distance = 6543.25;
    std::uint32_t colour = 0xFF8000;

    bool operator==(const SETTINGS&) const = default;
};

std::string Write(const SETTINGS& settings, XmlEncoding encoding) {
    std::ostringstream stream;
    CXmlOStream xml(stream, encoding);
    xml.WriteStartElement("Settings", 1000);
    xml.WriteElement("Name", settings.name);
    xml.WriteElement("Note", settings.note);
    xml.WriteStartElement("Empty");
    xml.WriteEndElement();
    xml.WriteElement("Count", settings.count);
    xml.WriteElement("Distance", settings.distance);
    xml.WriteElement("Colour", settings.colour, 16);
    xml.WriteEndElement();
    xml.Close();
    return stream.str();
}

SETTINGS Read(const std::string& bytes) {
    std::istringstream stream(bytes);
    CXmlIStream xml(stream);
    SETTINGS settings{L"unread", "unread", 0, 0, 0};
    int version = 0;
    xml.ReadStartElement("Settings", &version);
    EXPECT_EQ(version, 1000);
    xml.ReadElement("Name", settings.name);
    xml.ReadElement("Note", settings.note);
    EXPECT_TRUE(xml.ReadStartElement("Empty"));
    xml.ReadEndElement();
    xml.ReadElement("Count", settings.count);
    xml.ReadElement("Distance", settings.distance);
    xml.ReadElement("Colour", settings.colour, 16);
    xml.ReadEndElement();
    return settings;
}

std::string Xmllint(const std::string& options, const std::string& document) {
    const support::ScratchFolder folder;
    support::WriteFile(folder / "in", document);
    const std::string command =
        "cd '" + folder.Path().string() + "' && '" XMLLINT "' " + options + " in >out";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return support::ReadFile(folder / "out");
}

TEST(XmlInterop, EveryCharacterSurvivesOrBecomesAReplacement) {
    SETTINGS written{.name = {}, .note = "a\0\xC3(\xEF\xBF\xBF"s};
    SETTINGS expected{.name = {}, .note = "a\uFFFD\uFFFD(\uFFFD"};
    for (wchar_t c = 0; c <= 0x110000; c += c < 0x10000 ? 1 : 0x100) {
        const bool allowed = c == 9 || c == 10 || c == 13 || (c >= 0x20 && c < 0xD800) ||
                             (c >= 0xE000 && c < 0xFFFE) || (c >= 0x10000 && c <= 0x10FFFF);
        written.name += c;
        expected.name += allowed ? c : L'\uFFFD';
    }
    for (const XmlEncoding encoding : kEncodings)
        EXPECT_TRUE(Read(Write(written, encoding)) == expected);
}

TEST(XmlInterop, EveryDoubleThatIsWrittenReadsBack) {
    constexpr double kValues[] = {1e-310,
                                  std::numeric_limits<double>::denorm_min(),
                                  std::numeric_limits<double>::min(),
                                  std::numeric_limits<double>::max(),
                                  -std::numeric_limits<double>::max(),
                                  -0.0,
                                  6543.25,
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN()};
    for (const double value : kValues) {
        SETTINGS settings;
        settings.distance = value;
        for (const XmlEncoding encoding : kEncodings) {
            const double read = Read(Write(settings, encoding)).distance;
            if (std::isnan(value)) {
                EXPECT_TRUE(std::isnan(read));
                continue;
            }
            // Written with seven digits.
            if (std::isfinite(value))
                EXPECT_NEAR(read, value, std::abs(value) * 1e-6) << value;
            else
                EXPECT_EQ(read, value);
            EXPECT_EQ(std::signbit(read), std::signbit(value)) << value;
        }
    }
}

TEST(XmlInterop, XmllintReadsWhatWeWrite) {
    for (const XmlEncoding encoding : kEncodings) {
        EXPECT_EQ(Xmllint("--xpath 'string(/Settings/Name)'", Write({}, encoding)),
                  platform::ToUtf8(SETTINGS().name) + '\n');
    }
}

TEST(XmlInterop, WeReadWhatXmllintRewrites) {
    std::string commented = Write({}, XmlEncoding::Utf8);
    commented.insert(commented.find("4567"), "<!-- <Count> -->");
    commented.insert(commented.find("<Name>"), "<!-- note --><?tool hint?>");
    for (const std::string& original : {commented, Write({}, XmlEncoding::Utf16)}) {
        for (const char* options :
             {"--format", "--noblanks", "--c14n", "--format --encode UTF-8", "--encode UTF-16",
              "--encode UTF-16BE", "--encode ISO-8859-1", "--encode US-ASCII"})
            EXPECT_EQ(Read(Xmllint(options, original)), SETTINGS()) << options;
    }
}

TEST(XmlInterop, DecimalCommaChangesNothing) {
    const std::string original = Write({}, XmlEncoding::Utf8);
    const GermanLocale german;
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    ASSERT_EQ((std::ostringstream() << 1234.5).str(), "1.234,5");
    EXPECT_EQ(Write({}, XmlEncoding::Utf8), original);
    EXPECT_EQ(Read(original), SETTINGS());
}

}  // namespace
}  // namespace osl
