#include "engine/nvidia_output.h"

#include <bit>
#include <cstring>
#include <utility>

namespace vft {
namespace {

constexpr int kSurfaceDepth = 32;

static_assert(std::endian::native == std::endian::little, "the header's words are little-endian");

}  // namespace

void CNvidiaOutput::Create(const platform::Rect& monitor) {
    if (std::exchange(m_Asked, true))
        return;
    m_Surface = platform::Canvas(2 * monitor.Width(), monitor.Height(), kSurfaceDepth);
    m_Output = m_Desktop.OpenStereoOutput({"VftDisplay", "QZ-715", platform::WindowKind::Screen, monitor},
                                          m_Listener);
}

void CNvidiaOutput::Release() {
    m_Output.reset();
    m_Surface = {};
    m_Asked = false;
}

void CNvidiaOutput::Present(const platform::Canvas& leftEye, const platform::Canvas& rightEye,
                            bool mirrored) {
    const auto place = [&](const platform::Canvas& eye, int x) {
        if (mirrored)
            m_Surface.Stretch({x + eye.Width(), 0, x, eye.Height()}, eye, eye.Bounds(),
                              platform::StretchMode::DropPixels);
        else
            m_Surface.Copy({x, 0}, eye);
    };
    place(rightEye, 0);
    place(leftEye, m_Surface.Width() / 2);

    const platform::StereoHeader header{.width = static_cast<std::uint32_t>(m_Surface.Width()),
                                        .height = static_cast<std::uint32_t>(m_Surface.Height()),
                                        .bitsPerPixel = kSurfaceDepth,
                                        .flags = platform::StereoHeader::kSwapEyes};
    std::memcpy(m_Surface.Row(m_Surface.Height() - 1), &header, sizeof header);
    m_Output->Present(m_Surface);
}

}  // namespace vft
