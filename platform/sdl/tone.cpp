#include "platform/sdl/tone.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "platform/report.h"
#include "platform/sdl/quiet_alsa.h"

namespace platform::sdl {
namespace {

constexpr int kSamplesPerMs = 48;
constexpr int kBufferSamples = 512;
constexpr int kFadeSamples = 3 * kSamplesPerMs;  // A tone that starts or ends abruptly clicks.
constexpr int kStalledCardMs = 2000;
constexpr double kVolume = 0.3;

std::vector<float> Synthesise(int frequencyHz, int durationMs) {
    const int count = std::max(durationMs, 0) * kSamplesPerMs;
    const double step = 2 * std::numbers::pi * frequencyHz / (kSamplesPerMs * 1000);
    std::vector<float> samples(count);
    for (int i = 0; i < count; ++i) {
        const double fade = std::min({i, count - 1 - i, kFadeSamples}) / double{kFadeSamples};
        samples[i] = static_cast<float>(kVolume * fade * std::sin(step * i));
    }
    return samples;
}

Uint32 QueuedMs(SDL_AudioDeviceID device) {
    constexpr Uint32 kBytesPerMs = kSamplesPerMs * sizeof(float);
    return (SDL_GetQueuedAudioSize(device) + kBytesPerMs - 1) / kBytesPerMs;
}

// A sound card may start late, so the clock alone would cut the tone short. Closing plays the last buffer.
void WaitUntilPlayed(SDL_AudioDeviceID device) {
    const Uint64 deadline = SDL_GetTicks64() + QueuedMs(device) + kStalledCardMs;
    for (Uint32 left = QueuedMs(device); left > 0 && SDL_GetTicks64() < deadline; left = QueuedMs(device))
        SDL_Delay(left);
}

}  // namespace

// The device is opened for each tone: left open, its thread would mix silence all day.
bool PlayTone(int frequencyHz, int durationMs) {
    const std::vector<float> samples = Synthesise(frequencyHz, durationMs);
    const QuietAlsa quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    SDL_AudioSpec format{};
    format.freq = kSamplesPerMs * 1000;
    format.format = AUDIO_F32SYS;
    format.channels = 1;
    format.samples = kBufferSamples;
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &format, nullptr, 0);
    if (device != 0) {
        SDL_QueueAudio(device, samples.data(), static_cast<Uint32>(samples.size() * sizeof(float)));
        SDL_PauseAudioDevice(device, 0);
        WaitUntilPlayed(device);
        SDL_CloseAudioDevice(device);
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return device != 0;
}

void TonePlayer::Play(int frequencyHz, int durationMs) {
    const Clock::time_point now = m_Now();
    if (now < m_NextSearch || PlayTone(frequencyHz, durationMs))
        return;
    m_NextSearch = now + kSearchPause;
    if (!std::exchange(m_SaidSilent, true))
        ReportError("beeping", "there is no sound card, so the beeps are silent until one is found");
}

}  // namespace platform::sdl
