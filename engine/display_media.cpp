// Pictures and videos from files. Both are drawn on the main surface, so both are blanked and mirrored.

#include "engine/display.h"
#include "foundation/file_stream.h"
#include "foundation/jpeg.h"

namespace vft {
namespace {

constexpr int kFileBufferBytes = 8000;

osl::CBitmap ReadImage(const std::wstring& path) {
    // Opening a pipe would wait for its writer.
    if (!std::filesystem::is_regular_file(platform::ToUtf8(path)))
        throw osl::io_error();
    osl::CFileStream file(path, "rb", kFileBufferBytes);
    osl::CBitmap image;
    if (file.peek() == 'B')
        image.Read(file, true);
    else
        osl::LoadJpeg(image, file);
    return image;
}

}  // namespace

void CDisplay::LoadImage(const std::wstring& path) {
    StopVideo();
    try {
        const osl::CBitmap image = ReadImage(path);
        image.StretchBlit(DC(), FitInto(DC().Bounds(), image.Width(), image.Height()), image.DC().Bounds(),
                          platform::StretchMode::DropPixels);
    } catch (const std::exception&) {
        ShowError(L"Could not load image file: " + path);
    }
}

void CDisplay::LoadVideo(const std::wstring& path, bool loop, bool sound) {
    m_Video.Load(path, loop, sound);
    LayoutVideo();
}

void CDisplay::LayoutVideo() {
    m_Video.SetShown(!m_Blank && !m_Hidden);
}

void CDisplay::ShowFrame(const platform::VideoFrame& frame) {
    const platform::Canvas& picture = frame.picture;
    const platform::Rect area = FitInto(DC().Bounds(), std::int64_t{picture.Width()} * frame.pixelShape.width,
                                        std::int64_t{picture.Height()} * frame.pixelShape.height);
    // A video may change its shape as it goes.
    if (std::exchange(m_VideoArea, area) != area)
        Clear(platform::kBlack);
    DC().Stretch(area, picture, picture.Bounds(), platform::StretchMode::DropPixels);
    OnPaint();
}

void CDisplay::ShowVideoError(const std::wstring& path) {
    Clear(platform::kBlack);
    ShowError(L"Could not load video file: " + path);
    OnPaint();
}

}  // namespace vft
