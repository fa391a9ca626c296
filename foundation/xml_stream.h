#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace osl {

/// What the XML writer and reader share: enums that are stored by name. Each stream has its own tables,
/// and starts without any. Names are compared exactly.
class CXmlStream {
public:
    CXmlStream(const CXmlStream&) = delete;
    CXmlStream& operator=(const CXmlStream&) = delete;

    /// A later definition replaces an earlier one: of the same value in a writer, of the same name in a
    /// reader.
    virtual void DefineEnum(std::string_view typeName, std::string_view name, int value) = 0;
    [[nodiscard]] virtual bool IsEnumDefined(std::string_view typeName) const = 0;

protected:
    template <class Value>
    using ByName = std::map<std::string, Value, std::less<>>;

    CXmlStream() = default;
    ~CXmlStream() = default;
};

}  // namespace osl
