#pragma once

#include "engine/controller.h"

namespace vft {

/// The tester's fifteen tests and three terminal devices, on that desktop.
COMPONENTS MakeComponents(const std::shared_ptr<platform::Desktop>& desktop);

}  // namespace vft
