#pragma once

#include <functional>
#include <map>

#include "platform/desktop.h"
#include "platform/gst/player.h"
#include "support/fake_media.h"

namespace support {

struct Tone {
    int frequencyHz;
    int durationMs;

    bool operator==(const Tone&) const = default;
};

inline constexpr Tone kLimitTone{1900, 50};

/// Keeps what a real window would show.
class FakeWindow final : public platform::Window {
public:
    using List = std::map<std::string, FakeWindow*>;

    FakeWindow(const platform::WindowOptions& options, platform::WindowListener& windowListener, List& list)
        : listener(windowListener), bounds(options.bounds), m_List(list), m_ClassName(options.className) {
        m_List[m_ClassName] = this;
    }
    ~FakeWindow() override {
        // A window of the same class may have opened in its place already.
        if (const auto it = m_List.find(m_ClassName); it != m_List.end() && it->second == this)
            m_List.erase(it);
    }

    void SetVisible(bool show) override { visible = show; }
    void Focus() override { focused = true; }
    void SetBounds(const platform::Rect& area) override { bounds = area; }
    void PresentRows(const platform::Canvas& shown, bool mirrored, int top, int bottom) override {
        ++presentCount;
        if (picture.Bounds().Extent() != bounds.Extent())
            picture = platform::Canvas(bounds.Width(), bounds.Height(), 24);
        picture.Fill({0, top, picture.Width(), bottom}, platform::kBlack);
        const platform::Rect rows = shown.Bounds().Intersect({0, top, shown.Width(), bottom});
        if (mirrored)
            picture.Stretch({rows.right, rows.top, 0, rows.bottom}, shown, rows);
        else
            picture.Copy({0, rows.top}, shown, rows);
        onPresent();
    }

    platform::WindowListener& listener;
    platform::Rect bounds;
    platform::Canvas picture;
    int presentCount = 0;
    /// Once the picture is in place.
    std::function<void()> onPresent = [] {};
    bool visible = false;
    bool focused = false;

private:
    List& m_List;
    std::string m_ClassName;
};

class FakeDesktop final : public platform::Desktop {
public:
    [[nodiscard]] std::vector<platform::Rect> Monitors() const override { return monitors; }
    std::unique_ptr<platform::Window> OpenWindow(const platform::WindowOptions& options,
                                                 platform::WindowListener& listener) override {
        return refusesWindows ? nullptr : std::make_unique<FakeWindow>(options, listener, windows);
    }
    std::unique_ptr<platform::StereoOutput> OpenStereoOutput(const platform::WindowOptions& options,
                                                             platform::WindowListener& listener) override {
        ++glasses.requests;
        return glasses.refused ? nullptr
                               : std::make_unique<FakeStereoOutput>(glasses, options.bounds, listener);
    }
    std::unique_ptr<platform::VideoPlayer> CreateVideoPlayer(platform::VideoListener& listener) override {
        return realVideo ? platform::gst::CreatePlayer(listener)
                         : std::make_unique<FakeVideoPlayer>(video, listener);
    }
    void Beep(int frequencyHz, int durationMs) override { tones.push_back({frequencyHz, durationMs}); }

    std::vector<platform::Rect> monitors{{0, 0, 1920, 1080}};
    bool refusesWindows = false;
    /// The open ones, by class name.
    FakeWindow::List windows;
    std::vector<Tone> tones;
    GlassesState glasses;
    /// Plays files in earnest; `video` is unused then.
    bool realVideo = false;
    VideoState video;
};

}  // namespace support
