#include "foundation/xml_writer.h"

#include <gmock/gmock.h>

#include <sstream>

#include "foundation/file_stream.h"
#include "foundation/memory_stream.h"

namespace osl {
namespace {

using namespace std::string_literals;

const std::string kDeclaration = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>)";

/// What is written between the declaration and the last line end.
std::string Body(const std::function<void(CXmlOStream&)>& write) {
    std::ostringstream stream;
    CXmlOStream xml(stream, XmlEncoding::Utf8);
    write(xml);
    return stream.str().substr(kDeclaration.size());
}

auto ThrowsWriteError() {
    return testing::ThrowsMessage<io_error>(testing::StrEq("XML Stream Write Error"));
}

TEST(XmlWriter, Utf16HasAMarkAndSurrogatePairs) {
    std::ostringstream stream;
    CXmlOStream(stream, XmlEncoding::Utf16).WriteElement("A", L"м😀");
    std::string expected = "\xFF\xFE";
    for (const char16_t unit :
         u"<?xml version=\"1.0\" encoding=\"UTF-16\" standalone=\"yes\" ?>\r\n<A>м😀</A>\r\n"s)
        expected += {static_cast<char>(unit), static_cast<char>(unit >> 8)};
    EXPECT_EQ(stream.str(), expected);
}

TEST(XmlWriter, LaysOutNestedElements) {
    const std::string body = Body([](CXmlOStream& xml) {
        xml.WriteStylesheet("a.xsl");
        xml.StartElement("Root", 3, 2, XmlLayout::Inherit);
        xml.WriteStartElement("Inline", 0, XmlLayout::Inline);
        xml.WriteStartElement("Child", -1);
        xml.WriteEndElement();
        xml.WriteEndElement();
        xml.WriteStartElement("Section");
        xml.WriteElement("X", L"");
        xml.WriteText("p<q&r>s\"t");
        xml.WriteEndElement();
        xml.WriteEndElement();
    });
    EXPECT_EQ(body,
              "\r\n<?xml-stylesheet type=\"text/xsl\" href=\"a.xsl\" ?>"
              "\r\n<Root version=\"2\" elements=\"3\">"
              "\r\n\t<Inline version=\"0\"><Child version=\"-1\"></Child></Inline>"
              "\r\n\t<Section>"
              "\r\n\t\t<X></X>"
              "\r\n\t\tp&lt;q&amp;r&gt;s\"t"
              "\r\n\t</Section>"
              "\r\n</Root>");
}

TEST(XmlWriter, WritesNumbersInTheirForms) {
    EXPECT_EQ(Body([](auto& xml) { xml.WriteDouble(-1234.56789); }), "-1.234568e+03");
    EXPECT_EQ(Body([](auto& xml) { xml.WriteULong(0, 16); }), "0x0");
    EXPECT_EQ(Body([](auto& xml) { xml.WriteULong(UINT32_MAX, 2); }), std::string(32, '1'));
    EXPECT_EQ(Body([](auto& xml) { xml.WriteLong(-2, 10); }), "-2");
    EXPECT_EQ(Body([](auto& xml) { xml.WriteLong(-2, 16); }), "0xfffffffe");
    EXPECT_THROW(Body([](auto& xml) { xml.WriteULong(1, 1); }), assertion_error);
}

TEST(XmlWriter, BreaksBase64At76Characters) {
    const std::string line(76, 'A');
    const struct {
        std::vector<std::string> blocks;
        std::string text;
    } cases[] = {{{std::string(57, '\0')}, line + "\r\n\t"},
                 {{std::string(30, '\0'), std::string(28, '\0')}, line + "\r\n\tAA=="},
                 {{"fo", "\xFB\xFF"}, "Zm8=+/8="}};
    for (const auto& test : cases) {
        const std::string body = Body([&](CXmlOStream& xml) {
            xml.WriteStartElement("A");
            for (const std::string& block : test.blocks)
                xml.WriteBase64(block);
            xml.WriteEndElement();
        });
        EXPECT_EQ(body, "\r\n<A>\r\n\t" + test.text + "\r\n</A>");
    }
}

TEST(XmlWriter, WritesAnEnumsLastNameOrItsNumber) {
    const std::string body = Body([](CXmlOStream& xml) {
        xml.WriteEnum("E", 1);
        EXPECT_FALSE(xml.IsEnumDefined("E"));
        xml.DefineEnum("E", "OLD", 1);
        xml.DefineEnum("E", "NEW", 1);
        xml.DefineEnum("E", "", 2);
        EXPECT_TRUE(xml.IsEnumDefined("E"));
        for (const int value : {1, 2, 3})
            xml.WriteEnum("E", value);
    });
    EXPECT_EQ(body, "1NEW23");
}

TEST(XmlWriter, ReportsAFailedStreamAtOnce) {
    CFileStream unopened("/dev/null/none", "wb", 1024);
    EXPECT_THAT([&] { CXmlOStream(unopened, XmlEncoding::Utf16); }, ThrowsWriteError());

    std::string room(kDeclaration.size(), ' ');
    CMemoryStream small(room);
    CXmlOStream xml(small, XmlEncoding::Utf8);
    EXPECT_THAT([&] { xml.WriteInt(1); }, ThrowsWriteError());
    EXPECT_THAT([&] { xml.WriteBase64({}); }, ThrowsWriteError());
    EXPECT_NO_THROW(xml.Close());
}

TEST(XmlWriter, OnlyCloseReportsAFailedLastFlush) {
    CFileStream first("/dev/full", "wb", 1024);
    CXmlOStream xml(first, XmlEncoding::Utf16);
    xml.WriteElement("A", 1);
    EXPECT_THAT([&] { xml.Close(); }, ThrowsWriteError());

    CFileStream second("/dev/full", "wb", 1024);
    CXmlOStream(second, XmlEncoding::Utf16).WriteElement("A", 1);
    EXPECT_TRUE(second.bad());
}

}  // namespace
}  // namespace osl
