#include "foundation/xml_reader.h"

#include <gmock/gmock.h>

#include <array>
#include <sstream>

namespace osl {
namespace {

using namespace std::string_literals;
using Action = std::function<void(CXmlIStream&)>;

struct Document {
    explicit Document(const std::string& text) : stream(text), xml(stream) {}
    std::istringstream stream;
    CXmlIStream xml;
};

/// Reads the text as the content of an element.
template <class Value, class... Radix>
Value Read(void (CXmlIStream::*read)(Value&, Radix...), const std::string& text, Radix... radix) {
    Document document("<A>" + text + "</A>");
    document.xml.ReadStartElement("A");
    Value value{};
    (document.xml.*read)(value, radix...);
    return value;
}

TEST(XmlReader, ReadsAttributesAndLeavesAbsentOptionalElements) {
    Document document(R"(<A Version="4" ELEMENTS="2" other="9"><B version="x"/><C>5</C></A>)");
    CXmlIStream& xml = document.xml;
    int version = -1;
    int elements = -1;
    ASSERT_TRUE(xml.ReadStartElement("A", &elements, &version, false));
    EXPECT_EQ(std::pair(version, elements), std::pair(4, 2));
    ASSERT_TRUE(xml.ReadStartElement("B", &version));
    EXPECT_EQ(version, 0);
    xml.ReadEndElement();

    int value = -1;
    EXPECT_FALSE(xml.ReadElement("c", value, true));
    EXPECT_EQ(value, -1);
    ASSERT_TRUE(xml.ReadStartElement("C", &elements, &version, true));
    EXPECT_EQ(std::pair(version, elements), std::pair(1, 0));
    xml.ReadEndElement();
    EXPECT_FALSE(xml.ReadElement("D", value, true));
    xml.ReadEndElement();
}

TEST(XmlReader, EverySkipEndsBehindTheRightEndTag) {
    const Action skips[] = {
        [](auto& xml) { xml.SkipElement("X"); },
        [](auto& xml) { xml.SkipTo("Next"); },
        [](auto& xml) { xml.ReadStartElement("X"), xml.SkipElement("X"); },
        [](auto& xml) { xml.ReadStartElement("X"), xml.ReadEndElement(); },
        [](auto& xml) { xml.ReadStartElement("Y", nullptr, true), xml.SkipElement("X"); },
        [](auto& xml) {
            xml.ReadStartElement("X"), xml.SkipTo("Next"), xml.SkipTo("None"), xml.ReadEndElement();
        },
    };
    for (const Action& skip : skips) {
        Document document("<R><X><X><X/></X><Next>1</Next><X/></X><Next>2</Next></R>");
        document.xml.ReadStartElement("R");
        skip(document.xml);
        int next = 0;
        document.xml.ReadElement("Next", next);
        EXPECT_EQ(next, 2) << "skip " << &skip - skips;
    }
}

TEST(XmlReader, SkipsDeepNestingWithoutRecursion) {
    std::string open;
    std::string close;
    for (int i = 0; i < 200'000; ++i) {
        open += "<X>";
        close += "</X>";
    }
    Document document("<R>" + open + close + "<Next/></R>");
    document.xml.ReadStartElement("R");
    document.xml.SkipTo("Next");
    EXPECT_TRUE(document.xml.ReadStartElement("Next"));
}

TEST(XmlReader, ConvertsValues) {
    EXPECT_EQ(Read<std::string>(&CXmlIStream::ReadText, "a>b<!-- c --><![CDATA[<]]>&#x43C;\r\n"), "a>b<м\n");
    EXPECT_EQ(Read(&CXmlIStream::ReadInt, " 12abc"), 12);
    EXPECT_EQ(Read(&CXmlIStream::ReadFloat, "0.25"), 0.25F);
    EXPECT_EQ(Read(&CXmlIStream::ReadDouble, "6.000000e+003"), 6000);
    EXPECT_EQ(Read(&CXmlIStream::ReadDouble, "abc"), 0);
    EXPECT_EQ(Read(&CXmlIStream::ReadULong, "0xff", 16), 255U);
    EXPECT_EQ(Read(&CXmlIStream::ReadULong, "0x100000001", 16), UINT32_MAX);
    EXPECT_EQ(Read(&CXmlIStream::ReadLong, "0xfffffffe", 16), -2);
    EXPECT_EQ(Read(&CXmlIStream::ReadLong, "4294967294", 10), INT32_MAX);
}

TEST(XmlReader, ReadsEnumsByNameOrNumber) {
    for (const auto& [text, expected] : {std::pair{"ONE", 1}, {"3", 3}, {" -4x", -4}}) {
        Document document("<A>"s + text + "</A>");
        EXPECT_FALSE(document.xml.IsEnumDefined("E"));
        document.xml.DefineEnum("E", "ONE", 9);
        document.xml.DefineEnum("E", "ONE", 1);
        EXPECT_TRUE(document.xml.IsEnumDefined("E"));
        document.xml.ReadStartElement("A");
        int value = 0;
        document.xml.ReadEnum("E", value);
        EXPECT_EQ(value, expected);
    }
}

TEST(XmlReader, Base64FillsAnyBufferWithoutOverrunOrLoss) {
    Document document("<R><A>\n\tZm9v YmFy\n\tZg==+/8=</A><A>Zm9v</A></R>");
    document.xml.ReadStartElement("R");
    for (const std::string expected : {"foobarf\xFB\xFF", "foo"}) {
        document.xml.ReadStartElement("A");
        std::string bytes;
        std::array<char, 4> buffer{};
        while (const std::size_t count = document.xml.ReadBase64(buffer)) {
            ASSERT_LE(count, buffer.size());
            bytes.append(buffer.data(), count);
        }
        EXPECT_EQ(bytes, expected);
        document.xml.ReadEndElement();
    }
}

TEST(XmlReader, ErrorsNameTheFaultAndItsLine) {
    int integer = 0;
    float single = 0;
    double real = 0;
    std::string text;
    std::array<char, 9> buffer{};
    const Action readInt = [&](auto& xml) { xml.ReadInt(integer); };
    const Action readBase64 = [&](auto& xml) { xml.ReadBase64(buffer); };
    const Action readB = [](auto& xml) { xml.ReadStartElement("B"); };
    const Action leave = [](auto& xml) { xml.ReadEndElement(); };
    const struct {
        std::string document;
        Action action;
        std::string message;
    } cases[] = {
        {"\xFF\0"s, leave, "Invalid Encoding at line 1"},
        {"", leave, "no element found at line 1"},
        {"<A>\n12", readInt, "no element found at line 2"},
        {"<A>\n\n</B>", leave, "mismatched tag at line 3"},
        {"<A>\n<C/>\n</broken>", readB, "Unexpected XML Tag <C>.  Expected <B> at line 2"},
        {"<A></A>", readB, "Unexpected XML Tag </A>.  Expected <B> at line 1"},
        {"<A/>", [](auto& xml) { xml.SkipElement("B"); }, "Unexpected End of File at line 1"},
        {"<A> <B/></A>", readInt, "Unexpected Tag <B> at line 1"},
        {"<A>1</A>", [&](auto& xml) { xml.ReadText(text), xml.ReadText(text); },
         "Unexpected Tag </A> at line 1"},
        {"<A>%s</A>", readInt, "Expecting an integer, got: %s at line 1"},
        {"<A>2147483648</A>", readInt, "Expecting an integer, got: 2147483648 at line 1"},
        {"<A>" + std::string(300, 'x') + "</A>", readInt,
         "Expecting an integer, got: " + std::string(172, 'x')},
        {"<A>x</A>", [&](auto& xml) { xml.ReadFloat(single); }, "Expecting a float, got: x at line 1"},
        {"<A>1e999</A>", [&](auto& xml) { xml.ReadDouble(real); },
         "Expecting a double, got: 1e999 at line 1"},
        {"<A>FOO</A>", [&](auto& xml) { xml.ReadEnum("E", integer); }, "Expecting E, got: FOO at line 1"},
        {"<A>Zm*v</A>", readBase64, "Illegal character in Base64 data at line 1"},
        {"<A>Zm9vZ</A>", readBase64, "Base64 data incomplete at line 1"},
        {"<!DOCTYPE A [<!ENTITY e 'x'>]><A>&e;</A>", leave,
         "Entity declarations are not supported at line 1"},
    };
    for (const auto& test : cases) {
        const auto read = [&] {
            Document document(test.document);
            document.xml.ReadStartElement("A");
            test.action(document.xml);
        };
        EXPECT_THAT(read, testing::ThrowsMessage<CXmlIStream::xml_parse_error>(test.message));
    }
}

TEST(XmlReader, ReopeningForgetsTheLastDocument) {
    Document document("<A><B/></A>");
    std::string name;
    document.xml.ReadStartElement("A");
    EXPECT_TRUE(document.xml.PeekStartElement(name));
    document.xml.Close();
    EXPECT_THROW(document.xml.ReadEndElement(), assertion_error);

    std::istringstream other("<C/>");
    document.xml.Open(other);
    EXPECT_TRUE(document.xml.ReadStartElement("C"));
}

}  // namespace
}  // namespace osl
