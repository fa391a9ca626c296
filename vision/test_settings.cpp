#include "vision/test_settings.h"

#include "engine/numbers.h"

namespace vft {

void ReadAcuity(osl::CXmlIStream& reader, double& decimalAcuity) {
    double read = 0;
    if (reader.ReadElement("Acuity", read, kOptional) && IsPositive(read))
        decimalAcuity = read;
}

}  // namespace vft
