#pragma once

#include <string_view>

#include "foundation/xml_reader.h"

namespace vft {

/// For the `optional` argument of the reading operations.
inline constexpr bool kOptional = true;

inline constexpr int kHexadecimal = 16;

/// Reads <list><entry>...</entry>...</list>, calling `readEntry` inside each entry.
template <typename ReadEntry>
void ReadList(osl::CXmlIStream& reader, std::string_view list, std::string_view entry, ReadEntry readEntry) {
    reader.ReadStartElement(list);
    while (reader.ReadStartElement(entry, nullptr, kOptional)) {
        readEntry();
        reader.ReadEndElement();
    }
    reader.ReadEndElement();
}

}  // namespace vft
