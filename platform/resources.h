#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <variant>

namespace platform {

/// The name or the type of a resource: a number or a text.
using ResourceKey = std::variant<int, std::string_view>;

/// The type of a packed DIB, which is a BMP file without its file header.
inline constexpr ResourceKey kBitmapResource = "bitmap";

struct Resource {
    ResourceKey name;
    ResourceKey type;
    std::span<const std::uint8_t> bytes;
};

/// A table of resources. It owns neither the table nor the bytes.
using ResourceModule = std::span<const Resource>;

/// What is compiled in from resources/.
ResourceModule BuiltInResources();

}  // namespace platform
