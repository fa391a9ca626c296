#include "foundation/xml_reader.h"

#include <fmt/format.h>

#include <algorithm>
#include <istream>
#include <utility>

#include "foundation/base64.h"
#include "foundation/c_numbers.h"
#include "platform/unicode.h"

namespace osl {
namespace {

constexpr std::size_t kMaxMessageCharacters = 199;

std::string TagText(const CXmlTokenizer::TOKEN& tag) {
    return fmt::format("<{}{}>", tag.kind == CXmlTokenizer::Kind::EndTag ? "/" : "", tag.name);
}

bool IsBlank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

bool HasBrokenByteOrderMark(std::istream& stream) {
    if (stream.peek() != 0xFF)
        return false;
    // Expat recognises little-endian text without its mark.
    stream.get();
    return stream.get() != 0xFE;
}

}  // namespace

CXmlIStream::CXmlIStream(std::istream& stream) {
    Open(stream);
}

void CXmlIStream::Open(std::istream& stream) {
    Close();
    m_Line = 1;
    if (HasBrokenByteOrderMark(stream))
        ThrowParseError("Invalid Encoding");
    m_Tokenizer = std::make_unique<CXmlTokenizer>(stream);
}

void CXmlIStream::Close() {
    m_Tokenizer.reset();
    m_OpenElements.clear();
    m_Line = 0;
    m_Peeked = m_TextTaken = false;
    m_Base64.reset();
}

bool CXmlIStream::ReadStartElement(std::string_view name, int* version, bool optional) {
    return ReadStartElement(name, nullptr, version, optional);
}

bool CXmlIStream::ReadStartElement(std::string_view name, int* elements, int* version, bool optional) {
    if (const TOKEN& next = PeekTag(); next.name != name) {
        if (!optional)
            ThrowParseError(fmt::format("Unexpected XML Tag {}.  Expected <{}>", TagText(next), name));
        return false;
    }
    const TOKEN tag = TakeTag();
    if (tag.kind != Kind::StartTag)
        return false;
    if (elements)
        *elements = tag.elements;
    if (version)
        *version = tag.version;
    return true;
}

void CXmlIStream::ReadEndElement() {
    const std::size_t depth = m_OpenElements.size();
    while (m_OpenElements.size() >= depth)
        TakeTag();
}

bool CXmlIStream::PeekStartElement(std::string& name) {
    const TOKEN& next = PeekToken();
    if (next.kind != Kind::StartTag)
        return false;
    m_Peeked = true;
    name = next.name;
    return true;
}

void CXmlIStream::SkipElement(std::string_view name) {
    const bool isPeeked = m_Peeked && PeekToken().name == name;
    const bool isCurrent = !m_OpenElements.empty() && m_OpenElements.back() == name;
    if (isPeeked || !isCurrent) {
        TOKEN tag = TakeTag();
        while (tag.name != name)
            tag = TakeTag();
        if (tag.kind == Kind::EndTag)
            return;
    }
    ReadEndElement();
}

void CXmlIStream::SkipTo(std::string_view name) {
    std::string next;
    while (PeekStartElement(next) && next != name)
        SkipElement(next);
}

void CXmlIStream::ReadText(std::wstring& text) {
    text = platform::ToWide(TakeText());
}

void CXmlIStream::ReadText(std::string& text) {
    text = TakeText();
}

template <class Value>
Value CXmlIStream::Require(const std::optional<Value>& value, std::string_view expected,
                           std::string_view text) const {
    if (!value)
        ThrowParseError(fmt::format("Expecting {}, got: {}", expected, text));
    return *value;
}

void CXmlIStream::ReadInt(int& value) {
    const std::string text = TakeText();
    value = Require(ScanInt(text), "an integer", text);
}

void CXmlIStream::ReadFloat(float& value) {
    const std::string text = TakeText();
    value = Require(ScanFloat(text), "a float", text);
}

void CXmlIStream::ReadDouble(double& value) {
    const std::string text = TakeText();
    value = Require(ScanDouble(text), "a double", text);
}

void CXmlIStream::ReadLong(std::int32_t& value, int radix) {
    const long long number = ScanLongLong(TakeText(), radix);
    // Outside radix 10 the writer shows a negative number as its two's complement.
    const bool isBitPattern = radix != 10 && std::in_range<std::uint32_t>(number);
    value = static_cast<std::int32_t>(isBitPattern ? number
                                                   : std::clamp<long long>(number, INT32_MIN, INT32_MAX));
}

void CXmlIStream::ReadULong(std::uint32_t& value, int radix) {
    constexpr long long kLimit = UINT32_MAX;
    const long long number = ScanLongLong(TakeText(), radix);
    value = static_cast<std::uint32_t>(number < -kLimit || number > kLimit ? kLimit : number);
}

std::size_t CXmlIStream::ReadBase64(std::span<char> buffer) {
    if (!m_Base64)
        m_Base64 = BASE64{platform::ToWide(TakeText()), 0, {}};
    BASE64& data = *m_Base64;
    std::size_t stored = 0;
    while (stored < buffer.size() && (!data.decoded.empty() || DecodeBase64Group(data))) {
        const std::size_t count = data.decoded.copy(&buffer[stored], buffer.size() - stored);
        data.decoded.erase(0, count);
        stored += count;
    }
    return stored;
}

bool CXmlIStream::DecodeBase64Group(BASE64& data) const {
    std::string group;
    std::uint32_t bits = 0;
    while (group.size() < base64::kGroupCharacters && data.position < data.text.size()) {
        const auto code = static_cast<unsigned char>(data.text[data.position++]);
        if (code <= ' ' || code >= 0x80)
            continue;
        group += static_cast<char>(code);
        const std::size_t digit = group.back() == base64::kPad ? 0 : base64::kAlphabet.find(group.back());
        if (digit == std::string_view::npos)
            ThrowParseError("Illegal character in Base64 data");
        bits = bits << 6 | static_cast<std::uint32_t>(digit);
    }
    if (group.empty())
        return false;
    if (group.size() < base64::kGroupCharacters)
        ThrowParseError("Base64 data incomplete");

    data.decoded = {static_cast<char>(bits >> 16), static_cast<char>(bits >> 8), static_cast<char>(bits)};
    if (const std::size_t pad = group.find(base64::kPad, 2); pad != std::string::npos)
        data.decoded.resize(pad - 1);
    return true;
}

void CXmlIStream::ReadEnum(std::string_view typeName, int& value) {
    const std::string text = TakeText();
    if (const auto table = m_Enums.find(typeName); table != m_Enums.end()) {
        if (const auto entry = table->second.find(text); entry != table->second.end()) {
            value = entry->second;
            return;
        }
    }
    value = Require(ScanInt(text), typeName, text);
}

template <class ReadValue>
bool CXmlIStream::ReadWholeElement(std::string_view name, bool optional, ReadValue readValue) {
    if (!ReadStartElement(name, nullptr, optional))
        return false;
    readValue();
    ReadEndElement();
    return true;
}

bool CXmlIStream::ReadElement(std::string_view name, std::wstring& value, bool optional) {
    return ReadWholeElement(name, optional, [&] { ReadText(value); });
}

bool CXmlIStream::ReadElement(std::string_view name, std::string& value, bool optional) {
    return ReadWholeElement(name, optional, [&] { ReadText(value); });
}

bool CXmlIStream::ReadElement(std::string_view name, int& value, bool optional) {
    return ReadWholeElement(name, optional, [&] { ReadInt(value); });
}

bool CXmlIStream::ReadElement(std::string_view name, double& value, bool optional) {
    return ReadWholeElement(name, optional, [&] { ReadDouble(value); });
}

bool CXmlIStream::ReadElement(std::string_view name, std::uint32_t& value, int radix, bool optional) {
    return ReadWholeElement(name, optional, [&] { ReadULong(value, radix); });
}

void CXmlIStream::DefineEnum(std::string_view typeName, std::string_view name, int value) {
    m_Enums[std::string(typeName)][std::string(name)] = value;
}

bool CXmlIStream::IsEnumDefined(std::string_view typeName) const {
    return m_Enums.contains(typeName);
}

void CXmlIStream::ThrowParseError(std::string_view message) const {
    // Cut as wide text, so that no character is split.
    const std::wstring text = platform::ToWide(fmt::format("{} at line {}", message, LineNumber()));
    throw xml_parse_error(platform::ToUtf8(text.substr(0, kMaxMessageCharacters)));
}

const CXmlIStream::TOKEN& CXmlIStream::PeekToken() {
    if (!m_Tokenizer)
        throw assertion_error("m_Tokenizer");
    const TOKEN& next = m_Tokenizer->Peek();
    m_Line = next.line;
    if (next.kind == Kind::Error)
        ThrowParseError(next.name);
    return next;
}

const CXmlIStream::TOKEN& CXmlIStream::PeekTag() {
    const TOKEN& next = PeekToken();
    if (next.kind == Kind::EndOfFile)
        ThrowParseError("Unexpected End of File");
    return next;
}

CXmlIStream::TOKEN CXmlIStream::TakeTag() {
    if (const TOKEN& next = PeekTag(); next.kind == Kind::StartTag)
        m_OpenElements.push_back(next.name);
    else
        m_OpenElements.pop_back();
    m_Peeked = m_TextTaken = false;
    m_Base64.reset();
    return m_Tokenizer->Take();
}

std::string CXmlIStream::TakeText() {
    const TOKEN& next = PeekTag();
    // A child in place of a value must not pass for an empty text or for 0.
    if (m_TextTaken || (next.kind == Kind::StartTag && IsBlank(next.textBefore)))
        ThrowParseError("Unexpected Tag " + TagText(next));
    m_TextTaken = true;
    return next.textBefore;
}

}  // namespace osl
