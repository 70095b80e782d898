#pragma once
// AudioPlayback: one sound under way on an AudioSource (its clip or a one-shot). Its position runs on
// the engine's unscaled clock; while the audio system has given it a voice on a sound device, the
// device's position and state win.
#include <cmath>
#include <cstdint>

#include "platform/audio/AudioClip.h"

struct AudioPlayback {
    AudioClipPtr clip;
    uint64_t serial = 0;        // start order, unique for the process
    bool oneShot = false;
    bool loop = false;
    bool paused = false;
    float volumeScale = 1.0f;   // one-shots: times the source's volume
    float rate = 1.0f;          // pitch in effect since baseTicks
    double basePosition = 0.0;  // seconds into the clip at baseTicks (may exceed the length when looping)
    int64_t baseTicks = 0;      // engine unscaled clock, ns
    int voice = -1;             // the audio system's voice index; -1 while it has none
    bool hadVoice = false;      // has held a voice before (a lost voice is won back only by being clearly louder)
    float audibility = 0.0f;    // gain at the listener, set by the audio system each frame

    double length() const { return clip ? clip->length() : 0.0; }
    /// Unwrapped seconds into the clip at `now` (unscaled ticks).
    double RawPosition(int64_t now) const {
        if (paused) return basePosition;
        return basePosition + static_cast<double>(now - baseTicks) * 1e-9 * rate;
    }
    /// Seconds into the clip, wrapped for loops and clamped to the length otherwise.
    double Position(int64_t now) const {
        const double len = length();
        const double p = RawPosition(now);
        if (len <= 0.0) return 0.0;
        if (loop) return std::fmod(p, len);
        return p < len ? p : len;
    }
    /// The clip ran out (never for loops).
    bool Ended(int64_t now) const { return !loop && RawPosition(now) >= length(); }
    /// Restarts the clock at `now` from the current position (before changing rate, loop or pause).
    void Rebase(int64_t now) {
        basePosition = Position(now);
        baseTicks = now;
    }
};
