/*
 * Keeps the audio system's listener list in step with this component; leaving uses Find, so
 * teardown does not create a system.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSystem.h"

AudioListener::~AudioListener() {
    if (AudioSystem* sys = AudioSystem::Find()) sys->RemoveListener(this);
}

void AudioListener::OnEnable() {
    if (AudioSystem* sys = AudioSystem::Get()) sys->AddListener(this);
}

void AudioListener::OnDisable() {
    if (AudioSystem* sys = AudioSystem::Find()) sys->RemoveListener(this);
}
