#pragma once

// Enums that settings files store by name. Each has one table, a specialisation of EnumTable:
//
//     template <>
//     struct EnumTable<SHAPE> {
//         static constexpr const char* kTypeName = "SHAPE";
//         static constexpr ENUM_MEMBER<SHAPE> kMembers[] = {{SH_RING, "SH_RING", L"Ring"}};
//     };

#include <algorithm>
#include <string_view>

#include "engine/xml_reading.h"
#include "foundation/xml_writer.h"
#include "terminal/translator.h"

namespace vft {

template <typename Enum>
struct ENUM_MEMBER {
    Enum Value;
    const char* StoredName;
    /// What the terminal calls it.
    std::wstring_view Label = {};
};

template <typename Enum>
struct EnumTable;

template <>
struct EnumTable<bool> {
    static constexpr const char* kTypeName = "bool";
    static constexpr ENUM_MEMBER<bool> kMembers[] = {{true, "true", L"On"}, {false, "false", L"Off"}};
};

/// Null for a value that the enum does not name.
template <typename Enum>
const ENUM_MEMBER<Enum>* FindMember(Enum value) {
    const auto& members = EnumTable<Enum>::kMembers;
    const auto* found = std::ranges::find(members, value, &ENUM_MEMBER<Enum>::Value);
    return found == std::end(members) ? nullptr : found;
}

/// Translated; empty for a value that the enum does not name.
template <typename Enum>
std::wstring_view EnumLabel(Enum value) {
    const auto* member = FindMember(value);
    return Telepad::Translate(member ? member->Label : L"");
}

/// The member `step` places further in the enum's table, wrapping around. `value` must be a member.
template <typename Enum>
Enum Cycle(Enum value, int step) {
    const auto& members = EnumTable<Enum>::kMembers;
    const auto count = std::ssize(members);
    return members[(FindMember(value) - members + step + count) % count].Value;
}

template <typename Enum>
void DefineNames(osl::CXmlStream& stream) {
    if (stream.IsEnumDefined(EnumTable<Enum>::kTypeName))
        return;
    for (const auto& member : EnumTable<Enum>::kMembers)
        stream.DefineEnum(EnumTable<Enum>::kTypeName, member.StoredName, static_cast<int>(member.Value));
}

/// A value without a name is written, and read back, as its number.
template <typename Enum>
void WriteValue(osl::CXmlOStream& writer, Enum value) {
    DefineNames<Enum>(writer);
    writer.WriteEnum(EnumTable<Enum>::kTypeName, static_cast<int>(value));
}

template <typename Enum>
void ReadValue(osl::CXmlIStream& reader, Enum& value) {
    DefineNames<Enum>(reader);
    int number = 0;
    reader.ReadEnum(EnumTable<Enum>::kTypeName, number);
    value = static_cast<Enum>(number);
}

inline void WriteBool(osl::CXmlOStream& writer, bool value) {
    WriteValue(writer, value);
}

inline void ReadBool(osl::CXmlIStream& reader, bool& value) {
    ReadValue(reader, value);
}

template <typename Enum>
void WriteValueElement(osl::CXmlOStream& writer, std::string_view name, Enum value) {
    writer.WriteStartElement(name, 1, osl::XmlLayout::Inline);
    WriteValue(writer, value);
    writer.WriteEndElement();
}

/// Returns whether the element was there; `value` stays as it is otherwise.
template <typename Enum>
bool ReadValueElement(osl::CXmlIStream& reader, std::string_view name, Enum& value, bool optional = false) {
    if (!reader.ReadStartElement(name, nullptr, optional))
        return false;
    ReadValue(reader, value);
    reader.ReadEndElement();
    return true;
}

}  // namespace vft
