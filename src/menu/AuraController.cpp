/*
 * Plays a timed particle aura on a button press and spends one charge from Count, which comes from
 * the profile when there is one. Update takes the press, calls Play, then watches the clock and
 * calls Stop after AuraTime. The timer and count display are updated only outside the menu.
 */
#include "menu/AuraController.h"

#include <algorithm>

#include "menu/AuraFinder.h"
#include "menu/SkinLoader.h"
#include "platform/anim/Animator.h"
#include "platform/input/Controls.h"
#include "platform/render/ParticleSystem.h"
#include "profile/SavePlayerData.h"

void AuraController::Start() {
    profile_ = Object::FindObjectOfType<SavePlayerData>();
    if (profile_) Count = profile_->getAura();
    if (!inMenu) {
        if (auto* finder = Object::FindObjectOfType<AuraFinder>(true)) {
            countText = finder->auraText;
            auraTimer = finder->auraTimer;
        }
        if (countText) countText->SetText(std::to_string(Count));
    }
}

ParticleSystem* AuraController::ParticlesOf(int variant) const {
    if (!auraSkins || variant < 0 || variant >= static_cast<int>(auraSkins->Skins.size())) return nullptr;
    const auto& go = auraSkins->Skins[static_cast<size_t>(variant)];
    return go ? go->GetComponentInChildren<ParticleSystem>(true) : nullptr;
}

void AuraController::Update() {
    if (!isPlaying && Controls::GetButtonDown("Aura") && Count > 0) {
        Play();
        // The charge is spent when the press is accepted, whether or not an aura could play.
        if (profile_) Count = profile_->useAura();
        else Count -= 1;
    }
    if (!isPlaying) return;
    const float elapsed = Time::time() - timeStart;
    if (elapsed >= AuraTime) {
        Stop();
        return;
    }
    if (!inMenu) {
        // Runs from 1 down to 0: with AuraTime at 10, 4 seconds in gives 0.6.
        if (auraTimer) auraTimer->fillAmount = (AuraTime - elapsed) / AuraTime;
        if (countText) countText->SetText(std::to_string(Count));
    }
}

void AuraController::Play() {
    const int value = auraSkins ? auraSkins->GetV() : -1;
    // Values below 1, including the -1 for missing skins, fall back to variant 1.
    ParticleSystem* particles = ParticlesOf(std::max(1, value));
    if (!particles) {
        Debug::LogError("Aura ", value);
        return;
    }
    current_ = particles;
    for (ParticleSystem* p : particles->gameObject()->GetComponentsInChildren<ParticleSystem>(true)) p->Play();
    // Set only once particles were found, so a failed Play leaves the button usable.
    isPlaying = true;
    timeStart = Time::time();
    if (Animator* anim = GetComponentInParent<Animator>()) {
        if (anim->HasParameter("Aura")) anim->SetTrigger("Aura");
    }
}

void AuraController::Stop() {
    if (current_)
        for (ParticleSystem* p : current_->gameObject()->GetComponentsInChildren<ParticleSystem>(true)) p->Stop();
    isPlaying = false;
}

void AuraController::SetAura(int v) {
    // The skin is set first because Play reads the variant from auraSkins. Stop still ends the old
    // aura, as current_ changes only in Play. No charge is spent here.
    if (auraSkins) auraSkins->SetSkin(v);
    Stop();
    Play();
}
