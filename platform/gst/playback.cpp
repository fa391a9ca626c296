#include "platform/gst/playback.h"

#include <gst/app/gstappsink.h>
#include <gst/video/video.h>

#include <cstring>
#include <stdexcept>
#include <utility>

#include "platform/report.h"

#ifdef __SANITIZE_THREAD__
#include <sanitizer/tsan_interface.h>
#endif

namespace platform::gst {
namespace {

/// The values of decodebin's "autoplug-select" signal, which are in no header.
enum class Autoplug { Try = 0, Skip = 2 };

constexpr std::chrono::seconds kLongestLoad{15};

/// GLib's locks put every callback between Build and the end of Close, but ThreadSanitizer cannot see them.
/// One of these in each of those scopes tells it.
struct GlibOrdering {
#ifdef __SANITIZE_THREAD__
    GlibOrdering() {
        __tsan_acquire(&token);
    }
    ~GlibOrdering() {
        __tsan_release(&token);
    }
    static inline char token = 0;
#endif
};

void StartGStreamer() {
    static const bool started = [] {
        gst_segtrap_set_enabled(FALSE);  // The signals are the host's.
        return gst_init_check(nullptr, nullptr, nullptr) != FALSE;
    }();
    if (!started)
        throw std::runtime_error("GStreamer does not start");
}

GstElement* MakeElement(const char* name) {
    GstElement* element = gst_element_factory_make(name, nullptr);
    if (!element)
        throw std::runtime_error(std::string("GStreamer lacks its element ") + name);
    return element;
}

GstElement* MakeSilentSink() {
    GstElement* sink = MakeElement("fakesink");
    g_object_set(sink, "sync", TRUE, nullptr);
    return sink;
}

/// Keeps out the elements that read a playlist or a session description and fetch what it names.
Autoplug SelectElement(GstElement* /*decoder*/, GstPad* /*pad*/, GstCaps* /*caps*/,
                       GstElementFactory* factory, gpointer /*data*/) {
    const std::string_view kind = gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS);
    const bool fetches =
        kind.find("Adaptive") != std::string_view::npos || kind.find("Network") != std::string_view::npos;
    return fetches ? Autoplug::Skip : Autoplug::Try;
}

void OnElementSetup(GstElement* /*pipeline*/, GstElement* element, gpointer /*data*/) {
    if (g_signal_lookup("autoplug-select", G_OBJECT_TYPE(element)) != 0)
        g_signal_connect(element, "autoplug-select", G_CALLBACK(SelectElement), nullptr);
}

VideoFrame ToFrame(GstSample* sample) {
    GstVideoInfo format;
    GstVideoFrame mapped;
    if (!gst_video_info_from_caps(&format, gst_sample_get_caps(sample)) ||
        !gst_video_frame_map(&mapped, &format, gst_sample_get_buffer(sample), GST_MAP_READ))
        throw std::runtime_error("a frame cannot be read");
    const Owned<GstVideoFrame, gst_video_frame_unmap> unmap(&mapped);

    VideoFrame frame{Canvas(format.width, format.height, 24)};
    if (format.par_n > 0 && format.par_d > 0)
        frame.pixelShape = {format.par_n, format.par_d};
    const auto* row = static_cast<const std::uint8_t*>(mapped.data[0]);
    for (int y = 0; y < format.height; ++y, row += mapped.info.stride[0])
        std::memcpy(frame.picture.Row(y), row, format.width * 3);
    return frame;
}

std::string ErrorText(GstMessage* message) {
    GError* parsed = nullptr;
    gst_message_parse_error(message, &parsed, nullptr);
    const Owned<GError, g_error_free> error(parsed);
    return error->message;
}

}  // namespace

void Playback::Abandon() {
    m_Over = true;
    m_Mailbox.Close();
    SetHolding(false);
}

void Playback::Open(const std::filesystem::path& file, bool sound) {
    if (m_Over)
        return;
    try {
        // A pipe or a device could keep us waiting for ever, and a null character would cut the name short.
        if (file.native().find('\0') != std::string::npos || !std::filesystem::is_regular_file(file))
            throw std::runtime_error("no such file");
        StartGStreamer();
        Build(file, sound);
        SetState(GST_STATE_PAUSED);
        // A damaged file can stall the pipeline without any error.
        std::unique_lock lock(m_FrameLock);
        if (!m_HoldingChanged.wait_for(lock, kLongestLoad, [this] { return m_Holding || m_Over; }))
            throw std::runtime_error("no picture came in time");
    } catch (const std::exception& error) {
        Fail(error.what());
    }
}

void Playback::Build(const std::filesystem::path& file, bool sound) {
    [[maybe_unused]] const GlibOrdering ordering;
    m_Pipeline.reset(GST_ELEMENT(gst_object_ref_sink(MakeElement("playbin"))));
    GstElement* pipeline = m_Pipeline.get();

    const Owned<GstBus, gst_object_unref> bus(gst_element_get_bus(pipeline));
    const auto onMessage = [](GstBus*, GstMessage* message, gpointer self) {
        static_cast<Playback*>(self)->OnMessage(message);
        gst_message_unref(message);
        return GST_BUS_DROP;
    };
    gst_bus_set_sync_handler(bus.get(), onMessage, this, nullptr);
    g_signal_connect(pipeline, "element-setup", G_CALLBACK(OnElementSetup), nullptr);

    const Owned<gchar, g_free> uri(g_filename_to_uri(file.c_str(), nullptr, nullptr));
    g_object_set(pipeline, "uri", uri.get(), "video-sink", MakeFrameSink(), nullptr);
    gst_util_set_object_arg(G_OBJECT(pipeline), "flags", "video+audio+deinterlace");
    // Left to itself, playbin looks for a sound card and does without when there is none.
    if (!sound)
        g_object_set(pipeline, "audio-sink", MakeSilentSink(), nullptr);
    if (m_OnBuilt)
        m_OnBuilt(pipeline);
}

GstElement* Playback::MakeFrameSink() {
    GstElement* element = MakeElement("appsink");
    gst_util_set_object_arg(G_OBJECT(element), "caps", "video/x-raw,format=BGR");

    GstAppSinkCallbacks callbacks{};
    callbacks.new_preroll = [](GstAppSink* sink, gpointer self) {
        return static_cast<Playback*>(self)->OnSample(gst_app_sink_pull_preroll(sink), true);
    };
    callbacks.new_sample = [](GstAppSink* sink, gpointer self) {
        return static_cast<Playback*>(self)->OnSample(gst_app_sink_pull_sample(sink), false);
    };
    gst_app_sink_set_callbacks(GST_APP_SINK(element), &callbacks, this, nullptr);

    // What reaches the sink after the flush of a rewind's seek belongs to the new pass.
    const auto onFlush = [](GstPad*, GstPadProbeInfo* info, gpointer self) {
        auto& playback = *static_cast<Playback*>(self);
        if (GST_EVENT_TYPE(gst_pad_probe_info_get_event(info)) == GST_EVENT_FLUSH_STOP)
            playback.m_SinkPass = playback.m_SeekPass.load();
        return GST_PAD_PROBE_OK;
    };
    const Owned<GstPad, gst_object_unref> pad(gst_element_get_static_pad(element, "sink"));
    gst_pad_add_probe(pad.get(), GST_PAD_PROBE_TYPE_EVENT_FLUSH, onFlush, this, nullptr);
    return element;
}

void Playback::SetState(GstState state) {
    if (!m_Over && gst_element_set_state(m_Pipeline.get(), state) == GST_STATE_CHANGE_FAILURE)
        Fail("the file does not start");
}

void Playback::Play() {
    m_Paused = false;
    SetState(GST_STATE_PLAYING);
}

void Playback::Pause() {
    m_Paused = true;
    SetState(GST_STATE_PAUSED);
    // A sink that is paused while its thread is still waking up from the wait for the start counts itself as
    // paused, and plays on, picture or sound. A flushing seek to where the pipeline stands makes every sink
    // take its data afresh and wait with it.
    gint64 position = 0;
    if (!m_Over && gst_element_query_position(m_Pipeline.get(), GST_FORMAT_TIME, &position))
        gst_element_seek_simple(m_Pipeline.get(), GST_FORMAT_TIME,
                                GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), position);
}

void Playback::SetHolding(bool holding) {
    const std::lock_guard lock(m_FrameLock);
    m_Holding = holding;
    m_HoldingChanged.notify_one();
}

void Playback::Rewind(int pass) {
    m_SeekPass = pass;
    if (!m_Over)
        gst_element_seek_simple(m_Pipeline.get(), GST_FORMAT_TIME, GST_SEEK_FLAG_FLUSH, 0);
}

void Playback::Close() {
    if (const auto pipeline = std::move(m_Pipeline))
        gst_element_set_state(pipeline.get(), GST_STATE_NULL);
    [[maybe_unused]] const GlibOrdering ordering;
}

GstFlowReturn Playback::OnSample(GstSample* taken, bool held) {
    [[maybe_unused]] const GlibOrdering ordering;
    SetHolding(held);
    if (!held)
        ++m_FramesPlayed;
    const Owned<GstSample, gst_sample_unref> sample(taken);
    if (!sample)
        return GST_FLOW_OK;  // A seek has flushed it.
    const int pass = m_SinkPass;
    std::unique_lock lock(m_FrameLock);
    const bool first = std::exchange(m_FramePass, pass) != pass;
    lock.unlock();
    if (!first && m_Paused)
        return GST_FLOW_OK;  // It would change the picture that a pause holds.
    try {
        DELIVERY delivery{ToFrame(sample.get()), pass, first};
        m_HasPicture = true;
        lock.lock();
        if (m_Delivery)
            delivery.First |= m_Delivery->First;  // Or a pause would leave the screen without its frame.
        if (!std::exchange(m_Delivery, std::move(delivery)))
            m_Mailbox.Post([this] { DeliverFrame(); });
        return GST_FLOW_OK;
    } catch (const std::exception& error) {
        Fail(error.what());
        return GST_FLOW_ERROR;
    }
}

void Playback::DeliverFrame() {
    std::unique_lock lock(m_FrameLock);
    const DELIVERY delivery = std::exchange(m_Delivery, std::nullopt).value();
    lock.unlock();
    // What a pause leaves on its way would change the picture that it holds.
    if (m_WantsRunning || (delivery.First && delivery.Pass == m_WantedPass))
        m_Listener.OnFrame(delivery.Frame);
}

void Playback::OnMessage(GstMessage* message) {
    [[maybe_unused]] const GlibOrdering ordering;
    const GstMessageType type = GST_MESSAGE_TYPE(message);
    if (type == GST_MESSAGE_ERROR) {
        Fail(ErrorText(message));
    } else if (type == GST_MESSAGE_ASYNC_DONE && !m_HasPicture) {
        Fail("the file holds no picture that can be decoded");
    } else if (type == GST_MESSAGE_EOS && m_FramesPlayed > 1) {
        // A still picture is left out: looping it would spin.
        m_Mailbox.Post([this, pass = m_SinkPass.load()] {
            if (pass == m_WantedPass)
                m_Listener.OnEnd();
        });
    }
}

void Playback::Fail(std::string_view reason) {
    if (m_Over.exchange(true))
        return;
    SetHolding(false);
    ReportError("playing a video", reason);
    m_Mailbox.Post([this] { m_Listener.OnFailure(); });
}

}  // namespace platform::gst
