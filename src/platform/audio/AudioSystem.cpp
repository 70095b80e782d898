/*
 * Shares a limited set of OpenAL voices among the playbacks of all tracked sources, once per
 * EndFrame. That update places the listener, advances and prunes the playbacks, ranks them for
 * voices, and then pushes gain, pitch and position to the device. A voice and its playback are
 * linked from both sides, by index and by serial, and a serial that does not match marks a stale
 * link. The same bookkeeping runs without a device, in which case the engine clock alone decides
 * positions and endings. Sources reach the instance through Get, which may create it, or Find,
 * which does not.
 */
#include "platform/audio/AudioSystem.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Core.h"

namespace {
constexpr int kModuleOrder = 900;            // after input, rendering and the interface
constexpr float kKeepVoiceBonus = 1.25f;     // a sound that lost its voice must be this much louder to win one back
constexpr float kMinDistanceFloor = 0.01f;   // metres; smaller minDistance values count as this
constexpr float kPanBlend = 0.5f;            // spatialBlend from which a sound is placed in 3D
constexpr int kCameraSearchInterval = 30;    // frames between searches for a "MainCamera" object while none
constexpr int kBufferSweepInterval = 120;    // frames between frees of buffers whose clips are gone

// Belongs to one engine; Get replaces it when a different engine is current.
AudioSystem* gInstance = nullptr;

ALenum FormatOf(const AudioClip& c) { return c.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16; }

/// The playback's position as a device offset (the device refuses offsets at or past the end).
ALfloat DeviceOffset(const AudioPlayback& pb, int64_t now) {
    // For a 2-second clip at 1000 Hz the last offset is 2 - 0.001 = 1.999 s.
    const double last = std::max(0.0, pb.length() - 1.0 / pb.clip->frequency);
    return static_cast<ALfloat>(std::min(pb.Position(now), last));
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Device: the OpenAL device, its context, one source per voice and the uploaded clips.

struct AudioSystem::Device {
    // Records what was uploaded, so that a later change to the clip can be noticed. The weak
    // pointer leaves the clip's lifetime to its users, which is what lets Sweep find clips that
    // are gone.
    struct Buffer {
        std::weak_ptr<AudioClip> clip;
        ALuint name = 0;
        const int16_t* data = nullptr;
        size_t count = 0;
        int frequency = 0;
        int channels = 0;
    };

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    // While false, EndFrame skips the query for a lost device.
    bool canTellConnected = false;
    std::vector<ALuint> sources;
    std::unordered_map<const AudioClip*, Buffer> buffers;
    std::vector<ALuint> retired;  // buffers to delete once no voice uses them
    int frame = 0;
    bool warnedError = false;

    void Check(const char* what) {
        // Reading the error also clears it, so it is read even after the one warning has been
        // given.
        const ALenum err = alGetError();
        if (err == AL_NO_ERROR || warnedError) return;
        warnedError = true;
        Debug::LogWarning("AudioSystem: OpenAL error 0x", std::hex, err, std::dec, " in ", what);
    }

    /// The clip's buffer, uploaded now if needed; 0 when the upload failed.
    ALuint BufferFor(const AudioClipPtr& clip) {
        auto it = buffers.find(clip.get());
        if (it != buffers.end()) {
            const Buffer& b = it->second;
            // Samples are compared by address and count, not by content: new content is uploaded
            // only if it comes in new storage, in another size or with another format.
            if (b.clip.lock() == clip && b.data == clip->samples.data() && b.count == clip->samples.size() &&
                b.frequency == clip->frequency && b.channels == clip->channels)
                return b.name;
            retired.push_back(b.name);  // the clip changed, or another clip took its address
            buffers.erase(it);
        }
        // Clears any earlier error, so that the checks below see only what these calls raise.
        alGetError();
        ALuint name = 0;
        alGenBuffers(1, &name);
        if (alGetError() != AL_NO_ERROR) {
            Debug::LogWarning("AudioSystem: no buffer for clip '", clip->name, "'; it plays silently");
            return 0;
        }
        // Only whole frames are uploaded: 5 stereo samples give 2 frames, or 8 bytes, and the odd
        // sample is left out.
        const size_t frames = clip->samples.size() / clip->channels;
        const auto bytes = static_cast<ALsizei>(frames * clip->channels * sizeof(int16_t));
        alBufferData(name, FormatOf(*clip), clip->samples.data(), bytes, clip->frequency);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &name);
            Debug::LogWarning("AudioSystem: clip '", clip->name, "' could not be uploaded; it plays silently");
            return 0;
        }
        buffers[clip.get()] = {clip, name, clip->samples.data(), clip->samples.size(), clip->frequency,
                               clip->channels};
        return name;
    }

    /// Frees buffers of clips that no longer exist, once no voice plays them.
    void Sweep() {
        for (auto it = buffers.begin(); it != buffers.end();) {
            if (it->second.clip.expired()) {
                retired.push_back(it->second.name);
                it = buffers.erase(it);
            } else {
                ++it;
            }
        }
        alGetError();
        // OpenAL refuses to delete a buffer that is still attached to a source; such a buffer
        // stays in the list and is tried again at the next sweep.
        std::erase_if(retired, [](ALuint b) {
            alDeleteBuffers(1, &b);
            return alGetError() == AL_NO_ERROR;
        });
    }

    // The order matters: sources are stopped and detached first, buffers go after the sources that
    // could hold them, and the context is released before it is destroyed, with the device closed
    // last.
    void Destroy() {
        for (ALuint s : sources) {
            alSourceStop(s);
            alSourcei(s, AL_BUFFER, 0);
        }
        if (!sources.empty()) alDeleteSources(static_cast<ALsizei>(sources.size()), sources.data());
        sources.clear();
        for (auto& [clip, b] : buffers) alDeleteBuffers(1, &b.name);
        buffers.clear();
        for (ALuint b : retired) alDeleteBuffers(1, &b);
        retired.clear();
        alcMakeContextCurrent(nullptr);
        if (context) alcDestroyContext(context);
        if (device) alcCloseDevice(device);
        context = nullptr;
        device = nullptr;
    }
};

// ---------------------------------------------------------------------------------------------
// Instance

AudioSystem::AudioSystem(Engine* engine) : engine_(engine) { RebuildVoices(); }

AudioSystem::~AudioSystem() {
    // After CloseDevice there is nothing left to do here; this serves an instance deleted without
    // its shutdown hook having run.
    if (device_) device_->Destroy();
}

AudioSystem* AudioSystem::Get() {
    Engine* engine = Engine::TryCurrent();
    if (!engine || engine->shutDown()) return nullptr;
    if (gInstance && gInstance->engine_ == engine) return gInstance;
    if (gInstance) {
        // Left over from an engine that went away without running its shutdown hooks.
        delete gInstance;
        gInstance = nullptr;
    }
    auto* sys = new AudioSystem(engine);
    gInstance = sys;
    engine->AddModule(sys);
    engine->AddShutdownHook([engine, sys] {
        // The module is removed first, so the engine no longer holds it when it is deleted.
        // Sources may outlive the system, so their flags and voice indexes are reset as well; a
        // source left marked as tracked would not register with a later system.
        engine->RemoveModule(sys);
        sys->CloseDevice();
        for (AudioSource* s : sys->sources_) {
            s->tracked_ = false;
            for (AudioPlayback& pb : s->playbacks_) pb.voice = -1;
        }
        if (gInstance == sys) gInstance = nullptr;
        delete sys;
    });
    return sys;
}

AudioSystem* AudioSystem::Find() {
    Engine* engine = Engine::TryCurrent();
    // Null once shutDown() is true or when another engine is current, so destructors can call it
    // late without making a system or reaching one that belongs to another engine.
    return gInstance && engine && gInstance->engine_ == engine && !engine->shutDown() ? gInstance : nullptr;
}

int AudioSystem::order() const { return kModuleOrder; }

bool AudioSystem::hasDevice() const { return device_ != nullptr; }

// ---------------------------------------------------------------------------------------------
// Device

bool AudioSystem::OpenDevice() {
    if (device_) return true;
    if (engine_->headless()) {
        Debug::LogDebug("AudioSystem: headless run; no sound device opened");
        return false;
    }
    // Set before the attempt, so EndFrame opens a device by itself only once; after a failure or a
    // loss it does not retry every frame.
    deviceTried_ = true;
    ALCdevice* dev = alcOpenDevice(nullptr);
    if (!dev) {
        Debug::LogWarning("AudioSystem: no sound device could be opened; sounds play silently");
        return false;
    }
    ALCcontext* ctx = alcCreateContext(dev, nullptr);
    if (!ctx || alcMakeContextCurrent(ctx) != ALC_TRUE) {
        Debug::LogWarning("AudioSystem: the sound device gave no context; sounds play silently");
        if (ctx) alcDestroyContext(ctx);
        alcCloseDevice(dev);
        return false;
    }
    alDistanceModel(AL_NONE);  // distance fades are worked out here, per source
    // With a factor of 0 the device leaves the pitch alone, so sounds advance at the rate the
    // clock assumes.
    alDopplerFactor(0.0f);
    auto d = std::make_unique<Device>();
    d->device = dev;
    d->context = ctx;
    d->canTellConnected = alcIsExtensionPresent(dev, "ALC_EXT_disconnect") == ALC_TRUE;
    // Must come before device_ is set: the voices held so far have no OpenAL source, and with
    // device_ still null they are dropped without device calls. The playbacks keep their clock
    // positions and can start on the device at the next assignment.
    UnbindAll(engine_->clock().unscaledTime);
    device_ = std::move(d);
    RebuildVoices();
    const char* name = alcGetString(dev, ALC_DEVICE_SPECIFIER);
    Debug::Log("AudioSystem: sound device '", name ? name : "?", "' open with ", voices_.size(), " voices");
    return true;
}

void AudioSystem::CloseDevice() {
    if (!device_) return;
    // Positions are read back while the device can still be asked, so sounds carry on silently
    // from where they were.
    UnbindAll(engine_->clock().unscaledTime);
    device_->Destroy();
    device_.reset();
    RebuildVoices();
}

void AudioSystem::SetVoiceLimit(int voices) {
    if (voices < 1 || voices > kMaxVoices) {
        Debug::LogWarning("AudioSystem: voice limit ", voices, " is outside 1..", kMaxVoices, "; clamped");
        voices = std::clamp(voices, 1, kMaxVoices);
    }
    voiceLimit_ = voices;
    // Voice indexes do not survive the rebuild, and surplus sources are about to be deleted, so
    // every sound lets go first and competes again at the next frame update.
    UnbindAll(engine_->clock().unscaledTime);
    RebuildVoices();
}

void AudioSystem::RebuildVoices() {
    if (device_) {
        auto& srcs = device_->sources;
        while (static_cast<int>(srcs.size()) > voiceLimit_) {
            alDeleteSources(1, &srcs.back());
            srcs.pop_back();
        }
        alGetError();
        // Grows until the limit or the first refusal, so voices_ can be shorter than voiceLimit_:
        // a limit of 8 on a device that gives 6 sources makes 6 voices.
        while (static_cast<int>(srcs.size()) < voiceLimit_) {
            ALuint s = 0;
            alGenSources(1, &s);
            if (alGetError() != AL_NO_ERROR) break;  // the device has no more
            srcs.push_back(s);
        }
        voices_.assign(srcs.size(), Voice{});
        for (size_t i = 0; i < srcs.size(); ++i) voices_[i].source = srcs[i];
    } else {
        voices_.assign(voiceLimit_, Voice{});
    }
}

void AudioSystem::UnbindAll(int64_t now) {
    for (Voice& v : voices_) {
        if (!v.owner) continue;
        if (AudioPlayback* pb = PlaybackOf(v)) {
            // Has to run before the index is cleared, since a playback without an index is not
            // read back.
            SyncFromVoice(*pb, now);
            pb->voice = -1;
        }
        if (device_) {
            alSourceStop(v.source);
            alSourcei(v.source, AL_BUFFER, 0);
        }
        v.owner = nullptr;
        v.serial = 0;
    }
}

// Looks the playback up by serial on each call, because adding or erasing playbacks moves the
// elements of the source's vector and a stored pointer would dangle.
AudioPlayback* AudioSystem::PlaybackOf(const Voice& v) const {
    if (!v.owner) return nullptr;
    for (AudioPlayback& pb : v.owner->playbacks_)
        if (pb.serial == v.serial) return &pb;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Calls from sources

void AudioSystem::Track(AudioSource* source) {
    if (source->tracked_) return;
    source->tracked_ = true;
    sources_.push_back(source);
}

void AudioSystem::Untrack(AudioSource* source) {
    // Releasing first ensures that no voice keeps an owner pointer to a source that may be about
    // to be destroyed.
    for (AudioPlayback& pb : source->playbacks_) ReleaseVoice(pb);
    std::erase(sources_, source);
    source->tracked_ = false;
}

void AudioSystem::ReleaseVoice(AudioPlayback& pb) {
    if (pb.voice >= 0 && pb.voice < static_cast<int>(voices_.size())) {
        Voice& v = voices_[pb.voice];
        // Keeps a stale index from stopping a voice that now plays another sound.
        if (v.serial == pb.serial) {
            if (device_) {
                alSourceStop(v.source);
                // A detached buffer can later be deleted by Sweep.
                alSourcei(v.source, AL_BUFFER, 0);
            }
            v.owner = nullptr;
            v.serial = 0;
        }
    }
    pb.voice = -1;
}

// The result tells whether the device can answer at all; when it is false, `playing` is left
// untouched and the caller falls back to the clock.
bool AudioSystem::DeviceState(const AudioPlayback& pb, bool& playing) const {
    if (!device_ || pb.voice < 0 || pb.voice >= static_cast<int>(voices_.size())) return false;
    const Voice& v = voices_[pb.voice];
    if (v.serial != pb.serial) return false;
    ALint state = AL_INITIAL;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    if (state == AL_INITIAL) return false;  // not started on the device: the clock decides
    playing = state == AL_PLAYING;
    return true;
}

void AudioSystem::SyncFromVoice(AudioPlayback& pb, int64_t now) {
    if (!device_ || pb.voice < 0 || pb.voice >= static_cast<int>(voices_.size())) return;
    const Voice& v = voices_[pb.voice];
    if (v.serial != pb.serial) return;
    ALint state = AL_INITIAL;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    // A playing or paused voice reports its own offset. A stopped one has run out, so the position
    // becomes the full length, which makes Ended true for a sound that does not loop. A voice in
    // the initial state changes nothing.
    if (state == AL_PLAYING || state == AL_PAUSED) {
        ALfloat offset = 0.0f;
        alGetSourcef(v.source, AL_SEC_OFFSET, &offset);
        pb.basePosition = offset;
        pb.baseTicks = now;
    } else if (state == AL_STOPPED) {
        pb.basePosition = pb.length();
        pb.baseTicks = now;
    }
}

void AudioSystem::ApplyPause(const AudioPlayback& pb) {
    if (!device_ || pb.voice < 0 || pb.voice >= static_cast<int>(voices_.size())) return;
    const Voice& v = voices_[pb.voice];
    if (v.serial != pb.serial) return;
    ALint state = AL_INITIAL;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    if (pb.paused) {
        if (state == AL_PLAYING) alSourcePause(v.source);
    } else if (state == AL_PAUSED || state == AL_INITIAL) {
        // The initial state occurs when a sound was bound while paused, as Bind does not start it.
        // A stopped voice is left alone, since playing it would begin the finished clip again.
        alSourcePlay(v.source);
    }
}

void AudioSystem::ApplySeek(const AudioPlayback& pb, int64_t now) {
    if (!device_ || pb.voice < 0 || pb.voice >= static_cast<int>(voices_.size())) return;
    const Voice& v = voices_[pb.voice];
    if (v.serial != pb.serial) return;
    ALint state = AL_INITIAL;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    const ALfloat offset = DeviceOffset(pb, now);
    if (state == AL_PLAYING || state == AL_PAUSED) {
        alSourcef(v.source, AL_SEC_OFFSET, offset);
    } else {
        // Rewinding puts a finished source back into the initial state, where the offset takes
        // effect at the next play. A paused sound stays there until ApplyPause starts it.
        alSourceRewind(v.source);
        alSourcef(v.source, AL_SEC_OFFSET, offset);
        if (!pb.paused) alSourcePlay(v.source);
    }
}

void AudioSystem::AddListener(AudioListener* listener) {
    // The list order decides which enabled listener hears, and a repeated add keeps the earlier
    // place.
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) listeners_.push_back(listener);
}

void AudioSystem::RemoveListener(AudioListener* listener) { std::erase(listeners_, listener); }

// ---------------------------------------------------------------------------------------------
// Frame update

float AudioSystem::DistanceGain(AudioRolloffMode mode, float distance, float minDistance, float maxDistance) {
    // The negated comparison turns NaN into 0 along with negative distances.
    if (!(distance >= 0.0f)) distance = 0.0f;
    const float lo = std::max(std::isfinite(minDistance) ? minDistance : 1.0f, kMinDistanceFloor);
    const float hi = std::max(std::isnan(maxDistance) ? lo : maxDistance, lo);
    if (distance <= lo) return 1.0f;
    // With limits 1 and 5, a distance of 3 gives 1 - 2/4 = 0.5. Equal limits leave no slope to
    // divide by, so anything beyond them is silent.
    if (mode == AudioRolloffMode::Linear) return hi > lo ? Mathf::Clamp01(1.0f - (distance - lo) / (hi - lo)) : 0.0f;
    // With limits 1 and 10, a distance of 4 gives 0.25, and a distance of 50 stays at 1/10 = 0.1.
    return lo / std::min(distance, hi);
}

Transform* AudioSystem::listener() const {
    for (AudioListener* l : listeners_)
        if (l->isActiveAndEnabled()) return l->transform();
    // The remembered camera is tested on every call, since it may have been destroyed, deactivated
    // or retagged after the search that found it.
    GameObject* cam = cameraObject_.get();
    if (cam && !cam->destroyRequested() && cam->activeInHierarchy() && cam->CompareTag("MainCamera"))
        return cam->transform();
    return nullptr;
}

void AudioSystem::UpdateListener() {
    int enabled = 0;
    for (AudioListener* l : listeners_) enabled += l->isActiveAndEnabled() ? 1 : 0;
    if (enabled > 1 && !warnedListeners_) {
        Debug::LogWarning("AudioSystem: ", enabled, " audio listeners are enabled; the first one hears");
        warnedListeners_ = true;
    }
    if (enabled == 0) {
        GameObject* cam = cameraObject_.get();
        const bool usable = cam && !cam->destroyRequested() && cam->activeInHierarchy() && cam->CompareTag("MainCamera");
        const int frame = engine_->clock().frameCount;
        // If a search at frame 100 finds nothing, a camera that appears at frame 101 is picked up
        // at frame 130. When a camera found long ago stops being usable, the search runs at once.
        if (!usable && frame - cameraSearchFrame_ >= kCameraSearchInterval) {
            cameraObject_ = GameObject::FindWithTag("MainCamera");
            cameraSearchFrame_ = frame;
        }
    }

    Transform* t = listener();
    const Vector3 pos = t ? t->position() : Vector3::zero();
    // Stored before the device check below because SourceGain needs it for distance fades even
    // when nothing can be heard.
    listenerPosition_ = pos;
    if (!std::isfinite(AudioListener::volume)) {
        Debug::LogWarning("AudioListener: volume ", AudioListener::volume, " is not a number; using 1");
        AudioListener::volume = 1.0f;
    }
    AudioListener::volume = Mathf::Clamp01(AudioListener::volume);
    if (!device_) return;
    const Vector3 f = t ? t->forward() : Vector3::forward();
    const Vector3 u = t ? t->up() : Vector3::up();
    // OpenAL is right-handed: mirroring z keeps left and right where they belong.
    alListener3f(AL_POSITION, pos.x, pos.y, -pos.z);
    const ALfloat orientation[6] = {f.x, f.y, -f.z, u.x, u.y, -u.z};
    alListenerfv(AL_ORIENTATION, orientation);
    alListenerf(AL_GAIN, AudioListener::volume);
}

// The listener's volume is left out: the device applies it to the whole mix, and being the same
// for every sound it would not change their ranking. A muted source gets 0 but its playbacks still
// advance.
float AudioSystem::SourceGain(const AudioSource& s, const Vector3& listenerPosition) {
    float gain = s.mute ? 0.0f : Mathf::Clamp01(s.volume);
    const AudioMixerGroup* group = s.outputAudioMixerGroup ? s.outputAudioMixerGroup : AudioMixer::main().master();
    gain *= group->gain();
    const float blend = Mathf::Clamp01(s.spatialBlend);
    if (blend > 0.0f) {
        const float d = Vector3::Distance(s.transform()->position(), listenerPosition);
        const float fade = DistanceGain(s.rolloffMode, d, s.minDistance, s.maxDistance);
        // Blends between no fade and the full one: a fade of 0.2 at blend 0.5 gives 1 + (0.2 - 1)
        // * 0.5 = 0.6.
        gain *= 1.0f + (fade - 1.0f) * blend;
    }
    return std::isfinite(gain) ? gain : 0.0f;
}

void AudioSystem::UpdateSource(AudioSource& s, int64_t now) {
    // The settings are public fields that can change between frames, so they are checked again
    // before gain and rate are taken from them.
    s.SanitizeSettings();
    const float gain = SourceGain(s, listenerPosition_);
    auto& pbs = s.playbacks_;
    for (size_t i = 0; i < pbs.size();) {
        AudioPlayback& pb = pbs[i];
        if (!pb.oneShot && pb.loop != s.loop) {
            SyncFromVoice(pb, now);
            pb.Rebase(now);
            pb.loop = s.loop;
        }
        if (pb.rate != s.pitch) {
            // The position must be fixed under the old rate before the new one applies: 2 seconds
            // played at rate 1 would otherwise read as 4 once the rate became 2. The loop change
            // above follows the same order.
            SyncFromVoice(pb, now);
            pb.Rebase(now);
            pb.rate = s.pitch;
        }
        bool playing = false;
        bool finished;
        if (DeviceState(pb, playing)) {
            // A paused sound is not playing on the device either, so the flag has to be checked to
            // keep it from being removed.
            finished = !playing && !pb.paused;
            // Keeping the clock position in step each frame lets the sound carry on from the right
            // place if it loses its voice.
            if (!finished) SyncFromVoice(pb, now);
        } else {
            finished = !pb.paused && pb.Ended(now);
        }
        if (finished) {
            ReleaseVoice(pb);
            // The index is not advanced, as the next playback moves into this place. Erasing in
            // order also keeps the clip's playback first and the one-shots sorted by age.
            pbs.erase(pbs.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        pb.audibility = gain * pb.volumeScale;
        ++i;
    }
}

void AudioSystem::AssignVoices(int64_t now) {
    struct Candidate {
        AudioSource* source;
        AudioPlayback* pb;
        float score;
    };
    std::vector<Candidate> cands;
    // The pointers taken here stay valid only because nothing in this method adds or erases
    // playbacks. A sound holding a voice at audibility 0.4 scores 0.4 * 1.25 = 0.5, so one that
    // lost its voice must exceed 0.5 to pass it at equal priority; a sound that has not yet had a
    // voice gets the bonus too.
    for (AudioSource* s : sources_)
        for (AudioPlayback& pb : s->playbacks_)
            cands.push_back({s, &pb, pb.audibility * (pb.voice >= 0 || !pb.hadVoice ? kKeepVoiceBonus : 1.0f)});
    // Playing before paused, then more important, louder, and newer first: the quietest and oldest
    // sounds are the ones left without a voice. Sounds that lost their voice compete without the
    // bonus, so that two sounds of about the same level do not trade a voice back and forth.
    std::sort(cands.begin(), cands.end(), [](const Candidate& a, const Candidate& b) {
        if (a.pb->paused != b.pb->paused) return !a.pb->paused;
        if (a.source->priority != b.source->priority) return a.source->priority < b.source->priority;
        // A NaN score would break the ordering std::sort relies on; SourceGain returns finite
        // values, and PlayOneShot replaces a volume scale that is not finite.
        if (a.score != b.score) return a.score > b.score;
        return a.pb->serial > b.pb->serial;
    });
    const size_t keep = std::min(cands.size(), voices_.size());
    // Losers give up their voices before winners are bound: with 2 voices and 3 sounds, the
    // last-ranked sound's voice must be free before a newcomer can take it.
    for (size_t i = keep; i < cands.size(); ++i) {
        AudioPlayback& pb = *cands[i].pb;
        if (pb.voice < 0) continue;
        // Reads the position while the link to the voice still exists; after the release the sound
        // goes on by the clock.
        SyncFromVoice(pb, now);
        ReleaseVoice(pb);
        ++stolen_;
    }
    size_t nextFree = 0;
    for (size_t i = 0; i < keep; ++i) {
        AudioPlayback& pb = *cands[i].pb;
        if (pb.voice >= 0) continue;
        while (nextFree < voices_.size() && voices_[nextFree].owner) ++nextFree;
        if (nextFree == voices_.size()) break;
        // A failed upload leaves the voice without an owner, so the next candidate is offered the
        // same one.
        Bind(static_cast<int>(nextFree), *cands[i].source, pb, now);
    }
}

void AudioSystem::Bind(int voice, AudioSource& s, AudioPlayback& pb, int64_t now) {
    Voice& v = voices_[voice];
    if (device_) {
        const ALuint buffer = device_->BufferFor(pb.clip);
        if (!buffer) return;  // stays without a voice
        // OpenAL does not accept a new buffer on a playing or paused source, hence the rewind. The
        // offset needs the buffer in place, and everything is set before the play call so that the
        // sound does not start with the previous one's settings.
        alSourceRewind(v.source);
        alSourcei(v.source, AL_BUFFER, static_cast<ALint>(buffer));
        PushVoice(v, s, pb);
        alSourcef(v.source, AL_SEC_OFFSET, DeviceOffset(pb, now));
        if (!pb.paused) alSourcePlay(v.source);
        device_->Check("starting a sound");
    }
    // Both sides of the link are written only after the buffer is known to exist, so an early
    // return leaves neither half set.
    v.owner = &s;
    v.serial = pb.serial;
    pb.voice = voice;
    pb.hadVoice = true;
}

void AudioSystem::PushVoice(const Voice& v, const AudioSource& s, const AudioPlayback& pb) {
    const ALuint src = v.source;
    // Groups above 0 dB and large one-shot scales can push audibility past 1; the device gets at
    // most 1, while the ranking uses the full value.
    alSourcef(src, AL_GAIN, Mathf::Clamp01(pb.audibility));
    alSourcef(src, AL_PITCH, pb.rate);
    alSourcei(src, AL_LOOPING, pb.loop ? AL_TRUE : AL_FALSE);
    if (s.spatialBlend >= kPanBlend && pb.clip->channels == 1) {
        const Vector3 p = s.transform()->position();
        alSourcei(src, AL_SOURCE_RELATIVE, AL_FALSE);
        alSource3f(src, AL_POSITION, p.x, p.y, -p.z);
    } else {
        alSourcei(src, AL_SOURCE_RELATIVE, AL_TRUE);
        // A zero position relative to the listener keeps the sound centred wherever the listener
        // moves.
        alSource3f(src, AL_POSITION, 0.0f, 0.0f, 0.0f);
    }
}

void AudioSystem::EndFrame() {
    if (!device_ && !deviceTried_ && !engine_->headless()) OpenDevice();
    if (device_ && device_->canTellConnected) {
        ALCint connected = 1;
        alcGetIntegerv(device_->device, ALC_CONNECTED, 1, &connected);
        if (!connected) {
            Debug::LogWarning("AudioSystem: the sound device was lost; sounds play silently");
            CloseDevice();
        }
    }
    // One clock value serves the whole update, so all sounds are brought to the same instant.
    const int64_t now = engine_->clock().unscaledTime;
    UpdateListener();
    for (size_t i = 0; i < sources_.size();) {
        AudioSource* s = sources_[i];
        UpdateSource(*s, now);
        if (s->playbacks_.empty()) {
            // Clearing the flag lets the next Play or PlayOneShot register the source again.
            s->tracked_ = false;
            if (s->ownsObject_) Object::Destroy(s->gameObject());
            // The last source takes the freed place and is updated next, as the index stays put.
            // Reordering does no harm because AssignVoices sorts by its own keys.
            sources_[i] = sources_.back();
            sources_.pop_back();
            continue;
        }
        ++i;
    }
    AssignVoices(now);
    if (!device_) return;
    // Runs after the assignment, so sounds that kept their voices also receive this frame's gain,
    // pitch and position.
    for (const Voice& v : voices_)
        if (const AudioPlayback* pb = PlaybackOf(v)) PushVoice(v, *v.owner, *pb);
    device_->Check("updating sounds");
    // The counter belongs to the device, so sweeps come at its frames 120, 240 and so on, counted
    // afresh for a newly opened one.
    if (++device_->frame % kBufferSweepInterval == 0) device_->Sweep();
}

AudioSystem::Stats AudioSystem::stats() const {
    Stats st;
    // Counts playbacks, including paused and voiceless ones: a source with its clip and two
    // one-shots adds 3.
    for (const AudioSource* s : sources_) st.sounds += static_cast<int>(s->playbacks_.size());
    for (const Voice& v : voices_) st.voiced += v.owner ? 1 : 0;
    st.voices = static_cast<int>(voices_.size());
    st.stolen = stolen_;
    st.buffers = device_ ? static_cast<int>(device_->buffers.size()) : 0;
    return st;
}
