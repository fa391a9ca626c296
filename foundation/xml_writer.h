#pragma once

#include <cstdint>
#include <iosfwd>
#include <span>
#include <vector>

#include "foundation/errors.h"
#include "foundation/xml_stream.h"

namespace osl {

/// Utf16 is little-endian, with a byte-order mark; Utf8 has none.
enum class XmlEncoding { Utf16, Utf8 };

/// Inline content follows its start tag directly. Indented content gets lines of its own (CR LF, one tab
/// a level). The root inherits Indented.
enum class XmlLayout { Inline, Indented, Inherit };

/// Streaming XML writer over a stream that the caller owns. No locale affects what it writes.
///
/// Every write throws io_error when the stream is not good afterwards; what was written stays written.
/// Characters that XML cannot hold become U+FFFD. Names are not checked.
class CXmlOStream final : public CXmlStream {
public:
    CXmlOStream() = default;
    CXmlOStream(std::ostream& stream, XmlEncoding encoding);
    /// Closes, but cannot report a failure: call Close to learn whether the document is complete.
    ~CXmlOStream();

    /// Starts a document with its declaration.
    void Open(std::ostream& stream, XmlEncoding encoding);
    /// Ends the last line, flushes and lets go of the stream. Throws io_error when that fails, unless the
    /// stream had failed before. Does nothing on a closed writer.
    void Close();

    void WriteStartElement(std::string_view name, int version = 1, XmlLayout layout = XmlLayout::Inherit);
    /// The attributes are left out when the version is 1 and the count of elements 0.
    void StartElement(std::string_view name, int elements, int version, XmlLayout layout);
    void WriteEndElement();

    /// In an indented element the text starts a new line, so only inline text is read back unchanged.
    void WriteText(std::wstring_view text);
    void WriteText(std::string_view text);
    void WriteInt(int value);
    /// Keeps seven significant digits. Infinities and NaN are written "inf", "-inf" and "nan", and read back
    /// as such: a setting that must be finite refuses them when it is read, as it does when it is set.
    void WriteDouble(double value);
    /// Only radix 10 has a minus sign; the others show the two's complement.
    void WriteLong(std::int32_t value, int radix);
    /// The radix is 2 to 36; 16 gets the prefix "0x".
    void WriteULong(std::uint32_t value, int radix);
    /// Calls with no tag between them continue one block.
    void WriteBase64(std::span<const char> bytes);
    /// The reference is not escaped.
    void WriteStylesheet(std::string_view href);
    /// The value's name, or its number when it has none.
    void WriteEnum(std::string_view typeName, int value);

    // A whole inline element.
    void WriteElement(std::string_view name, std::wstring_view value);
    void WriteElement(std::string_view name, std::string_view value);
    void WriteElement(std::string_view name, int value);
    void WriteElement(std::string_view name, double value);
    void WriteElement(std::string_view name, std::uint32_t value, int radix);

    void DefineEnum(std::string_view typeName, std::string_view name, int value) override;
    [[nodiscard]] bool IsEnumDefined(std::string_view typeName) const override;

private:
    struct ELEMENT {
        std::string name;
        bool indented;
        int childLevel;  ///< Tabs before a line of its content.
    };

    [[nodiscard]] bool IsIndented() const;
    [[nodiscard]] int IndentLevel() const;
    void NewLine();
    void NewLineIndent();
    void WriteRaw(std::string_view text);

    std::ostream* m_Stream = nullptr;
    XmlEncoding m_Encoding = XmlEncoding::Utf8;
    std::vector<ELEMENT> m_OpenElements;
    ByName<std::map<int, std::string>> m_Enums;
    int m_Base64Column = 0;
    bool m_Base64NewBlock = true;
};

}  // namespace osl
