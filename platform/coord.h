#pragma once

// Here because foundation/ and numerics/ both need it, and neither may include the other.

namespace osl {

template <typename T>
struct TCOORD_2D {
    constexpr TCOORD_2D() = default;
    constexpr TCOORD_2D(T xValue, T yValue) : x(xValue), y(yValue) {}

    bool operator==(const TCOORD_2D&) const = default;

    T x{};
    T y{};
};

}  // namespace osl
