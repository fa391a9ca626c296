// Alone in its file, so that a test program can link its own in its place.

#include "platform/files.h"

namespace platform {

std::filesystem::path ApplicationFolder() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

}  // namespace platform
