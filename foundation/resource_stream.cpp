#include "foundation/resource_stream.h"

#include <algorithm>

#include "foundation/errors.h"

namespace osl {
namespace {

platform::ResourceModule& CurrentModule() {
    static platform::ResourceModule current = platform::BuiltInResources();
    return current;
}

}  // namespace

void SetResourceModule(platform::ResourceModule resources) {
    CurrentModule() = resources;
}

platform::ResourceModule GetResourceModule() {
    return CurrentModule();
}

CResourceStreamBuf::CResourceStreamBuf(platform::ResourceModule resources, const platform::ResourceKey& name,
                                       const platform::ResourceKey& type) {
    const auto found = std::ranges::find_if(resources, [&](const platform::Resource& resource) {
        return resource.name == name && resource.type == type;
    });
    if (found == resources.end())
        throw io_error();
    // A stream buffer never writes to its get area.
    char* first = const_cast<char*>(reinterpret_cast<const char*>(found->bytes.data()));
    setg(first, first, first + found->bytes.size());
}

CResourceStream::CResourceStream(const platform::ResourceKey& name, const platform::ResourceKey& type)
    : std::iostream(nullptr), m_Buffer(GetResourceModule(), name, type) {
    rdbuf(&m_Buffer);
}

}  // namespace osl
