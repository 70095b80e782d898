#include "autopilot/MatchPilot.h"

#include <algorithm>
#include <cmath>

#include "bots/AIController.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"

namespace {
constexpr float kDecideEvery = 0.25f;      // seconds between choices of what to do
constexpr float kEnemiesEvery = 0.5f;      // seconds between looks around for characters
constexpr float kLootEvery = 2.0f;         // seconds between looks around for items
constexpr float kLookUpEvery = 3.0f;       // seconds between searches for the player while it is missing
constexpr float kSightRange = 120.0f;       // metres within which it notices enemies
constexpr float kFireRange = 90.0f;        // metres within which it opens fire
constexpr float kFireCone = 5.0f;          // degrees off target within which it pulls the trigger
constexpr float kLootRange = 70.0f;        // metres within which items draw it
constexpr float kUnarmedLootRange = 300.0f;  // ... and without a gun
constexpr float kNearGun = 12.0f;          // metres within which it keeps an eye on a gun it may take
constexpr float kMeleeRange = 6.0f;        // metres within which it fights with bare hands
constexpr float kLootPatience = 40.0f;     // seconds it walks to one item before giving up on it
constexpr float kSafeShare = 0.35f;        // walks to the next zone when farther out than this share of its diameter
constexpr float kGroundProbe = 3.0f;       // metres below the feet within which it stands on the ground
constexpr float kEyeHeight = 1.5f;
constexpr float kTurnDegreesForFullAxis = 20.0f;
constexpr float kStuckAfter = 2.5f;        // seconds without moving half a metre while walking
constexpr float kUnstickFor = 1.5f;
constexpr float kJumpDelayMin = 1.0f;      // seconds after the jump prompt shows...
constexpr float kJumpDelaySpread = 10.0f;  // ... plus up to this many, drawn per match
constexpr float kOpenHeight = 180.0f;      // metres above the ground at which it opens the parachute
constexpr float kDropLootRange = 600.0f;   // metres within which it picks a landing spot by a gun
constexpr float kPickupEvery = 0.4f;       // seconds between taps on the pickup list
constexpr float kHuntAfter = 40.0f;        // seconds without a fight after which it goes hunting
constexpr float kHealBelow = 75.0f;        // health under which it uses an aid kit
constexpr float kHealEvery = 3.0f;         // seconds between presses of the aid-kit control out of a fight

float YawOf(const Vector3& d) { return Mathf::Atan2(d.x, d.z) * Mathf::Rad2Deg; }

float Flat(const Vector3& a, const Vector3& b) { return Vector2::Distance(Vector2(a.x, a.z), Vector2(b.x, b.z)); }

// In team deathmatch the player's team mates wear a blue outline, drawn even through walls.
bool TeamMate(const GameObject* go) {
    const auto* bot = go->GetComponent<AIController>();
    return bot && bot->outlined && bot->outlineColor == Color::blue();
}

bool PartOfCharacter(Transform* t) {
    for (; t; t = t->parent())
        if (t->gameObject()->CompareTag("Player") || t->gameObject()->CompareTag("Enemy")) return true;
    return false;
}

bool CarriedBySomeone(Transform* t) {
    for (Transform* p = t->parent(); p; p = p->parent())
        if (p->gameObject()->CompareTag("Player") || p->gameObject()->CompareTag("Enemy")) return true;
    return false;
}

// An object of that name in the loaded scenes, shown or not.
GameObject* FindEvenHidden(std::string_view name) {
    for (const Scene* s : Engine::Current().loadedScenes())
        for (const auto& go : s->objects())
            if (go->name() == name) return go.get();
    return nullptr;
}

bool Contains(const std::vector<Ref<GameObject>>& list, const GameObject* go) {
    for (const auto& r : list)
        if (r.get() == go) return true;
    return false;
}
}  // namespace

uint32_t MatchPilot::NextRandom() {
    random_ ^= random_ << 13;
    random_ ^= random_ >> 17;
    random_ ^= random_ << 5;
    return random_;
}

void MatchPilot::LookUp() {
    const float now = Time::time();
    const Scene* scene = Engine::Current().loadedScenes().empty() ? nullptr : Engine::Current().loadedScenes().front();
    if (scene == scene_ && player_ && now - lookedUpAt_ < kLookUpEvery) return;
    if (scene == scene_ && player_ && camera_) return;
    if (scene == scene_ && now - lookedUpAt_ < kLookUpEvery) return;
    if (scene != scene_) {
        if (healthBar_ || damageTaken_ > 0.0f)
            Debug::Log("autopilot: took ", static_cast<int>(damageTaken_ + 0.5f), " damage in the match");
        damageTaken_ = 0.0f;
        lastHealth_ = -1.0f;
        input_.Clear();
        givenUp_.clear();
        lootGuns_.clear();
        armed_ = false;
        loot_.clear();
        enemies_.clear();
        goal_ = Goal::None;
        lastFightAt_ = -1.0f;
    }
    scene_ = scene;
    lookedUpAt_ = now;
    player_ = GameObject::FindWithTag("Player");
    GameObject* cam = GameObject::FindWithTag("MainCamera");
    camera_ = cam ? cam->transform() : nullptr;
    GameObject* red = GameObject::Find("RedCircle");
    GameObject* safe = GameObject::Find("ZoneCircle");
    redCircle_ = red ? red->GetComponent<RectTransform>() : nullptr;
    pickLists_.clear();
    for (const Scene* sc : Engine::Current().loadedScenes())
        for (const auto& go : sc->objects())
            if (go->name() == "PickViewRoot") pickLists_.emplace_back(go.get());
    GameObject* bar = FindEvenHidden("HealthBar");
    healthBar_ = bar ? bar->GetComponent<Slider>() : nullptr;
    jumpPrompt_ = FindEvenHidden("JumpButton");
    openPrompt_ = FindEvenHidden("OpenButton");
    jumpAt_ = -1.0f;
    safeCircle_ = safe ? safe->GetComponent<RectTransform>() : nullptr;
}

Transform* MatchPilot::VisibleEnemy(const Vector3& eye, float& distance) {
    const float now = Time::time();
    if (now - enemiesAt_ >= kEnemiesEvery) {
        enemiesAt_ = now;
        enemies_.clear();
        for (GameObject* go : GameObject::FindGameObjectsWithTag("Enemy"))
            if (go->GetComponent<Animator>()) enemies_.emplace_back(go);
    }
    Transform* best = nullptr;
    distance = kSightRange;
    for (const auto& ref : enemies_) {
        GameObject* go = ref.get();
        if (!go || !go->activeInHierarchy()) continue;
        auto* capsule = go->GetComponent<CapsuleCollider>();
        if (capsule && !capsule->enabled()) continue;  // down and out
        if (TeamMate(go)) continue;
        const Vector3 chest = go->transform()->position() + Vector3(0, 1.2f, 0);
        const float d = Vector3::Distance(eye, chest);
        if (d >= distance) continue;
        // Hidden behind the ground, a wall or a house: what the ray meets first is not a character.
        RaycastHit hit;
        if (Physics::Raycast(eye, chest - eye, hit, d, Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore)) {
            Transform* h = hit.collider ? hit.collider->transform() : hit.transform;
            if (h && !PartOfCharacter(h)) continue;
        }
        best = go->transform();
        distance = d;
    }
    return best;
}

bool MatchPilot::NearestLoot(const Vector3& me, Vector3& at, float range) {
    const float now = Time::time();
    if (now - lootAt_ >= kLootEvery) {
        lootAt_ = now;
        loot_.clear();
        // A gun it went for that now sits in its own hands (no longer lying about) arms it.
        for (const auto& ref : lootGuns_) {
            GameObject* go = ref.get();
            if (!go || go->CompareTag("Weapon")) continue;
            for (Transform* p = go->transform()->parent(); p && !armed_; p = p->parent())
                if (p->gameObject() == player_.get()) {
                    armed_ = true;
                    Debug::Log("autopilot: armed with ", go->name());
                }
        }
        lootGuns_.clear();
        for (const char* tag : {"Weapon", "Helmet", "Bagpack"})
            for (GameObject* go : GameObject::FindGameObjectsWithTag(tag)) {
                Transform* t = go->transform();
                if (Flat(t->position(), me) >= range || CarriedBySomeone(t)) continue;
                loot_.emplace_back(go);
                if (go->CompareTag("Weapon") && Flat(t->position(), me) < kNearGun) lootGuns_.emplace_back(go);
            }
    }
    float best = range;
    GameObject* found = nullptr;
    for (const auto& ref : loot_) {
        GameObject* go = ref.get();
        if (!go || !go->activeInHierarchy() || Contains(givenUp_, go) || CarriedBySomeone(go->transform())) continue;
        const float d = Flat(go->transform()->position(), me);
        if (d < best) {
            best = d;
            found = go;
        }
    }
    if (!found) return false;
    if (found != lootTarget_.get()) {
        lootTarget_ = found;
        targetSince_ = now;
    }
    if (now - targetSince_ > kLootPatience) {
        givenUp_.emplace_back(found);
        lootTarget_ = nullptr;
        return false;
    }
    at = found->transform()->position();
    return true;
}

void MatchPilot::Look(const Vector3& from, const Vector3& target, bool pitch) {
    if (!camera_) return;
    const Vector3 fwd = camera_->forward();
    const float yawErr = Mathf::DeltaAngle(YawOf(fwd), YawOf(target - from));
    input_.SetAxis("Mouse X", Mathf::Clamp(yawErr / kTurnDegreesForFullAxis, -1.0f, 1.0f), 1);
    if (!pitch) return;
    const Vector3 d = target - from;
    const float want = Mathf::Atan2(d.y, Vector2(d.x, d.z).magnitude()) * Mathf::Rad2Deg;
    const float have = std::asin(Mathf::Clamp(fwd.y, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    input_.SetAxis("Mouse Y", Mathf::Clamp((want - have) / kTurnDegreesForFullAxis, -1.0f, 1.0f), 1);
}

void MatchPilot::Decide(const Vector3& me) {
    const Vector3 eye = me + Vector3(0, kEyeHeight, 0);
    float d = 0.0f;
    Transform* e = VisibleEnemy(eye, d);
    if (e && !armed_ && d > kMeleeRange) e = nullptr;  // bare hands: find a gun first
    if (e) {
        goal_ = Goal::Fight;
        enemy_ = e;
        return;
    }
    enemy_ = nullptr;
    const float now = Time::time();
    if (goal_ == Goal::Fight) lastFightAt_ = now;
    if (lastFightAt_ < 0) lastFightAt_ = now;
    // Long without a fight it goes after the nearest one it hears (footsteps, shots).
    if (armed_ && now - lastFightAt_ > kHuntAfter) {
        float best = Mathf::Infinity;
        for (const auto& ref : enemies_) {
            GameObject* go = ref.get();
            if (!go || !go->activeInHierarchy()) continue;
            auto* capsule = go->GetComponent<CapsuleCollider>();
            if ((capsule && !capsule->enabled()) || TeamMate(go)) continue;
            const float dd = Flat(go->transform()->position(), me);
            if (dd < best) {
                best = dd;
                target_ = go->transform()->position();
            }
        }
        if (best < Mathf::Infinity) {
            goal_ = Goal::Hunt;
            return;
        }
    }
    if (safeCircle_) {
        const Vector2 c = safeCircle_->anchoredPosition;
        const float dia = safeCircle_->sizeDelta.x;
        if (Vector2::Distance(Vector2(me.x, me.z), c) > dia * kSafeShare) {
            goal_ = Goal::Zone;
            target_ = Vector3(c.x, me.y, c.y);
            return;
        }
    }
    Vector3 at;
    if (NearestLoot(me, at, armed_ ? kLootRange : kUnarmedLootRange)) {
        goal_ = Goal::Loot;
        target_ = at;
        return;
    }
    if (goal_ != Goal::Roam || Flat(me, target_) < 3.0f) {
        goal_ = Goal::Roam;
        const Vector2 c = safeCircle_ ? safeCircle_->anchoredPosition : Vector2(me.x, me.z);
        const float r = (safeCircle_ ? safeCircle_->sizeDelta.x * kSafeShare : 40.0f);
        const float a = (NextRandom() % 3600) * 0.1f * Mathf::Deg2Rad;
        const float k = (NextRandom() % 1000) * 0.001f;
        target_ = Vector3(c.x + std::cos(a) * r * k, me.y, c.y + std::sin(a) * r * k);
    }
}

bool MatchPilot::TapPickup() {
    for (const auto& ref : pickLists_) {
        GameObject* list = ref.get();
        if (!list || !list->activeInHierarchy()) continue;
        for (Transform* child : list->transform()->children()) {
            Button* b = child->gameObject()->activeInHierarchy() ? child->gameObject()->GetComponentInChildren<Button>() : nullptr;
            if (!b || !b->IsInteractable()) continue;
            auto* rt = b->GetComponent<RectTransform>();
            if (!rt) continue;
            const Vector2 point = rt->screenRect().center();
            GameObject* hit = EventSystem::RaycastAt(point);
            if (!hit || !(hit == b->gameObject() || hit->transform()->IsChildOf(b->transform()))) continue;
            Debug::Log("autopilot: takes an item");
            EventSystem::Tap(point);
            return true;
        }
    }
    return false;
}

void MatchPilot::Update() {
    LookUp();
    GameObject* player = player_.get();
    if (!player || !player->activeInHierarchy() || !camera_) {
        input_.Clear();
        return;
    }
    const float now = Time::time();
    const Vector3 me = player->transform()->position();
    // The health bar: what it lost is damage taken; healing only raises it.
    const float health = healthBar_ ? healthBar_->value() : -1.0f;
    if (health >= 0.0f && lastHealth_ >= 0.0f && health < lastHealth_) damageTaken_ += lastHealth_ - health;
    lastHealth_ = health;
    const bool grounded = Physics::Raycast(me + Vector3(0, 0.5f, 0), Vector3(0, -1, 0), kGroundProbe + 0.5f);
    if (!grounded) {
        // In the aircraft it jumps a little while after the jump prompt shows; in the air it opens
        // the parachute as soon as the prompt offers it.
        GameObject* jump = jumpPrompt_.get();
        GameObject* open = openPrompt_.get();
        if (jump && jump->activeSelf()) {
            if (jumpAt_ < 0) jumpAt_ = now + kJumpDelayMin + (NextRandom() % 1000) * 0.001f * kJumpDelaySpread;
            if (now >= jumpAt_) {
                Debug::Log("autopilot: jumps");
                input_.Tap("Jump");
                jumpAt_ = 1e9f;
            }
        }
        RaycastHit below;
        const bool low = Physics::Raycast(me, Vector3(0, -1, 0), below, kOpenHeight);
        if (open && open->activeSelf() && low && now - openedAt_ > 1.0f) {
            openedAt_ = now;
            Debug::Log("autopilot: opens the parachute");
            input_.Tap("Jump");
        }
        // Out of the aircraft it glides towards the nearest gun it can make out.
        Vector3 at;
        const bool out = jumpAt_ > 1e8f;
        if (out && NearestLoot(me, at, kDropLootRange) && Flat(me, at) > 5.0f) {
            Look(me, Vector3(at.x, me.y, at.z), false);
            input_.SetAxis("Vertical", 1.0f);
        } else {
            input_.SetAxis("Vertical", 0.0f);
        }
        input_.Release("Fire1");
        input_.Release("Aim");
        lastMovedAt_ = now;
        lastPos_ = me;
        return;
    }
    if (now - decidedAt_ >= kDecideEvery) {
        decidedAt_ = now;
        const Goal was = goal_;
        Decide(me);
        if (goal_ != was) {
            static const char* const kNames[] = {"waits", "fights", "heads for the zone", "goes for an item", "roams", "hunts"};
            Debug::Log("autopilot: ", kNames[static_cast<int>(goal_)], goal_ == Goal::Fight && enemy_ ? " " + enemy_->gameObject()->name() : std::string(),
                       " at ", static_cast<int>(me.x), ", ", static_cast<int>(me.z));
        }
    }

    if (goal_ == Goal::Fight && enemy_) {
        const Vector3 eye = me + Vector3(0, kEyeHeight, 0);
        const Vector3 chest = enemy_->position() + Vector3(0, 1.2f, 0);
        Look(camera_->position(), chest, true);
        input_.Hold("Aim");
        const float yawErr = std::fabs(Mathf::DeltaAngle(YawOf(camera_->forward()), YawOf(chest - eye)));
        const float dist = Vector3::Distance(eye, chest);
        const bool fire = yawErr < kFireCone && dist < kFireRange;
        if (fire && !input_.IsHolding("Fire1")) Debug::Log("autopilot: fires at ", enemy_->gameObject()->name(), armed_ ? "" : " (bare hands)");
        if (fire) input_.Hold("Fire1");
        else input_.Release("Fire1");
        input_.Release("Sprint");
        // Closes in on far targets, strafes on near ones.
        input_.SetAxis("Vertical", dist > 25.0f ? 1.0f : 0.0f);
        input_.SetAxis("Horizontal", (static_cast<int>(now / 1.5f) % 2) ? 0.6f : -0.6f);
        lastMovedAt_ = now;
        lastPos_ = me;
        return;
    }
    input_.Release("Fire1");
    input_.Release("Aim");
    input_.SetAxis("Horizontal", 0.0f);

    if (now - pickedAt_ >= kPickupEvery && TapPickup()) pickedAt_ = now;
    if (now - healedAt_ >= kHealEvery && (health < 0.0f || health < kHealBelow)) {
        healedAt_ = now;
        input_.Tap("Aidkit");
    }

    // Walking: gets round what holds it up by jumping and stepping aside for a moment.
    if (Vector3::Distance(me, lastPos_) > 0.5f) {
        lastPos_ = me;
        lastMovedAt_ = now;
    } else if (now - lastMovedAt_ > kStuckAfter && now > unstickUntil_) {
        unstickUntil_ = now + kUnstickFor;
        unstickYaw_ = (NextRandom() % 2 ? 1.0f : -1.0f) * (60.0f + NextRandom() % 60);
        lastMovedAt_ = now;
        input_.Tap("Jump");
    }
    Vector3 aim = target_;
    if (now < unstickUntil_) {
        const float yaw = YawOf(target_ - me) + unstickYaw_;
        aim = me + Vector3(std::sin(yaw * Mathf::Deg2Rad), 0, std::cos(yaw * Mathf::Deg2Rad)) * 10.0f;
    }
    const float far = Flat(me, aim);
    Look(me, Vector3(aim.x, me.y, aim.z), false);
    input_.SetAxis("Mouse Y", 0.0f, 1);
    input_.SetAxis("Vertical", far > 0.8f ? 1.0f : 0.0f);
    if (goal_ == Goal::Zone || goal_ == Goal::Hunt || far > 15.0f) input_.Hold("Sprint");
    else input_.Release("Sprint");
}
