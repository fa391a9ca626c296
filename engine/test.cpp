#include "engine/test.h"

#include "engine/controller.h"

namespace vft {

CTest::CTest(CController& controller) : m_Controller(&controller), m_Display(&controller.Display()) {}

}  // namespace vft
