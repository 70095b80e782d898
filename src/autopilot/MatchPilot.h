#pragma once
// MatchPilot: the autopilot's hands and eyes in a match. It looks at what a player sees (the
// characters and items in sight, the zone circles on the map, the health bar, the ammunition and
// aid-kit counts on the HUD) and plays only through the named controls: it turns the view, walks,
// sprints, jumps over what blocks it, strafes, aims, fires and heals.
// Taps on interface buttons (jump, parachute, pickups) are the Autopilot's.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"

class AIController;
class CapsuleCollider;

class MatchPilot : public Behaviour {
public:
    void Update() override;

private:
    /// What the pilot is doing this moment, for the log and the steering.
    enum class Goal { None, Fight, Zone, Loot, Roam, Heal, Search };

    /// Finds the player, the camera and the map's zone circles again when the scene changed.
    void LookUp();
    /// Picks a goal and its point every few tenths of a second.
    void Decide(const Vector3& me);
    /// The nearest living enemy it can see, or null.
    Transform* VisibleEnemy(const Vector3& eye, float& distance);
    /// The nearest lying item worth taking (a gun while unarmed or short of rounds, ammunition, aid
    /// kits while it carries few, helmets, bags) it has not given up on, or false. Items outside the
    /// next safe circle are left alone once it is armed.
    /// Time spent walking to one item counts only when `walking`.
    bool NearestLoot(const Vector3& me, Vector3& at, float range, bool walking = true);
    /// Steers the fight: leads the target with the look control, fires while the crosshair is on it,
    /// strafes and keeps its distance.
    void Fight(const Vector3& me, float now);
    /// Whether the gun in its hands fires while the trigger is held.
    bool HoldsAutomatic() const;
    /// Whether the crosshair (the middle of the view) lies on the character `enemy`.
    bool CrosshairOn(const Transform* enemy) const;
    /// Rounds left in every gun slot, as the slots' counts show them; -1 when no slot shows one.
    int RoundsShown() const;
    /// Aid kits carried, as the kit button shows them.
    int KitsShown() const;
    /// Turns the view by the look axes towards `target` (yaw always, pitch when `pitch`).
    void Look(const Vector3& from, const Vector3& target, bool pitch);
    /// The next turn of the walkable way from `me` to `to` (planned again now and then), or `to`.
    Vector3 Waypoint(const Vector3& me, const Vector3& to, float now);
    /// Taps the pickup list's button showing the picture of the item it went for, as a finger
    /// would; false when there is none.
    bool TapPickup();
    uint32_t NextRandom();

    ScriptedInput input_;
    Ref<GameObject> player_;
    Ref<Transform> camera_;
    Ref<RectTransform> redCircle_, safeCircle_;
    Ref<GameObject> jumpPrompt_, openPrompt_;  // the drop's touch prompts (shown while each is possible)
    std::vector<Ref<GameObject>> pickLists_;   // the pickup lists' button holders
    float pickedAt_ = -100.0f;
    float jumpAt_ = -1.0f;
    float openedAt_ = -100.0f;
    const Scene* scene_ = nullptr;
    float lookedUpAt_ = -100.0f;

    Goal goal_ = Goal::None;
    Vector3 target_;
    Ref<Transform> enemy_;
    float decidedAt_ = -100.0f;
    float enemiesAt_ = -100.0f;
    /// A character seen at the last look around, with the parts a sight check reads.
    struct Character {
        Ref<GameObject> object;
        Ref<CapsuleCollider> capsule;
        Ref<AIController> bot;
    };
    std::vector<Character> enemies_;
    std::vector<Ref<GameObject>> loot_;
    std::vector<Ref<GameObject>> givenUp_;  // loot it could not reach
    float lootAt_ = -100.0f;      // when it last looked around for items
    float lootSpent_ = 0.0f;      // seconds it has walked to lootTarget_
    float lootCheckedAt_ = 0.0f;
    Ref<GameObject> lootTarget_;
    bool armed_ = false;                    // it took a gun this match (and has rounds for it)
    std::vector<Ref<GameObject>> lootGuns_; // guns lying near it at the last look around

    Vector3 lastPos_;
    float lastMovedAt_ = 0.0f;
    float unstickUntil_ = -1.0f;
    float unstickYaw_ = 0.0f;
    float healedAt_ = -100.0f;
    Ref<Slider> healthBar_;   // the HUD's health bar
    float lastHealth_ = -1.0f;
    float lastFightAt_ = -1.0f;
    float hurtAt_ = -100.0f;                // when the health bar last dropped
    bool toZone_ = false;                   // walking to the next circle until well inside it
    Vector3 enemySeen_;                     // where the target was at the last frame
    Vector3 enemyVelocity_;                 // how it moved on screen, for the lead
    const Transform* enemyTracked_ = nullptr;
    float strafeUntil_ = 0.0f;
    float strafe_ = 1.0f;
    float healUntil_ = -1.0f;               // stands still while the kit works
    float statusAt_ = -100.0f;
    std::vector<Vector3> route_;            // turns of the way it walks, the next first
    Vector3 routeTo_;
    float routedAt_ = -100.0f;
    float searchedAt_ = -100.0f;            // when it last turned round to find who hurt it
    float searchUntil_ = -1.0f;
    float firedAt_ = -100.0f;               // when it last pulled the trigger
    bool wearsHelmet_ = false;              // it put on a helmet this match
    bool wearsBag_ = false;
    float restY_ = 0.0f;                    // height it has kept since restSince_
    float restSince_ = 0.0f;
    std::vector<Ref<GameObject>> roundTexts_;  // the gun slots' round counts
    /// A slot's count as last read, and what it said.
    struct ShownCount {
        bool valid = false, parsed = false;
        std::string text;
        int mag = 0, rest = 0;
    };
    mutable std::vector<ShownCount> roundsRead_;
    mutable int roundsFrame_ = -1;  // the frame of roundsShown_
    mutable int roundsShown_ = -1;
    Ref<GameObject> kitText_;               // the kit button's count
    uint32_t random_ = 0x2545F491u;
};
