#include "foundation/xml_writer.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <ostream>
#include <utility>

#include "foundation/base64.h"
#include "platform/unicode.h"

namespace osl {
namespace {

constexpr int kBase64LineCharacters = 76;

bool IsForbiddenInXml(wchar_t character) {
    if (character < L' ')
        return character != L'\t' && character != L'\n' && character != L'\r';
    return character == 0xFFFE || character == 0xFFFF;
}

std::string Encode(std::string_view text, XmlEncoding encoding) {
    std::wstring wide = platform::ToWide(text);
    std::ranges::replace_if(wide, IsForbiddenInXml, L'\uFFFD');
    if (encoding == XmlEncoding::Utf8)
        return platform::ToUtf8(wide);

    std::string bytes;
    for (const char16_t unit : platform::ToUtf16(wide)) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

std::string Escape(std::string_view text) {
    // A parser would turn a raw carriage return into a line feed.
    static const std::map<char, std::string_view> kReferences = {
        {'<', "&lt;"}, {'>', "&gt;"}, {'&', "&amp;"}, {'\r', "&#13;"}};
    std::string escaped;
    for (const char character : text) {
        if (const auto reference = kReferences.find(character); reference != kReferences.end())
            escaped += reference->second;
        else
            escaped += character;
    }
    return escaped;
}

std::string EncodeBase64Group(std::span<const char> bytes) {
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bits |= static_cast<unsigned char>(bytes[i]) << (16 - 8 * i);
    std::string group(base64::kGroupCharacters, base64::kPad);
    for (std::size_t i = 0; i <= bytes.size(); ++i)
        group[i] = base64::kAlphabet[(bits >> (18 - 6 * i)) & 0x3F];
    return group;
}

[[noreturn]] void ThrowWriteError() {
    throw io_error("XML Stream Write Error");
}

}  // namespace

CXmlOStream::CXmlOStream(std::ostream& stream, XmlEncoding encoding) {
    Open(stream, encoding);
}

CXmlOStream::~CXmlOStream() {
    try {
        Close();
    } catch (const std::exception&) {
        // The stream's state still shows the failure.
    }
}

void CXmlOStream::Open(std::ostream& stream, XmlEncoding encoding) {
    m_Stream = &stream;
    m_Encoding = encoding;
    m_OpenElements.clear();
    m_Base64NewBlock = true;

    const bool utf16 = encoding == XmlEncoding::Utf16;
    if (utf16)
        WriteRaw("\uFEFF");
    WriteRaw(
        fmt::format(R"(<?xml version="1.0" encoding="{}" standalone="yes" ?>)", utf16 ? "UTF-16" : "UTF-8"));
}

void CXmlOStream::Close() {
    std::ostream* const stream = std::exchange(m_Stream, nullptr);
    if (!stream)
        return;
    const bool wasGood = stream->good();
    if (wasGood) {
        const std::string lineEnd = Encode("\r\n", m_Encoding);
        stream->write(lineEnd.data(), std::ssize(lineEnd));
    }
    stream->flush();
    if (wasGood && !stream->good())
        ThrowWriteError();
}

void CXmlOStream::WriteStartElement(std::string_view name, int version, XmlLayout layout) {
    StartElement(name, 0, version, layout);
}

void CXmlOStream::StartElement(std::string_view name, int elements, int version, XmlLayout layout) {
    std::string tag = fmt::format("<{}", name);
    if (version != 1)
        tag += fmt::format(R"( version="{}")", version);
    if (elements != 0)
        tag += fmt::format(R"( elements="{}")", elements);
    NewLine();
    WriteRaw(tag + '>');

    const bool indented = layout == XmlLayout::Inherit ? IsIndented() : layout == XmlLayout::Indented;
    m_OpenElements.push_back({std::string(name), indented, IndentLevel() + (IsIndented() ? 1 : 0)});
    m_Base64NewBlock = true;
}

void CXmlOStream::WriteEndElement() {
    if (m_OpenElements.empty())
        throw assertion_error("!m_OpenElements.empty()");
    const ELEMENT element = std::move(m_OpenElements.back());
    m_OpenElements.pop_back();
    m_Base64NewBlock = true;

    if (element.indented)
        NewLineIndent();
    WriteRaw(fmt::format("</{}>", element.name));
}

void CXmlOStream::WriteText(std::wstring_view text) {
    WriteText(platform::ToUtf8(text));
}

void CXmlOStream::WriteText(std::string_view text) {
    NewLine();
    WriteRaw(Escape(text));
}

void CXmlOStream::WriteInt(int value) {
    WriteRaw(fmt::to_string(value));
}

void CXmlOStream::WriteDouble(double value) {
    WriteRaw(fmt::format("{:.6e}", value));
}

void CXmlOStream::WriteLong(std::int32_t value, int radix) {
    if (radix == 10)
        WriteInt(value);
    else
        WriteULong(static_cast<std::uint32_t>(value), radix);
}

void CXmlOStream::WriteULong(std::uint32_t value, int radix) {
    if (radix < 2 || radix > 36)
        throw assertion_error("radix >= 2 && radix <= 36");
    std::array<char, 32> digits{};
    char* const end = std::to_chars(digits.data(), digits.data() + digits.size(), value, radix).ptr;
    WriteRaw((radix == 16 ? "0x" : "") + std::string(digits.data(), end));
}

void CXmlOStream::WriteBase64(std::span<const char> bytes) {
    if (std::exchange(m_Base64NewBlock, false)) {
        NewLine();
        m_Base64Column = 0;
    }
    std::string line;
    while (!bytes.empty()) {
        const std::size_t count = std::min(bytes.size(), base64::kGroupBytes);
        line += EncodeBase64Group(bytes.first(count));
        bytes = bytes.subspan(count);
        m_Base64Column += base64::kGroupCharacters;
        if (count == base64::kGroupBytes && m_Base64Column >= kBase64LineCharacters) {
            WriteRaw(std::exchange(line, {}));
            NewLine();
            m_Base64Column = 0;
        }
    }
    WriteRaw(line);
}

void CXmlOStream::WriteStylesheet(std::string_view href) {
    WriteRaw(fmt::format("\r\n<?xml-stylesheet type=\"text/xsl\" href=\"{}\" ?>", href));
}

void CXmlOStream::WriteEnum(std::string_view typeName, int value) {
    if (const auto table = m_Enums.find(typeName); table != m_Enums.end()) {
        const auto entry = table->second.find(value);
        if (entry != table->second.end() && !entry->second.empty()) {
            WriteRaw(entry->second);
            return;
        }
    }
    WriteInt(value);
}

void CXmlOStream::WriteElement(std::string_view name, std::wstring_view value) {
    WriteElement(name, platform::ToUtf8(value));
}

void CXmlOStream::WriteElement(std::string_view name, std::string_view value) {
    WriteStartElement(name, 1, XmlLayout::Inline);
    WriteText(value);
    WriteEndElement();
}

void CXmlOStream::WriteElement(std::string_view name, int value) {
    WriteStartElement(name, 1, XmlLayout::Inline);
    WriteInt(value);
    WriteEndElement();
}

void CXmlOStream::WriteElement(std::string_view name, double value) {
    WriteStartElement(name, 1, XmlLayout::Inline);
    WriteDouble(value);
    WriteEndElement();
}

void CXmlOStream::WriteElement(std::string_view name, std::uint32_t value, int radix) {
    WriteStartElement(name, 1, XmlLayout::Inline);
    WriteULong(value, radix);
    WriteEndElement();
}

void CXmlOStream::DefineEnum(std::string_view typeName, std::string_view name, int value) {
    m_Enums[std::string(typeName)][value] = name;
}

bool CXmlOStream::IsEnumDefined(std::string_view typeName) const {
    return m_Enums.contains(typeName);
}

bool CXmlOStream::IsIndented() const {
    return m_OpenElements.empty() || m_OpenElements.back().indented;
}

int CXmlOStream::IndentLevel() const {
    return m_OpenElements.empty() ? 0 : m_OpenElements.back().childLevel;
}

void CXmlOStream::NewLine() {
    if (IsIndented())
        NewLineIndent();
}

void CXmlOStream::NewLineIndent() {
    WriteRaw("\r\n" + std::string(IndentLevel(), '\t'));
}

void CXmlOStream::WriteRaw(std::string_view text) {
    const std::string bytes = Encode(text, m_Encoding);
    if (!m_Stream || !m_Stream->write(bytes.data(), std::ssize(bytes)).good())
        ThrowWriteError();
}

}  // namespace osl
