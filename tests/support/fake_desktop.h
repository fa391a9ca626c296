#pragma once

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
    ~FakeWindow() override { m_List.erase(m_ClassName); }

    void SetVisible(bool show) override { visible = show; }
    void Focus() override { focused = true; }
    void SetBounds(const platform::Rect& area) override { bounds = area; }
    void Present(const platform::Canvas& shown, bool mirrored) override {
        ++presentCount;
        picture = platform::Canvas(bounds.Width(), bounds.Height(), 24);
        if (mirrored)
            picture.Stretch({shown.Width(), 0, 0, shown.Height()}, shown, shown.Bounds());
        else
            picture.Copy({}, shown);
    }

    platform::WindowListener& listener;
    platform::Rect bounds;
    platform::Canvas picture;
    int presentCount = 0;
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
