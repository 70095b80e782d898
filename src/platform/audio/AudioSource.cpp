/*
 * Turns calls such as Play, Pause and SetTime into changes to a list of playbacks timed by the
 * engine's unscaled clock. Starting a sound adds a playback and registers the source with the
 * audio system, which then updates the playbacks, lends them voices and removes the finished ones.
 * At most one playback is not a one-shot, and it sits at the front of the list. Where a playback
 * holds a voice, the device's position is read back before the clock is restarted from it.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Core.h"

namespace {
constexpr float kMinPitch = 0.01f;
constexpr float kMaxPitch = 3.0f;
constexpr int kMaxOneShotsPerSource = 12;
constexpr int kMaxPriority = 256;
constexpr float kDefaultMinDistance = 1.0f;
constexpr float kDefaultMaxDistance = 500.0f;

// Starts at 1 because the audio system marks a free voice with serial 0.
uint64_t gNextSerial = 1;

int64_t Now() { return Engine::Current().clock().unscaledTime; }
}  // namespace

AudioSource::~AudioSource() {
    // A tracked source is in the system's list; left there, it would be a dangling pointer at the
    // next frame update.
    if (tracked_)
        if (AudioSystem* sys = AudioSystem::Find()) sys->Untrack(this);
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

bool AudioSource::CheckPlayable(const AudioClipPtr& c, const char* call) {
    if (!isActiveAndEnabled()) {
        // Warned once per source, so a call repeated every frame does not flood the log; the
        // refusals below are logged each time.
        if (!warnedInactive_)
            Debug::LogWarning("AudioSource '", name(), "': ", call, " on a disabled or inactive source is ignored");
        warnedInactive_ = true;
        return false;
    }
    if (!c) {
        Debug::LogWarning("AudioSource '", name(), "': ", call, " with no clip");
        return false;
    }
    if (const char* problem = c->problem()) {
        Debug::LogWarning("AudioSource '", name(), "': clip '", c->name, "' ", problem, "; not played");
        return false;
    }
    return true;
}

void AudioSource::SanitizeSettings() {
    if (!std::isfinite(volume)) {
        Debug::LogWarning("AudioSource '", name(), "': volume ", volume, " is not a number; using 1");
        volume = 1.0f;
    }
    volume = std::clamp(volume, 0.0f, 1.0f);
    if (!std::isfinite(pitch)) {
        Debug::LogWarning("AudioSource '", name(), "': pitch ", pitch, " is not a number; using 1");
        pitch = 1.0f;
    }
    pitch = std::clamp(pitch, kMinPitch, kMaxPitch);
    if (!std::isfinite(spatialBlend)) {
        Debug::LogWarning("AudioSource '", name(), "': spatialBlend ", spatialBlend, " is not a number; using 0");
        spatialBlend = 0.0f;
    }
    spatialBlend = std::clamp(spatialBlend, 0.0f, 1.0f);
    if (!std::isfinite(minDistance) || minDistance < 0.0f) {
        Debug::LogWarning("AudioSource '", name(), "': minDistance ", minDistance, " is not usable; using ",
                          kDefaultMinDistance);
        minDistance = kDefaultMinDistance;
    }
    // Only NaN is replaced here; an infinite maxDistance is kept and means the fade has no end.
    if (std::isnan(maxDistance)) {
        Debug::LogWarning("AudioSource '", name(), "': maxDistance ", maxDistance, " is not a number; using ",
                          kDefaultMaxDistance);
        maxDistance = kDefaultMaxDistance;
    }
    // minDistance 10 with maxDistance 5 becomes 10 and 10, so the fade range cannot be negative.
    if (maxDistance < minDistance) maxDistance = minDistance;
    priority = std::clamp(priority, 0, kMaxPriority);
}

AudioPlayback* AudioSource::mainPlayback() {
    return !playbacks_.empty() && !playbacks_.front().oneShot ? &playbacks_.front() : nullptr;
}

const AudioPlayback* AudioSource::mainPlayback() const {
    return !playbacks_.empty() && !playbacks_.front().oneShot ? &playbacks_.front() : nullptr;
}

void AudioSource::ReleasePlayback(AudioPlayback& pb) {
    if (pb.voice >= 0)
        if (AudioSystem* sys = AudioSystem::Find()) sys->ReleaseVoice(pb);
    // Cleared even when no system is found, so the playback does not keep an index into a voice
    // table that is gone.
    pb.voice = -1;
}

void AudioSource::Track() {
    // The system sets tracked_ itself, so when Get returns null the source stays untracked and the
    // next start tries again.
    if (tracked_) return;
    if (AudioSystem* sys = AudioSystem::Get()) sys->Track(this);
}

void AudioSource::Play() {
    // Resuming keeps the playback's own clip, even if the clip field was changed meanwhile, and
    // UnPause releases paused one-shots too.
    if (AudioPlayback* pb = mainPlayback(); pb && pb->paused) {
        UnPause();
        return;
    }
    if (!CheckPlayable(clip, "Play")) return;
    SanitizeSettings();
    // Only the clip's playback is replaced; one-shots keep sounding.
    if (AudioPlayback* old = mainPlayback()) {
        ReleasePlayback(*old);
        playbacks_.erase(playbacks_.begin());
    }
    AudioPlayback pb;
    pb.clip = clip;
    pb.serial = gNextSerial++;
    pb.loop = loop;
    pb.rate = pitch;
    // The start is held one sample frame before the end, so that the sound does not count as ended
    // at once: a 1-second clip at 44100 Hz starts at 0.99998 s at the latest. CheckPlayable has
    // already ruled out a zero frequency.
    pb.basePosition = std::min(pendingTime_, std::max(0.0, pb.length() - 1.0 / clip->frequency));
    pb.baseTicks = Now();
    pendingTime_ = 0.0;
    // Goes in at the front because mainPlayback looks only there.
    playbacks_.insert(playbacks_.begin(), std::move(pb));
    Track();
}

void AudioSource::Stop() {
    // Voices are released before the list is cleared, since Untrack can release only playbacks
    // still in it.
    for (AudioPlayback& pb : playbacks_) ReleasePlayback(pb);
    playbacks_.clear();
    pendingTime_ = 0.0;
    if (tracked_)
        if (AudioSystem* sys = AudioSystem::Find()) sys->Untrack(this);
}

void AudioSource::Pause() {
    if (playbacks_.empty()) return;
    const int64_t now = Now();
    AudioSystem* sys = AudioSystem::Find();
    for (AudioPlayback& pb : playbacks_) {
        if (pb.paused) continue;
        // The order matters: the device position is read first, Rebase then fixes it while the
        // clock still runs, and the flag is set last because a paused playback reports
        // basePosition as it stands. ApplyPause reads the flag.
        if (sys) sys->SyncFromVoice(pb, now);
        pb.Rebase(now);
        pb.paused = true;
        if (sys) sys->ApplyPause(pb);
    }
}

void AudioSource::UnPause() {
    const int64_t now = Now();
    AudioSystem* sys = AudioSystem::Find();
    for (AudioPlayback& pb : playbacks_) {
        if (!pb.paused) continue;
        pb.paused = false;
        // Restarting the clock here keeps the time spent paused from counting as played.
        pb.baseTicks = now;
        if (sys) sys->ApplyPause(pb);
    }
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
    if (!CheckPlayable(oneShot, "PlayOneShot")) return;
    if (!std::isfinite(volumeScale)) {
        Debug::LogWarning("AudioSource '", name(), "': PlayOneShot volume ", volumeScale, " is not a number; using 1");
        volumeScale = 1.0f;
    }
    SanitizeSettings();
    int oneShots = 0;
    for (const AudioPlayback& pb : playbacks_) oneShots += pb.oneShot ? 1 : 0;
    if (oneShots >= kMaxOneShotsPerSource) {
        // One-shots are appended, so the first one found is the oldest; a thirteenth sound cuts
        // it.
        auto oldest = std::find_if(playbacks_.begin(), playbacks_.end(), [](const AudioPlayback& p) { return p.oneShot; });
        ReleasePlayback(*oldest);
        playbacks_.erase(oldest);
    }
    AudioPlayback pb;
    pb.clip = oneShot;
    pb.serial = gNextSerial++;
    pb.oneShot = true;
    pb.volumeScale = std::max(0.0f, volumeScale);
    pb.rate = pitch;
    pb.baseTicks = Now();
    playbacks_.push_back(std::move(pb));
    Track();
}

bool AudioSource::Sounding(const AudioPlayback& pb) const {
    if (pb.paused) return false;
    bool playing = false;
    if (pb.voice >= 0)
        if (const AudioSystem* sys = AudioSystem::Find(); sys && sys->DeviceState(pb, playing)) return playing;
    return !pb.Ended(Now());
}

bool AudioSource::isPlaying() const {
    for (const AudioPlayback& pb : playbacks_)
        if (Sounding(pb)) return true;
    return false;
}

float AudioSource::time() const {
    const AudioPlayback* pb = mainPlayback();
    if (!pb) return static_cast<float>(pendingTime_);
    // SyncFromVoice writes the position it reads, so this const method lets it work on a copy.
    AudioPlayback copy = *pb;
    if (copy.voice >= 0)
        if (AudioSystem* sys = AudioSystem::Find()) sys->SyncFromVoice(copy, Now());
    return static_cast<float>(copy.Position(Now()));
}

void AudioSource::SetTime(float seconds) {
    if (!std::isfinite(seconds)) {
        Debug::LogWarning("AudioSource '", name(), "': time ", seconds, " is not a number; using 0");
        seconds = 0.0f;
    }
    double t = std::max(0.0, static_cast<double>(seconds));
    AudioPlayback* pb = mainPlayback();
    // The limit comes from the clip under way, which may differ from the clip field.
    const AudioClip* c = pb ? pb->clip.get() : clip.get();
    if (c && c->frequency > 0) t = std::min(t, std::max(0.0, static_cast<double>(c->length()) - 1.0 / c->frequency));
    if (!pb) {
        pendingTime_ = t;
        return;
    }
    const int64_t now = Now();
    // Written without a Rebase, since the old position no longer matters; a paused playback
    // reports this value unchanged.
    pb->basePosition = t;
    pb->baseTicks = now;
    if (AudioSystem* sys = AudioSystem::Find()) sys->ApplySeek(*pb, now);
}

bool AudioSource::hasVoice() const {
    for (const AudioPlayback& pb : playbacks_)
        if (pb.voice >= 0) return true;
    return false;
}

void AudioSource::PlayClipAtPoint(const AudioClipPtr& clip, const Vector3& position, float volume) {
    if (!clip) {
        Debug::LogWarning("AudioSource.PlayClipAtPoint with no clip");
        return;
    }
    if (const char* problem = clip->problem()) {
        Debug::LogWarning("AudioSource.PlayClipAtPoint: clip '", clip->name, "' ", problem, "; not played");
        return;
    }
    GameObject* go = GameObject::Create("One shot audio");
    go->transform()->SetPosition(position);
    auto* src = go->AddComponent<AudioSource>();
    src->clip = clip;
    src->volume = volume;
    src->spatialBlend = 1.0f;
    // Makes the audio system destroy the object in the update that finds its last playback gone.
    src->ownsObject_ = true;
    src->Play();
    // Nothing to wait for when the sound could not start (a scene being built, an engine shutting down).
    if (!src->isPlaying()) Object::Destroy(go);
}
