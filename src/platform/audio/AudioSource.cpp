#include "platform/audio/AudioSource.h"

#include "platform/core/Core.h"

void AudioSource::Awake() {
    if (playOnAwake && clip) Play();
}

void AudioSource::Play() {
    playing_ = true;
    startedAt_ = Time::unscaledTime();
}

void AudioSource::Stop() {
    playing_ = false;
    oneShotEnds_ = 0.0;
}

void AudioSource::Pause() { playing_ = false; }

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float /*volumeScale*/) {
    if (!oneShot) return;
    const double p = pitch > 0.01f ? pitch : 0.01;
    oneShotEnds_ = std::max(oneShotEnds_, Time::unscaledTime() + oneShot->length() / p);
}

bool AudioSource::isPlaying() const {
    const double now = Time::unscaledTime();
    if (oneShotEnds_ > now) return true;
    if (!playing_ || !clip) return false;
    if (loop) return true;
    const double p = pitch > 0.01f ? pitch : 0.01;
    return now < startedAt_ + clip->length() / p;
}

void AudioSource::PlayClipAtPoint(const AudioClipPtr& clip, const Vector3& position, float volume) {
    if (!clip) return;
    GameObject* go = GameObject::Create("One shot audio");
    go->transform()->SetPosition(position);
    auto* src = go->AddComponent<AudioSource>();
    src->clip = clip;
    src->volume = volume;
    src->Play();
    Object::Destroy(go, clip->length() + 0.1f);
}
