#pragma once

#include <memory>
#include <type_traits>

namespace platform {

/// A C library's handle together with the function that frees it.
template <typename Handle, auto Free>
using Owned = std::unique_ptr<Handle, std::integral_constant<decltype(Free), Free>>;

}  // namespace platform
