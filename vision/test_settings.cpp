#include "vision/test_settings.h"

#include "engine/numbers.h"

namespace vft {

void ReadAcuity(osl::CXmlIStream& reader, double& decimalAcuity) {
    double read = 0;
    if (reader.ReadElement("Acuity", read, kOptional) && IsPositive(read))
        decimalAcuity = read;
}

const COptotype* ReadOptotype(osl::CXmlIStream& reader) {
    std::wstring name;
    reader.ReadElement("Optotype", name, kOptional);
    const COptotype* found = FindOptotype(name);
    return found ? found : FirstOptotype();
}

}  // namespace vft
