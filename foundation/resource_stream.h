#pragma once

#include <istream>
#include <streambuf>

#include "platform/resources.h"

namespace osl {

/// Chooses where resources are looked up. Call it before other threads exist; the table must stay alive.
void SetResourceModule(platform::ResourceModule resources);
/// platform::BuiltInResources() until another module is set.
platform::ResourceModule GetResourceModule();

/// The bytes of one resource, read-only.
class CResourceStreamBuf : public std::streambuf {
public:
    /// Throws io_error when the module has no such resource.
    CResourceStreamBuf(platform::ResourceModule resources, const platform::ResourceKey& name,
                       const platform::ResourceKey& type);
};

/// Reads a resource of GetResourceModule(). Writing fails.
class CResourceStream : public std::iostream {
public:
    /// Throws io_error when there is no such resource.
    CResourceStream(const platform::ResourceKey& name, const platform::ResourceKey& type);

private:
    CResourceStreamBuf m_Buffer;
};

}  // namespace osl
