// The real player, on a machine without a sound card. CMakeLists.txt describes the clip.

#include <gst/base/gstbasesink.h>
#include <gst/gst.h>
#include <pthread.h>
#include <semaphore.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <fstream>

#include "media_rig.h"
#include "platform/owned.h"
#include "platform/unicode.h"

namespace vft {
namespace {

using namespace support;
using platform::Color;
using platform::Rect;

/// Each channel rounded to off or on.
Color Rounded(Color pixel) {
    return ((pixel >> 7) & 0x010101) * 0xFF;
}

/// Records what the player reports.
struct Listener : platform::VideoListener {
    void OnFrame(const platform::VideoFrame& frame) override {
        ++frames;
        const platform::Canvas& picture = frame.picture;
        colour = Rounded(picture.Pixel({picture.Width() / 2, picture.Height() / 2}));
    }
    void OnEnd() override { ++ends; }
    void OnFailure() override { ++failures; }

    int frames = 0;
    /// Of the middle of the last frame.
    Color colour = platform::kBlack;
    int ends = 0;
    int failures = 0;
};

/// Keeps the frame sink's thread in its wait for the start after a load, as a busy machine can: a pause then
/// finds the sink still holding its first frame, and so taken for paused, though it is about to play.
class LateSink {
public:
    LateSink() {
        sem_init(&gate, 0, 0);
        struct sigaction action {};
        action.sa_handler = [](int) {
            held = true;
            while (sem_wait(&gate) != 0) {
            }
        };
        sigaction(kSignal, &action, &m_Before);
    }
    ~LateSink() {
        Release();
        sigaction(kSignal, &m_Before, nullptr);
        sem_destroy(&gate);
    }
    LateSink(const LateSink&) = delete;
    LateSink& operator=(const LateSink&) = delete;

    platform::gst::PipelineHook Watch() {
        return [this](GstElement* pipeline) {
            GstElement* sink = nullptr;
            g_object_get(pipeline, "video-sink", &sink, nullptr);
            m_Sink.reset(sink);
            m_Pipeline.reset(GST_ELEMENT(gst_object_ref(pipeline)));
            const platform::Owned<GstPad, gst_object_unref> pad(gst_element_get_static_pad(sink, "sink"));
            const auto seeThread = [](GstPad*, GstPadProbeInfo*, gpointer self) {
                auto& late = *static_cast<LateSink*>(self);
                late.m_Thread = pthread_self();
                late.m_ThreadId = static_cast<pid_t>(syscall(SYS_gettid));
                return GST_PAD_PROBE_REMOVE;
            };
            gst_pad_add_probe(pad.get(), GST_PAD_PROBE_TYPE_BUFFER, seeThread, this, nullptr);
        };
    }

    /// Once every sink waits with its first frame, so that a start takes at once.
    void Hold() {
        ASSERT_TRUE(PumpUntil([&] { return IsPaused() && WaitsForTheStart(); })) << "loaded";
#ifndef __SANITIZE_THREAD__  // It holds the signal back until the thread has left the wait.
        pthread_kill(m_Thread, kSignal);
        ASSERT_TRUE(PumpUntil([&] { return held.load(); })) << "held";
#endif
    }

    /// Once the pipeline has been started and paused again.
    void ReleaseWhenPaused() {
        // The base time is set by the start, and the start time reset by a flushing seek.
        ASSERT_TRUE(PumpUntil([&] { return IsPaused() && gst_element_get_base_time(m_Pipeline.get()) > 0; }))
            << "started and paused";
        Release();
    }

private:
    static constexpr int kSignal = SIGUSR2;

    void Release() {
        if (held.exchange(false))
            sem_post(&gate);
    }

    bool IsPaused() {
        GstState state = GST_STATE_NULL;
        return gst_element_get_state(m_Pipeline.get(), &state, nullptr, 0) == GST_STATE_CHANGE_SUCCESS &&
               state == GST_STATE_PAUSED;
    }

    /// Whether the sink's thread sleeps on the condition that a start signals.
    bool WaitsForTheStart() {
        if (m_ThreadId == 0)
            return false;
        std::ifstream call("/proc/self/task/" + std::to_string(m_ThreadId) + "/syscall");
        long number = 0;
        std::uintptr_t address = 0;
        call >> number >> std::hex >> address;
        const auto condition = reinterpret_cast<std::uintptr_t>(&GST_BASE_SINK(m_Sink.get())->preroll_cond);
        return number == SYS_futex && address >= condition && address < condition + sizeof(GCond);
    }

    static inline sem_t gate;
    static inline std::atomic<bool> held = false;
    struct sigaction m_Before {};
    platform::Owned<GstElement, gst_object_unref> m_Pipeline;
    platform::Owned<GstElement, gst_object_unref> m_Sink;
    std::atomic<pthread_t> m_Thread{};
    std::atomic<pid_t> m_ThreadId = 0;
};

class VideoPlayback : public MediaRig {
protected:
    VideoPlayback() {
        desktop->realVideo = true;
        desktop->monitors = {{0, 0, 640, 360}};
        std::filesystem::copy_file(CLIP_FILE, files.AppFile("clip.mkv"));
    }

    /// Of the middle of the screen.
    Color Colour() { return Rounded(Picture().Pixel({320, 90})); }

    bool Reaches(Color colour) {
        return PumpUntil([&] { return Colour() == colour; });
    }

    /// Plays the clip beside whatever else goes on, which gives that the time to show itself.
    void PlayClipThrough(bool sound = false) {
        Listener listener;
        const auto player = platform::gst::CreatePlayer(listener);
        player->Open(CLIP_FILE, sound);
        player->Play();
        ASSERT_TRUE(PumpUntil([&] { return listener.ends + listener.failures > 0; }));
        EXPECT_EQ(listener.failures, 0);
    }

    int Presented() { return desktop->windows.at("VftDisplay")->presentCount; }

    /// Whether the frames stop coming. How many come first depends on how busy the machine is.
    bool ComesToRest() {
        for (int attempt = 0; attempt < 10; ++attempt) {
            const int before = Presented();
            PlayClipThrough();
            if (Presented() == before)
                return true;
        }
        return false;
    }
};

TEST_F(VideoPlayback, ATargetLoopsInItsFittedRectangleUntilItsTestIsLeft) {
    StartWith(TT_FIXATION, {L"clip.mkv"});
    for (const Color colour : {kBlue, kRed, kGreen, kBlue, kRed})
        ASSERT_TRUE(Reaches(colour));
    EXPECT_EQ(Lit(), Rect::At({80, 0}, {480, 360}));

    Press(KEY_ACUITY);
    const platform::Canvas chart = Picture();
    PlayClipThrough();
    EXPECT_TRUE(SamePicture(Picture(), chart));
}

TEST_F(VideoPlayback, EnterAndBlankingPauseAChart) {
    StartWith(TT_CHART, {platform::ToWide(LONG_CLIP_FILE)});
    Press(KEY_ENTER);
    ASSERT_TRUE(Reaches(kRed));
    EXPECT_TRUE(ComesToRest()) << "paused";

    Press({KEY_ENTER, KEY_BLANK});
    EXPECT_TRUE(ComesToRest()) << "blanking pauses";
    EXPECT_TRUE(Lit().Empty());
    Press(KEY_BLANK);
    EXPECT_EQ(Colour(), kRed);
    const int before = Presented();
    EXPECT_TRUE(PumpUntil([&] { return Presented() > before + 2; })) << "it plays on";
}

TEST_F(VideoPlayback, AFilmThatIsStartedWhileBlankWaitsForTheDisplay) {
    StartWith(TT_CHART, {platform::ToWide(RESTART_CLIP_FILE)});
    ASSERT_TRUE(Reaches(kRed));
    Press({KEY_ENTER, KEY_BLANK, KEY_ENTER});
    EXPECT_TRUE(ComesToRest()) << "resumed behind the black";
    Press(KEY_LEFT);
    EXPECT_TRUE(ComesToRest()) << "restarted behind the black";
    EXPECT_TRUE(Lit().Empty());
    Press(KEY_BLANK);
    EXPECT_TRUE(Reaches(kBlue)) << "from the start";
    EXPECT_TRUE(Reaches(kRed)) << "and on";
}

TEST_F(VideoPlayback, APauseTakesThoughTheSinkWakesLate) {
    LateSink late;
    Listener listener;
    const auto player = platform::gst::CreatePlayer(listener, late.Watch());
    player->Open(RESTART_CLIP_FILE, true);
    ASSERT_TRUE(PumpUntil([&] { return listener.frames > 0; }));
    late.Hold();
    player->Play();
    player->Pause();
    late.ReleaseWhenPaused();
    const int frames = listener.frames;
    PlayClipThrough();
    EXPECT_EQ(listener.frames, frames) << "the picture moved on while paused";

    player->Play();
    ASSERT_TRUE(PumpUntil([&] { return listener.frames > frames; }));
    EXPECT_EQ(listener.colour, kBlue) << "it played on behind the picture";
    EXPECT_EQ(listener.failures, 0);
}

TEST_F(VideoPlayback, AChartEndsAndRestarts) {
    StartWith(TT_CHART, {L"clip.mkv"});
    for (const int again : {KEY_ENTER, KEY_LEFT}) {
        ASSERT_TRUE(Reaches(kBlue));
        PlayClipThrough();
        EXPECT_EQ(Colour(), kBlue) << "ended";
        Press(again);
        ASSERT_TRUE(PumpUntil([&] { return Colour() == kRed || Colour() == kGreen; }));
    }
}

TEST_F(VideoPlayback, ABadFileGivesItsMessageAndSparesTheNext) {
    const std::string clip = ReadFile(CLIP_FILE);
    WriteFile(files.AppFile("empty"), "");
    WriteFile(files.AppFile("noise"), std::string(5000, '\xA7'));
    WriteFile(files.AppFile("cut"), clip.substr(0, 200));
    ASSERT_EQ(mkfifo(files.AppFile("pipe").c_str(), 0600), 0);
    WriteFile(files.AppFile("http:%41 #1? ! \u00E4"), clip);
    const std::wstring good = L"http:%41 #1? ! \u00E4";
    const std::wstring url = L"file://" + platform::ToWide(CLIP_FILE);

    for (const std::wstring& bad :
         std::vector<std::wstring>{L"missing", L"", L"empty", L"noise", L"cut", L"pipe", L"pictures", url}) {
        StartWith(TT_CHART, {bad, good});
        EXPECT_TRUE(PumpUntil([&] { return !Lit().Empty(); }));
        EXPECT_TRUE(ShowsMessage(L"Could not load video file: " + bad)) << bad;
        Choose(good);
        ASSERT_TRUE(PumpUntil([&] { return Colour() != platform::kBlack; }));
    }
}

TEST_F(VideoPlayback, AStillPictureIsShownAndNotLooped) {
    Listener listener;
    const auto player = platform::gst::CreatePlayer(listener);
    player->Open(files.AppFile("pictures/fish.jpg"), true);
    player->Play();
    ASSERT_TRUE(PumpUntil([&] { return listener.frames > 0; }));
    PlayClipThrough();
    EXPECT_EQ(listener.ends + listener.failures, 0);
}

TEST_F(VideoPlayback, SoundReachesTheCardOnlyWhenItIsOn) {
    // A sound card that writes to a file.
    const std::filesystem::path heard = files.AppFile("heard.raw");
    WriteFile(files.AppFile("alsa.conf"),
              "pcm.default { type file; slave.pcm { type null }; file \"" + heard.string() + "\" }");
    setenv("ALSA_CONFIG_PATH", files.AppFile("alsa.conf").c_str(), 1);
    PlayClipThrough(false);
    EXPECT_FALSE(exists(heard));
    PlayClipThrough(true);
    EXPECT_NE(ReadFile(heard).find_first_not_of('\0'), std::string::npos);
}

std::atomic<int> fetchersMade = 0;

/// Stands in for the plug-ins that follow a playlist's links, which a machine may or may not have.
void RegisterFetcher() {
    const auto describe = [](gpointer type, gpointer) {
        auto* element = static_cast<GstElementClass*>(type);
        gst_element_class_set_static_metadata(element, "Fetcher", "Codec/Demuxer/Adaptive", "Fetches",
                                              "Tests");
        const platform::Owned<GstCaps, gst_caps_unref> caps(gst_caps_from_string("application/x-hls"));
        gst_element_class_add_pad_template(
            element, gst_pad_template_new("sink", GST_PAD_SINK, GST_PAD_ALWAYS, caps.get()));
    };
    gst_init(nullptr, nullptr);
    const GType type = g_type_register_static_simple(
        GST_TYPE_ELEMENT, "Fetcher", sizeof(GstElementClass), describe, sizeof(GstElement),
        [](GTypeInstance*, gpointer) { ++fetchersMade; }, GTypeFlags{});
    ASSERT_TRUE(gst_element_register(nullptr, "fetcher", GST_RANK_PRIMARY * 2, type));
}

TEST_F(VideoPlayback, APlaylistIsNotFollowed) {
    RegisterFetcher();
    WriteFile(files.AppFile("list.m3u8"),
              "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\nhttp://127.0.0.1:9/clip.ts\n#EXT-X-ENDLIST\n");
    StartWith(TT_CHART, {L"list.m3u8"});
    EXPECT_TRUE(PumpUntil([&] { return ShowsMessage(L"Could not load video file: list.m3u8"); }));
    EXPECT_EQ(fetchersMade, 0);
}

std::vector<sighandler_t> SignalHandlers() {
    std::vector<sighandler_t> handlers;
    for (int number = 1; number < SIGSYS; ++number) {
        struct sigaction action {};
        sigaction(number, nullptr, &action);
        handlers.push_back(action.sa_handler);
    }
    return handlers;
}

// Death tests run first and in a process of their own, which suits a library that starts only once.
using VideoPlaybackDeathTest = VideoPlayback;

TEST_F(VideoPlaybackDeathTest, TheHostsProcessIsLeftAsItWas) {
    const auto firstVideo = [&] {
        setenv("LC_ALL", "C.UTF-8", 1);
        setenv("GST_REGISTRY", files.AppFile("registry").c_str(), 1);  // So that the plug-ins are scanned.
        const auto handlers = SignalHandlers();
        Start(TT_FIXATION);
        EXPECT_FALSE(gst_is_initialized());
        PlayClipThrough(true);
        EXPECT_EQ(SignalHandlers(), handlers);
        EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
        EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
        _exit(HasFailure() ? 1 : 0);
    };
    EXPECT_EXIT(firstVideo(), testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace vft
