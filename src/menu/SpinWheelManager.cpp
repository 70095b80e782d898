/*
 * Draws the winning slice before the wheel moves, then animates the wheel to it. Spin checks the
 * setup, picks the slice and works out the stopping angle. Update runs a fast phase at constant
 * speed, then a slowing phase that ends exactly on that angle and calls OnFinishedSpin.
 * ApplyRotation poses the wheel and derives the handle and its tick from the same angle, so it
 * must follow each change of rotationSpin.
 */
#include "menu/SpinWheelManager.h"

#include <cmath>

#include "menu/MesaageBox.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Button.h"

namespace {
constexpr int kMinItems = 3;
// The last two rounds belong to the slowing phase, so three leaves one full round at top speed.
constexpr int kMinRounds = 3;
constexpr int kDrawRange = 1000;
constexpr float kHandleSwing = 45.0f;
constexpr int kHappyParticles = 50;
constexpr int kSecondParticles = 10;
}  // namespace

void SpinWheelManager::Start() {
    if (!items.empty()) itemDegree = 360.0f / static_cast<float>(items.size());
}

void SpinWheelManager::OnEnable() {
    // OnFinishedSpin leaves the button disabled; enabling the component again is what makes it
    // usable.
    if (startButton) startButton->interactable = true;
}

void SpinWheelManager::OnSpinButtonClick() {
    if (IsWheelSpinning()) return;
    Spin();
}

// Chances 1, 1 and 2 give running shares of 250, 500 and 1000, so draws 0..249 pick slice 0,
// 250..499 slice 1 and the rest slice 2. A slice with chance 0 adds no share and is never the
// first to exceed r.
int SpinWheelManager::PickSlice(int r) const {
    long total = 0;
    for (const SpinItem& item : items) total += item.chance;
    // Avoids dividing by zero when no slice has a chance.
    if (total <= 0) return 0;
    long running = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        running += static_cast<long>(items[i].chance) * kDrawRange;
        if (running / total > r) return static_cast<int>(i);
    }
    return static_cast<int>(items.size()) - 1;
}

void SpinWheelManager::Spin() {
    if (items.size() < static_cast<size_t>(kMinItems)) {
        Debug::LogError("Minimum Items Count Is 3.");
        return;
    }
    if (spinRounds < kMinRounds) {
        Debug::LogError("Minimum Spin Count Is 3.");
        return;
    }
    if (spinSpeed <= 0.0f) {
        Debug::LogError("Negative speed or 0 value will not work.");
        return;
    }
    // Worked out again here because the list may have changed since Start.
    itemDegree = 360.0f / static_cast<float>(items.size());
    if (startButton) startButton->interactable = false;
    rotationSpin = 0.0f;
    handleAngle_ = 0.0f;
    mSpinCount = 0;
    ApplyRotation();
    selectedItem = PickSlice(Random::Range(0, kDrawRange));
    // The half slice aims at the middle. With 8 slices of 45 degrees, slice 2 stops at -112.5;
    // angles are negative because rotationSpin counts down.
    finalRotation = -(static_cast<float>(selectedItem) + 0.5f) * itemDegree;
    tickSFXPlayed = false;
    isSpinning = true;
}

void SpinWheelManager::Update() {
    const float dt = Time::deltaTime();
    if (isSpinning) {
        rotationSpin -= spinSpeed * dt;
        // A loop, not a single test, so a long frame that covers several turns still counts them
        // all.
        while (rotationSpin <= -360.0f) {
            rotationSpin += 360.0f;
            ++mSpinCount;
        }
        if (mSpinCount >= spinRounds - 2) {
            // Dropping the overshoot makes the slowing phase start at zero, so its length is
            // exactly 720 degrees plus the stopping angle's size.
            rotationSpin = 0.0f;
            isSpinning = false;
            isSpinningFianl = true;
            mFinalSpinSpeed = spinSpeed;
        }
        ApplyRotation();
    } else if (isSpinningFianl) {
        // The share of the slowing distance already covered. With 7 rounds and a stop at -112.5,
        // it is 0 at count 5 and angle 0, and 1 at count 7 and angle -112.5; the speed falls from
        // spinSpeed to minSpinSpeed accordingly.
        const float p = (static_cast<float>(mSpinCount - spinRounds) * 360.0f + 720.0f - rotationSpin) /
                        (720.0f - finalRotation);
        mFinalSpinSpeed = minSpinSpeed + (spinSpeed - minSpinSpeed) * (1.0f - p);
        rotationSpin -= mFinalSpinSpeed * dt;
        if (mSpinCount < spinRounds) {
            while (rotationSpin <= -360.0f && mSpinCount < spinRounds) {
                rotationSpin += 360.0f;
                ++mSpinCount;
            }
        } else if (rotationSpin <= finalRotation) {
            // Snaps back any overshoot, and clears the spinning flag before the reward action
            // runs.
            rotationSpin = finalRotation;
            isSpinningFianl = false;
            ApplyRotation();
            OnFinishedSpin();
            return;
        }
        ApplyRotation();
    }
}

void SpinWheelManager::ApplyRotation() {
    if (wheel) wheel->SetLocalEulerAngles({0.0f, 0.0f, reverseWheelRotation ? -rotationSpin : rotationSpin});
    if (itemDegree <= 0.0f) return;
    // Position within the current slice, from 0 up to itemDegree; the guard above keeps the
    // divisor from being zero.
    float m = std::fmod(-rotationSpin, itemDegree);
    if (m < 0.0f) m += itemDegree;
    const float half = itemDegree * 0.5f;
    if (m > half) {
        m = half;
        tickSFXPlayed = false;  // re-armed for the next slice
    }
    const float q = itemDegree * 0.25f;
    float angle;
    if (m > q) {
        // The handle swings up over the first quarter of a slice, back over the second and rests
        // for the other half. For 45-degree slices it stands at 22.5 degrees at 5.625, at 45 at
        // 11.25 and at 0 from 22.5 on.
        angle = kHandleSwing * (1.0f - (m - q) / q);
    } else {
        angle = kHandleSwing * m / q;
        // One tick per slice: the flag blocks repeats until the resting half clears it, and posing
        // a still wheel makes no sound.
        if (!tickSFXPlayed && IsWheelSpinning()) {
            tickSFXPlayed = true;
            if (beepAudio) beepAudio->Play();
        }
    }
    handleAngle_ = reverseHandleRotation ? -angle : angle;
    if (handle) handle->SetLocalEulerAngles({0.0f, 0.0f, handleAngle_});
}

void SpinWheelManager::OnFinishedSpin() {
    if (selectedItem < 0 || selectedItem >= static_cast<int>(items.size())) return;
    SpinItem& item = items[selectedItem];
    std::string line = "You have won, item : " + std::to_string(selectedItem);
    if (!item.text.empty()) line += " ( " + item.text + " )";
    Debug::Log(line);
    item.action.Invoke();
    if (happyParticle) happyParticle->Emit(kHappyParticles);
    if (par2) par2->Emit(kSecondParticles);
    if (startButton) startButton->interactable = false;
    if (winAudio) winAudio->Play();
    if (MesaageBox* box = MesaageBox::Instance()) box->ShowMsg("REWARD1", "GOT1", item.icon, item.text);
}
