#include "foundation/xml_tokenizer.h"

#include <expat.h>

#include <algorithm>
#include <array>
#include <climits>
#include <istream>
#include <string_view>
#include <utility>

#include "foundation/c_numbers.h"

namespace osl {
namespace {

constexpr std::size_t kBlockBytes = 16384;

// Not strcasecmp: in a Turkish locale "I" is not the capital of "i".
bool IsNamed(std::string_view attribute, std::string_view lowerCaseName) {
    const auto toLower = [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
    return std::ranges::equal(attribute, lowerCaseName, {}, toLower);
}

// A version too large for an int must still count as newer than any that we know.
int ScanAttribute(const char* value) {
    return static_cast<int>(std::clamp<long long>(ScanLongLong(value, 10), INT_MIN, INT_MAX));
}

}  // namespace

void CXmlTokenizer::PARSER_DELETER::operator()(XML_ParserStruct* parser) const {
    XML_ParserFree(parser);
}

CXmlTokenizer::CXmlTokenizer(std::istream& stream) : m_Stream(stream), m_Parser(XML_ParserCreate(nullptr)) {
    if (!m_Parser)
        throw std::bad_alloc();
    XML_SetUserData(m_Parser.get(), this);
    XML_SetElementHandler(m_Parser.get(), OnStartElement, OnEndElement);
    XML_SetCharacterDataHandler(m_Parser.get(), OnCharacterData);
    // Declared entities let a small file expand to a huge text, and no settings file needs them.
    XML_SetEntityDeclHandler(m_Parser.get(), [](void* self, auto...) {
        XML_StopParser(static_cast<CXmlTokenizer*>(self)->m_Parser.get(), XML_FALSE);
    });
}

const CXmlTokenizer::TOKEN& CXmlTokenizer::Peek() {
    while (m_Tokens.empty())
        ParseBlock();
    return m_Tokens.front();
}

CXmlTokenizer::TOKEN CXmlTokenizer::Take() {
    if (const TOKEN& next = Peek(); next.kind == Kind::EndOfFile || next.kind == Kind::Error)
        return next;
    TOKEN token = std::move(m_Tokens.front());
    m_Tokens.pop_front();
    return token;
}

void CXmlTokenizer::OnStartElement(void* self, const char* name, const char** attributes) {
    TOKEN& token = static_cast<CXmlTokenizer*>(self)->Add(Kind::StartTag, name);
    for (; *attributes; attributes += 2) {
        if (IsNamed(attributes[0], "version"))
            token.version = ScanAttribute(attributes[1]);
        else if (IsNamed(attributes[0], "elements"))
            token.elements = ScanAttribute(attributes[1]);
    }
}

void CXmlTokenizer::OnEndElement(void* self, const char* name) {
    static_cast<CXmlTokenizer*>(self)->Add(Kind::EndTag, name);
}

void CXmlTokenizer::OnCharacterData(void* self, const char* data, int length) {
    static_cast<CXmlTokenizer*>(self)->m_Text.append(data, length);
}

void CXmlTokenizer::ParseBlock() {
    std::array<char, kBlockBytes> block;
    const bool last = !m_Stream.read(block.data(), block.size());
    const auto length = static_cast<int>(m_Stream.gcount());
    if (XML_Parse(m_Parser.get(), block.data(), length, last) != XML_STATUS_OK) {
        const XML_Error error = XML_GetErrorCode(m_Parser.get());
        Add(Kind::Error,
            error == XML_ERROR_ABORTED ? "Entity declarations are not supported" : XML_ErrorString(error));
    } else if (last) {
        Add(Kind::EndOfFile, "");
    }
}

CXmlTokenizer::TOKEN& CXmlTokenizer::Add(Kind kind, const char* name) {
    const auto line = static_cast<int>(XML_GetCurrentLineNumber(m_Parser.get()));
    return m_Tokens.emplace_back(TOKEN{kind, name, std::exchange(m_Text, {}), line});
}

}  // namespace osl
