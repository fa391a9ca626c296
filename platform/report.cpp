#include "platform/report.h"

#include <cstdio>

namespace platform {

void ReportError(std::string_view activity, std::string_view reason) noexcept {
    std::fprintf(stderr, "QZ715: %.*s failed: %.*s\n", static_cast<int>(activity.size()), activity.data(),
                 static_cast<int>(reason.size()), reason.data());
}

}  // namespace platform
