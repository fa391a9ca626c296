#pragma once

#include <deque>
#include <iosfwd>
#include <memory>
#include <string>

struct XML_ParserStruct;

namespace osl {

/// Turns expat's callbacks into tokens that CXmlIStream pulls one at a time.
///
/// It parses a block ahead, but an error takes its turn in the queue: what stands before it can be read.
class CXmlTokenizer {
public:
    enum class Kind { StartTag, EndTag, EndOfFile, Error };

    struct TOKEN {
        Kind kind = Kind::EndOfFile;
        std::string name;        ///< Of an error: its message.
        std::string textBefore;  ///< All character data since the previous tag.
        int line = 1;
        int version = 1;
        int elements = 0;
    };

    explicit CXmlTokenizer(std::istream& stream);
    CXmlTokenizer(const CXmlTokenizer&) = delete;
    CXmlTokenizer& operator=(const CXmlTokenizer&) = delete;

    /// The next token, which stays valid until it is taken.
    const TOKEN& Peek();
    /// The end of the file and an error are never used up.
    TOKEN Take();

private:
    struct PARSER_DELETER {
        void operator()(XML_ParserStruct* parser) const;
    };

    static void OnStartElement(void* self, const char* name, const char** attributes);
    static void OnEndElement(void* self, const char* name);
    static void OnCharacterData(void* self, const char* data, int length);

    void ParseBlock();
    TOKEN& Add(Kind kind, const char* name);

    std::istream& m_Stream;
    std::unique_ptr<XML_ParserStruct, PARSER_DELETER> m_Parser;
    std::deque<TOKEN> m_Tokens;
    std::string m_Text;
};

}  // namespace osl
