#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "foundation/errors.h"
#include "foundation/xml_stream.h"
#include "foundation/xml_tokenizer.h"

namespace osl {

/// Pull reader over a stream that the caller owns: ask for the elements in the order they were written.
///
/// The encoding is detected, no locale affects the numbers, and <A/> reads like <A></A>. The stream is
/// read ahead, and one that fails counts as ended. Bad input throws xml_parse_error, after which the
/// document is to be abandoned. Reading from a closed reader throws assertion_error.
class CXmlIStream final : public CXmlStream {
public:
    class xml_parse_error : public std::runtime_error {
    public:
        using runtime_error::runtime_error;
    };

    CXmlIStream() = default;
    explicit CXmlIStream(std::istream& stream);

    void Open(std::istream& stream);
    void Close();

    /// Consumes the next tag if it starts the named element. Any other tag is an error or, for an optional
    /// element, left to be read; but an end tag of this very name is consumed, and gives false.
    bool ReadStartElement(std::string_view name, int* version = nullptr, bool optional = false);
    bool ReadStartElement(std::string_view name, int* elements, int* version, bool optional);
    /// Leaves the current element, skipping the children that were not read.
    void ReadEndElement();
    /// Whether a start tag is next. Consumes nothing.
    bool PeekStartElement(std::string& name);
    /// Reads past the end of the named element: the one just peeked at, else the current one if it has that
    /// name, else the next to come.
    void SkipElement(std::string_view name);
    /// Skips siblings until the named start tag or the parent's end tag is next.
    void SkipTo(std::string_view name);

    // The text up to the next tag, which can be read once. Whatever follows a number is ignored.
    void ReadText(std::wstring& text);
    void ReadText(std::string& text);
    void ReadInt(int& value);
    void ReadFloat(float& value);
    /// A text that is no number reads as 0, here and in the next two. "inf" and "nan" are numbers.
    void ReadDouble(double& value);
    void ReadLong(std::int32_t& value, int radix);
    void ReadULong(std::uint32_t& value, int radix);
    /// Returns the count of bytes stored. The next call goes on from there; 0 means that the data is used up.
    std::size_t ReadBase64(std::span<char> buffer);
    /// Accepts a defined name, or any number.
    void ReadEnum(std::string_view typeName, int& value);

    // A whole element. An optional one that is absent gives false and leaves the value as it was.
    bool ReadElement(std::string_view name, std::wstring& value, bool optional = false);
    bool ReadElement(std::string_view name, std::string& value, bool optional = false);
    bool ReadElement(std::string_view name, int& value, bool optional = false);
    bool ReadElement(std::string_view name, double& value, bool optional = false);
    bool ReadElement(std::string_view name, std::uint32_t& value, int radix, bool optional = false);

    void DefineEnum(std::string_view typeName, std::string_view name, int value) override;
    [[nodiscard]] bool IsEnumDefined(std::string_view typeName) const override;

    /// Throws xml_parse_error with the current line behind the message, 199 characters at most.
    [[noreturn]] void ThrowParseError(std::string_view message) const;
    /// Counts from 1; 0 while closed.
    [[nodiscard]] int LineNumber() const { return m_Line; }

private:
    using Kind = CXmlTokenizer::Kind;
    using TOKEN = CXmlTokenizer::TOKEN;

    struct BASE64 {
        std::wstring text;
        std::size_t position = 0;
        std::string decoded;  ///< Of the last group, and not yet handed out.
    };

    const TOKEN& PeekToken();
    const TOKEN& PeekTag();
    TOKEN TakeTag();
    std::string TakeText();
    bool DecodeBase64Group(BASE64& data) const;
    template <class ReadValue>
    bool ReadWholeElement(std::string_view name, bool optional, ReadValue readValue);
    template <class Value>
    Value Require(const std::optional<Value>& value, std::string_view expected, std::string_view text) const;

    std::unique_ptr<CXmlTokenizer> m_Tokenizer;
    std::vector<std::string> m_OpenElements;
    ByName<ByName<int>> m_Enums;
    int m_Line = 0;

    // What has happened since the last tag was consumed.
    bool m_Peeked = false;
    bool m_TextTaken = false;
    std::optional<BASE64> m_Base64;
};

}  // namespace osl
