/*
 * Keeps the player's health through hits, healing, death and revival. Zone damage and ordinary
 * hits both pass through TakeDamage, which records the killer and calls Die once health drops
 * below zero. Die switches off the player's components, this one included, and reports to the
 * match controller; ResetK undoes this and has to be called from outside, as Update no longer
 * runs. Update handles the aid kit button and regeneration in TDM_Mode, while the healing itself
 * comes from the animation event addHealth.
 */
#include "combat/PlayerHealthManager.h"

#include "combat/AimBehaviour.h"
#include "combat/ShootBehaviour.h"
#include "match/GameController.h"
#include "match/Killer.h"
#include "match/MatchStats.h"
#include "movement/BasicBehaviour.h"
#include "movement/MoveBehaviour.h"
#include "movement/ThirdPersonOrbitCam.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Controls.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace {
constexpr float kFullHealth = 100.0f;
constexpr float kHealBelow = 80.0f;      // the aid button works at or below this health
constexpr float kTestModeFloor = 2.0f;
constexpr float kRegenWait = 4.0f;       // seconds after a hit before regeneration starts
constexpr float kRegenTick = 1.0f;
constexpr float kRegenStep = 10.0f;
constexpr float kRegenTimerFloor = -2.0f;
constexpr float kPainVolume = 2.0f;
constexpr int kDeathLayer = 6;
constexpr int kZoneWeaponId = 100;
}  // namespace

void PlayerHealthManager::Start() {
    if (!AidkitCountText)
        if (GameObject* t = GameObject::Find("ScreenHUD"))
            if (Transform* aid = t->transform()->FindDeep("AidButton"))
                if (Transform* ht = aid->Find("HealthText")) AidkitCountText = ht->gameObject()->GetComponentInChildren<Text>(true);
    playerAnim = GetComponent<Animator>();
    if (!Audio) Audio = GetComponent<AudioSource>();
    weapons = GetComponent<ShootBehaviour>();
    if (!controller)
        if (GameObject* go = GameObject::Find("GameController")) controller = go->GetComponent<GameController>();
    if (Animator* a = playerAnim.get()) a->AddEventHandler(this, "addHealth", [this] { addHealth(); });
    DieCount = 0;
    ShowHealth();
}

void PlayerHealthManager::ShowHealth() {
    // Update calls this every frame; comparing first means the slider is written only when the
    // value has changed.
    if (Slider* bar = healthBar.get(); bar && bar->value() != Health) bar->SetValue(Health);
}

void PlayerHealthManager::TakeDamage(const Vector3& /*location*/, const Vector3& /*direction*/, float damage,
                                     const std::string& name, int weaponId) {
    // An active aura swallows the hit before the killer, the statistics or the regeneration wait
    // are touched.
    if (auraPlaying) {
        if (Audio && auraTake) Audio->PlayOneShot(auraTake);
        return;
    }
    // Die takes no arguments and reads the killer from these two fields, so they must be set
    // before it is called.
    KillerName = name;
    Killer_WEPAON_ID = weaponId;
    if (!controller || !controller->CanDie) return;
    if (!KILLED) MatchStats::AddTaken(damage);
    tdmHealTimer = kRegenWait;
    if (ExtraHelth > 0.0f) {
        // The helmet takes the whole hit; what it could not hold is not carried over.
        ExtraHelth -= damage;
        // With 10 left, a hit of 50 brings the helmet to 0 and leaves Health as it was.
        if (ExtraHelth <= 0.0f) {
            ExtraHelth = 0.0f;
            if (Audio && DestroyHelment) Audio->PlayOneShot(DestroyHelment);
        }
    } else {
        Health -= damage;
    }
    if (TestMode && Health <= kTestModeFloor) Health = kTestModeFloor;
    // Two of the five equally likely slots are empty, so about two hits in five are silent.
    const int pain = Random::Range(0, 5);
    const AudioClipPtr clips[] = {nullptr, painClip1, painClip2, painClip3, nullptr};
    if (clips[pain]) AudioSource::PlayClipAtPoint(clips[pain], transform()->position(), kPainVolume);
    // Health of exactly 0 is still alive. KILLED keeps further hits on a dead player from counting
    // a second death.
    if (Health < 0.0f && !KILLED) Die();
    ShowHealth();
}

void PlayerHealthManager::TakeZoneDamage(float damage) {
    if (!controller || !controller->CanDie) return;
    KillerName = "ZONE";
    Killer_WEPAON_ID = kZoneWeaponId;
    TakeDamage(Vector3::zero(), Vector3::zero(), damage, "ZONE", kZoneWeaponId);
}

void PlayerHealthManager::SetPlayerBehavioursEnabled(bool on) {
    if (ShootBehaviour* s = weapons.get()) s->SetEnabled(on);
    if (MoveBehaviour* m = GetComponent<MoveBehaviour>()) m->SetEnabled(on);
    if (AimBehaviour* a = GetComponent<AimBehaviour>()) a->SetEnabled(on);
    if (BasicBehaviour* hub = GetComponent<BasicBehaviour>()) hub->SetEnabled(on);
    // Switches off this component's own Update too, so healing and regeneration stop while the
    // player is dead.
    SetEnabled(on);
}

void PlayerHealthManager::Die() {
    if (Animator* a = playerAnim.get()) {
        // The layer is used only if the animator has it, since an index past the last layer would
        // be invalid.
        if (kDeathLayer < a->layerCount()) a->SetLayerWeight(kDeathLayer, 1.0f);
        a->SetBool("Die", true);
    }
    ++DieCount;
    if (DyingClip) AudioSource::PlayClipAtPoint(DyingClip, transform()->position(), kPainVolume);
    // Weapons are dropped while the handler is still enabled; the next call switches it off.
    if (ShootBehaviour* s = weapons.get()) s->dropAllWeapon();
    SetPlayerBehavioursEnabled(false);
    if (BasicBehaviour* hub = GetComponent<BasicBehaviour>())
        if (ThirdPersonOrbitCam* cam = hub->GetCamScript()) cam->ResetTargetOffsets();
    KILLED = true;
    if (!controller) return;
    if (controller->killFeed) {
        if (controller->TDM_Mode) {
            controller->killFeed->addFeed(KillerName, gameObject()->name(), Killer_WEPAON_ID, Color::red(),
                                          Color::blue(), true);
        } else {
            controller->killFeed->addFeed(KillerName, PlayerPrefs::GetString("NAME"), Killer_WEPAON_ID,
                                          Color::clear(), Color::clear(), false);
        }
    }
    if (controller->TDM_Mode) controller->killledEnemy(1, KillerName);
    controller->playerDie();
}

// Goes by the animator's state and not by the button, so it turns true only once the animation has
// really begun.
bool PlayerHealthManager::InHealingState() const {
    const Animator* a = playerAnim.get();
    return a && a->GetCurrentAnimatorStateInfo(0).IsName("Healing");
}

void PlayerHealthManager::Update() {
    const float dt = Time::deltaTime();
    if (Text* t = AidkitCountText.get()) t->SetText("\u00D7" + std::to_string(GetAidCount()));  // "×2": kits carried, on the kit button
    ShowHealth();
    Animator* a = playerAnim.get();
    const bool healing = InHealingState();
    // Health 80 still qualifies, 81 does not. Nothing is used up here: the kit is taken in
    // addHealth, so an animation cut short before its event costs none.
    if (a && Controls::GetButtonDown("Aidkit") && GetAidCount() >= 1 && Health <= kHealBelow && !healing) {
        if (BagButton) BagButton->SetActive(false);
        if (Audio && Medcian) {
            Audio->clip = Medcian;
            Audio->Play();
        }
        a->SetTrigger("heal");
    }
    // addingMedkit makes this run once, on the first frame of the healing state; the block below
    // runs once when that state ends.
    if (healing && !addingMedkit) {
        addingMedkit = true;
        if (ShootBehaviour* s = weapons.get()) {
            s->PickupObj = true;  // holster at once: the handler sleeps through the change animation
            // The returned slot is remembered so that the same weapon can be drawn again
            // afterwards; 0 or less means there is none to draw.
            weapaonID = s->SelectWeapon(0);
            s->SetEnabled(false);
        }
    }
    if (addingMedkit && !healing) {
        // The handler is enabled again before it is asked to draw the weapon.
        if (ShootBehaviour* s = weapons.get()) s->SetEnabled(true);
        if (Audio) Audio->Stop();
        addingMedkit = false;
        if (ShootBehaviour* s = weapons.get(); s && weapaonID > 0) s->SelectWeapon(weapaonID);
        if (BagButton) BagButton->SetActive(true);
    }
    if (controller && controller->TDM_Mode) {
        // A hit sets the timer to 4 s. A player left at 60 is back at 70 after that wait and then
        // gains 10 about once a second.
        if (Health <= kFullHealth && tdmHealTimer <= 0.0f) {
            Health += kRegenStep;
            tdmHealTimer = kRegenTick - dt;
        } else if (tdmHealTimer >= kRegenTimerFloor) {
            tdmHealTimer -= dt;
        }
        ShowHealth();
    }
}

void PlayerHealthManager::addHealth() {
    if (AidKits > 0) --AidKits;
    // Capped at full health: a kit of power 50 takes 70 to 100, not 120.
    Health = Mathf::Min(Health + static_cast<float>(AidKitPower), kFullHealth);
    ShowHealth();
}

// Revives the player with full health; DieCount and the kits carried are left as they are.
void PlayerHealthManager::ResetK() {
    if (Animator* a = playerAnim.get()) {
        if (kDeathLayer < a->layerCount()) a->SetLayerWeight(kDeathLayer, 0.0f);
        a->SetBool("Die", false);
    }
    Health = kFullHealth;
    ShowHealth();
    SetPlayerBehavioursEnabled(true);
    KILLED = false;
}
