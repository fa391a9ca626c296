#pragma once

// Reading a test's user settings. Every element is optional, and one whose value the test could not show
// counts as absent: the test keeps the value it has.

#include "engine/named_enum.h"

namespace vft {

template <typename Enum>
void ReadChoice(osl::CXmlIStream& reader, std::string_view name, Enum& value) {
    Enum read = value;
    if (ReadValueElement(reader, name, read, kOptional) && FindMember(read))
        value = read;
}

/// The "Acuity" element.
void ReadAcuity(osl::CXmlIStream& reader, double& decimalAcuity);

}  // namespace vft
