#include "autopilot/MatchPilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "bots/AIController.h"
#include "combat/InteractiveWeapon.h"
#include "loot/PickableItem.h"
#include "platform/anim/Animator.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace {
constexpr float kDecideEvery = 0.25f;      // seconds between choices of what to do
constexpr float kEnemiesEvery = 0.5f;      // seconds between looks around for characters
constexpr float kLootEvery = 2.0f;         // seconds between looks around for items
constexpr float kLookUpEvery = 3.0f;       // seconds between searches for the player while it is missing
constexpr float kSightRange = 120.0f;       // metres within which it notices enemies
constexpr float kEngageRange = 55.0f;      // metres within which it takes on an enemy that leaves it be
constexpr float kWeakEngageRange = 25.0f;  // ... when its health is low and it has no kit
constexpr float kWeakHealth = 35.0f;
constexpr float kHurtMemory = 2.0f;        // seconds a drop of health makes it fight back at any range
constexpr float kFireRange = 90.0f;        // metres within which it opens fire
constexpr float kBodyHalfWidth = 0.25f;    // metres off the middle of a body that still hit it
constexpr float kBulletSpeed = 110.0f;     // metres per second a bullet flies, as tracers show it
constexpr float kLeadLimit = 6.0f;         // metres at most it aims ahead of a moving target
constexpr float kChestHeight = 1.15f;
constexpr float kCloseIn = 30.0f;          // metres beyond which it walks towards its target
constexpr float kBackOff = 7.0f;           // ... and within which it steps back
constexpr float kStrafeMin = 0.4f;         // seconds between changes of strafing side...
constexpr float kStrafeSpread = 0.8f;      // ... plus up to this many
constexpr float kLootRange = 70.0f;        // metres within which items draw it
constexpr float kUnarmedLootRange = 300.0f;  // ... and without a gun
constexpr float kNearGun = 12.0f;          // metres within which it keeps an eye on a gun it may take
constexpr float kMeleeRange = 6.0f;        // metres within which it fights with bare hands
constexpr float kLootPatience = 20.0f;     // seconds it walks to one item (in all) before giving up on it
constexpr float kOtherFloorNear = 4.0f;    // metres (flat) within which an item...
constexpr float kOtherFloorHeight = 2.2f;  // ... this far above or below lies on another floor
constexpr int kKitsWanted = 3;             // aid kits it collects before it passes them by
constexpr int kRoundsWanted = 90;          // rounds it collects before it passes ammunition by
constexpr float kZoneLeave = 0.55f;        // walks to the next circle when farther out than this share of its radius
constexpr float kZoneArrive = 0.35f;       // ... until within this share
constexpr float kWallMargin = 5.0f;        // metres inside the red wall it keeps to
constexpr float kLootInZone = 0.8f;        // items farther out than this share of the next circle's radius are left
constexpr float kRoamShare = 0.3f;         // roams within this share of the next circle's radius
constexpr float kGroundProbe = 3.0f;       // metres below the feet within which it stands on the ground
constexpr float kEyeHeight = 1.5f;
constexpr float kFootProbeLift = 0.8f;     // the ground probe starts this far above the feet...
constexpr float kFootProbeRadius = 0.3f;   // ... as a ball this wide
constexpr float kRestTolerance = 0.05f;    // metres up or down that still count as standing...
constexpr float kRestFor = 1.5f;           // ... for this long
constexpr float kTurnDegreesForFullAxis = 20.0f;
constexpr float kStuckAfter = 2.5f;        // seconds without moving half a metre while walking
constexpr float kUnstickFor = 1.5f;
constexpr float kJumpDelayMin = 1.0f;      // seconds after the jump prompt shows...
constexpr float kJumpDelaySpread = 10.0f;  // ... plus up to this many, drawn per match
constexpr float kOpenHeight = 180.0f;      // metres above the ground at which it opens the parachute
constexpr float kDropLootRange = 600.0f;   // metres within which it picks a landing spot by a gun
constexpr float kPressEvery = 0.25f;       // seconds between trigger presses with a gun that is not automatic
constexpr int kPressFrames = 2;            // frames each press lasts
constexpr float kFireLogGap = 1.0f;        // seconds without a shot before "fires at" is logged again
constexpr float kAtFeet = 3.0f;            // metres within which lying items show in the pickup list
constexpr float kPickupEvery = 0.4f;       // seconds between taps on the pickup list
constexpr float kHealBelow = 55.0f;        // health under which it uses an aid kit (the kit works at 80 or less)
constexpr float kHealCalm = 3.0f;          // seconds without an enemy in sight before it heals
constexpr float kHealStand = 3.5f;         // seconds it stands still while the kit works
constexpr float kHealEvery = 4.0f;         // seconds between presses of the aid-kit control
constexpr float kStatusEvery = 5.0f;       // seconds between debug lines of where it is and how it fares
constexpr float kViewHalfAngle = 65.0f;    // degrees either side of the view within which it sees characters
constexpr float kHearRange = 12.0f;        // metres within which it hears one behind it
constexpr float kArmedLootRange = 40.0f;   // metres within which items draw it once it is set up to fight
constexpr float kSearchFor = 1.2f;         // seconds it turns round to find who hurts it...
constexpr float kSearchAgainAfter = 4.0f;  // ... at most this often
constexpr float kSearchAxis = 1.0f;        // look axis while it turns round
constexpr int kRoundsToSettle = 60;        // rounds with which it counts as set up to fight
constexpr float kRouteEvery = 1.5f;        // seconds between plans of the way to where it walks
constexpr float kRouteMoved = 5.0f;        // metres the destination moves before it plans again at once
constexpr float kCornerReached = 1.5f;     // metres from a turn of the way at which it heads for the next
constexpr float kRouteSample = 8.0f;       // metres from the mesh within which it finds its way

float YawOf(const Vector3& d) { return Mathf::Atan2(d.x, d.z) * Mathf::Rad2Deg; }

float Flat(const Vector3& a, const Vector3& b) { return Vector2::Distance(Vector2(a.x, a.z), Vector2(b.x, b.z)); }

// In team deathmatch the player's team mates wear a blue outline, drawn even through walls.
bool TeamMate(const AIController* bot) { return bot && bot->outlined && bot->outlineColor == Color::blue(); }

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

// A grenade lies about like a gun, but it is no gun to fight with.
bool IsGrenade(const GameObject* go) { return go->name().find("Grenade") != std::string::npos; }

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
        lastHealth_ = -1.0f;
        input_.Clear();
        givenUp_.clear();
        lootGuns_.clear();
        armed_ = false;
        loot_.clear();
        enemies_.clear();
        goal_ = Goal::None;
        lastFightAt_ = -1.0f;
        hurtAt_ = -100.0f;
        toZone_ = false;
        enemyTracked_ = nullptr;
        healUntil_ = -1.0f;
        searchUntil_ = -1.0f;
        wearsHelmet_ = wearsBag_ = false;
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
    roundTexts_.clear();
    roundsRead_.clear();
    roundsFrame_ = -1;
    kitText_ = nullptr;
    for (const Scene* sc : Engine::Current().loadedScenes())
        for (const auto& go : sc->objects()) {
            if (go->name() == "PickViewRoot") pickLists_.emplace_back(go.get());
            if (go->name() == "BulletCount") roundTexts_.emplace_back(go.get());
            if (go->name() == "HealthText" && go->transform()->parent() &&
                go->transform()->parent()->gameObject()->name() == "Aidkit")
                kitText_ = go.get();
        }
    GameObject* bar = FindEvenHidden("HealthBar");
    healthBar_ = bar ? bar->GetComponent<Slider>() : nullptr;
    jumpPrompt_ = FindEvenHidden("JumpButton");
    openPrompt_ = FindEvenHidden("OpenButton");
    jumpAt_ = -1.0f;
    safeCircle_ = safe ? safe->GetComponent<RectTransform>() : nullptr;
}

int MatchPilot::RoundsShown() const {
    // The HUD changes between frames only: one reading a frame serves every question of that frame.
    const int frame = Time::frameCount();
    if (roundsFrame_ == frame && roundsRead_.size() == roundTexts_.size()) return roundsShown_;
    roundsRead_.resize(roundTexts_.size());
    // A slot's count reads "12 / 90": the magazine and the rest.
    int total = -1;
    for (size_t i = 0; i < roundTexts_.size(); ++i) {
        const GameObject* go = roundTexts_[i].get();
        const Text* t = go && go->activeInHierarchy() ? go->GetComponent<Text>() : nullptr;
        if (!t || t->text().empty()) continue;
        // A count that reads as before is not parsed again.
        ShownCount& read = roundsRead_[i];
        if (!read.valid || read.text != t->text()) {
            read.valid = true;
            read.text = t->text();
            read.mag = read.rest = 0;
            read.parsed = std::sscanf(read.text.c_str(), "%d / %d", &read.mag, &read.rest) >= 1;
        }
        if (!read.parsed) continue;
        total = std::max(total, 0) + std::max(read.mag, 0) + std::max(read.rest, 0);
    }
    roundsFrame_ = frame;
    roundsShown_ = total;
    return total;
}

int MatchPilot::KitsShown() const {
    const GameObject* go = kitText_.get();
    const Text* t = go ? go->GetComponent<Text>() : nullptr;
    if (!t) return 0;
    // "×2": the count after the sign.
    const std::string& s = t->text();
    size_t i = 0;
    while (i < s.size() && !(s[i] >= '0' && s[i] <= '9')) ++i;
    return i < s.size() ? std::atoi(s.c_str() + i) : 0;
}

Transform* MatchPilot::VisibleEnemy(const Vector3& eye, float& distance) {
    const float now = Time::time();
    if (now - enemiesAt_ >= kEnemiesEvery) {
        enemiesAt_ = now;
        enemies_.clear();
        // The characters tagged "Enemy": objects with an animator (far fewer than the body parts
        // that carry the tag too), in the scenes' object order.
        const GameObject* last = nullptr;
        for (Animator* animator : Object::FindObjectsOfType<Animator>()) {
            GameObject* go = animator->gameObject();
            if (go == last || !go->CompareTag("Enemy")) continue;
            last = go;
            enemies_.push_back({go, go->GetComponent<CapsuleCollider>(), go->GetComponent<AIController>()});
        }
    }
    Transform* best = nullptr;
    distance = kSightRange;
    for (const Character& c : enemies_) {
        GameObject* go = c.object.get();
        if (!go || !go->activeInHierarchy()) continue;
        if (const CapsuleCollider* capsule = c.capsule.get(); capsule && !capsule->enabled()) continue;  // down and out
        if (TeamMate(c.bot.get())) continue;
        const Vector3 chest = go->transform()->position() + Vector3(0, 1.2f, 0);
        const float d = Vector3::Distance(eye, chest);
        if (d >= distance) continue;
        // On the screen, or near enough to be heard.
        if (d > kHearRange && camera_) {
            const Vector3 f = camera_->forward();
            if (std::fabs(Mathf::DeltaAngle(YawOf(f), YawOf(chest - eye))) > kViewHalfAngle) continue;
        }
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

bool MatchPilot::NearestLoot(const Vector3& me, Vector3& at, float range, bool walking) {
    const float now = Time::time();
    if (now - lootAt_ >= kLootEvery) {
        lootAt_ = now;
        loot_.clear();
        // A gun it went for that now sits in its own hands (no longer lying about) arms it.
        for (const auto& ref : lootGuns_) {
            GameObject* go = ref.get();
            if (!go || go->CompareTag("Weapon") || IsGrenade(go)) continue;
            for (Transform* p = go->transform()->parent(); p && !armed_; p = p->parent())
                if (p->gameObject() == player_.get()) {
                    armed_ = true;
                    Debug::Log("autopilot: armed with ", go->name());
                }
        }
        lootGuns_.clear();
        const int rounds = RoundsShown();
        const int kits = KitsShown();
        const bool wantGun = !armed_ || (rounds >= 0 && rounds < kRoundsWanted / 4);
        const bool wantRounds = armed_ && rounds >= 0 && rounds < kRoundsWanted;
        const bool wantKits = kits < kKitsWanted;
        auto lying = [&](GameObject* go) {
            Transform* t = go->transform();
            return Flat(t->position(), me) < range && !CarriedBySomeone(t);
        };
        if (wantGun)
            for (GameObject* go : GameObject::FindGameObjectsWithTag("Weapon"))
                if (lying(go) && !IsGrenade(go)) {
                    loot_.emplace_back(go);
                    if (Flat(go->transform()->position(), me) < kNearGun) lootGuns_.emplace_back(go);
                }
        for (PickableItem* item : Object::FindObjectsOfType<PickableItem>()) {
            if (!item->enabled()) continue;  // already in a bag
            using T = PickableItem::ItemType;
            // One helmet and one bag are enough: it sees itself wearing them.
            const bool wanted = (item->itemT == T::Helmet && !wearsHelmet_) || (item->itemT == T::Bag && !wearsBag_) ||
                                (item->itemT == T::Aidkit && wantKits) || (item->itemT == T::Ammo && wantRounds);
            if (wanted && lying(item->gameObject())) loot_.emplace_back(item->gameObject());
        }
    }
    // Once armed, what lies outside the next safe circle is not worth the walk.
    Vector2 c;
    float keep = Mathf::Infinity;
    if (safeCircle_ && armed_) {
        c = safeCircle_->anchoredPosition;
        keep = safeCircle_->sizeDelta.x * 0.5f * kLootInZone;
    }
    float best = range;
    GameObject* found = nullptr;
    for (const auto& ref : loot_) {
        GameObject* go = ref.get();
        if (!go) continue;
        // The distances first: an item no nearer than the best so far is passed by whatever the
        // other checks say, and they cost more (the list given up on, the parents above it).
        const Vector3 p = go->transform()->position();
        if (Vector2::Distance(Vector2(p.x, p.z), c) > keep) continue;
        const float d = Flat(p, me);
        if (!(d < best)) continue;
        if (!go->activeInHierarchy() || Contains(givenUp_, go) || CarriedBySomeone(go->transform())) continue;
        best = d;
        found = go;
    }
    if (!found) return false;
    // Each item gets so much walking in all; one on another floor right above or below is not
    // reached by walking at it.
    // (Gliding there in the air counts for nothing.)
    if (found != lootTarget_.get() || !walking) lootSpent_ = 0.0f;
    else lootSpent_ += Mathf::Max(now - lootCheckedAt_, 0.0f);
    lootTarget_ = found;
    lootCheckedAt_ = now;
    const Vector3 p = found->transform()->position();
    const bool otherFloor = walking && Flat(p, me) < kOtherFloorNear && Mathf::Abs(p.y - me.y) > kOtherFloorHeight;
    if (lootSpent_ > kLootPatience || otherFloor) {
        givenUp_.emplace_back(found);
        lootTarget_ = nullptr;
        return false;
    }
    at = p;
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

bool MatchPilot::HoldsAutomatic() const {
    // The gun in its hands: the one weapon under it that is shown.
    const GameObject* player = player_.get();
    if (!player) return false;
    for (const InteractiveWeapon* w : player->GetComponentsInChildren<InteractiveWeapon>())
        if (w->gameObject()->activeInHierarchy()) return w->mode == InteractiveWeapon::WeaponMode::AUTO;
    return false;
}

bool MatchPilot::CrosshairOn(const Transform* enemy) const {
    if (!camera_ || !enemy) return false;
    RaycastHit hit;
    if (!Physics::Raycast(camera_->position(), camera_->forward(), hit, kSightRange, Physics::DefaultRaycastLayers,
                          QueryTriggerInteraction::Ignore))
        return false;
    const Transform* h = hit.collider ? hit.collider->transform() : hit.transform;
    for (; h; h = h->parent())
        if (h == enemy) return true;
    return false;
}

void MatchPilot::Decide(const Vector3& me) {
    const Vector3 eye = me + Vector3(0, kEyeHeight, 0);
    const float now = Time::time();
    const float health = healthBar_ ? healthBar_->value() : 100.0f;
    const int kits = KitsShown();
    float d = 0.0f;
    Transform* e = VisibleEnemy(eye, d);
    if (e && !armed_ && d > kMeleeRange) e = nullptr;  // bare hands: find a gun first
    // Far ones that leave it be are not worth the risk; one that hurts it is answered at any range.
    const bool hurt = now - hurtAt_ < kHurtMemory;
    const float engage = health < kWeakHealth && kits == 0 ? kWeakEngageRange : kEngageRange;
    if (e && d > engage && !hurt && goal_ != Goal::Fight) e = nullptr;
    if (e) {
        goal_ = Goal::Fight;
        enemy_ = e;
        lastFightAt_ = now;
        return;
    }
    enemy_ = nullptr;
    if (goal_ == Goal::Fight) lastFightAt_ = now;
    // Hit by someone off the screen: it turns round to find them.
    if (hurt && now - searchedAt_ > kSearchAgainAfter) {
        searchedAt_ = now;
        searchUntil_ = now + kSearchFor;
    }
    if (now < searchUntil_) {
        goal_ = Goal::Search;
        return;
    }
    if (lastFightAt_ < 0) lastFightAt_ = now - kHealCalm;
    // Between fights it patches itself up, standing still while the kit works.
    if (now < healUntil_) {
        goal_ = Goal::Heal;
        return;
    }
    if (health <= kHealBelow && kits > 0 && now - lastFightAt_ >= kHealCalm && now - healedAt_ >= kHealEvery) {
        healedAt_ = now;
        healUntil_ = now + kHealStand;
        input_.Tap("Aidkit");
        goal_ = Goal::Heal;
        return;
    }
    if (safeCircle_) {
        const Vector2 c = safeCircle_->anchoredPosition;
        const float r = safeCircle_->sizeDelta.x * 0.5f;
        const float off = Vector2::Distance(Vector2(me.x, me.z), c);
        bool outsideWall = false;
        if (redCircle_)
            outsideWall = Vector2::Distance(Vector2(me.x, me.z), redCircle_->anchoredPosition) >
                          redCircle_->sizeDelta.x * 0.5f - kWallMargin;
        if (off > r * kZoneLeave || outsideWall) toZone_ = true;
        else if (off < r * kZoneArrive) toZone_ = false;
        // Unarmed, a gun close by comes first while the wall is still far; otherwise the circle does.
        Vector3 gun;
        const bool gunFirst = !armed_ && !outsideWall && NearestLoot(me, gun, kLootRange);
        if (toZone_ && !gunFirst) {
            goal_ = Goal::Zone;
            target_ = Vector3(c.x, me.y, c.y);
            return;
        }
    }
    Vector3 at;
    const bool settled = armed_ && RoundsShown() >= kRoundsToSettle;
    if (NearestLoot(me, at, settled ? kArmedLootRange : (armed_ ? kLootRange : kUnarmedLootRange))) {
        goal_ = Goal::Loot;
        target_ = at;
        return;
    }
    if (goal_ != Goal::Roam || Flat(me, target_) < 3.0f) {
        goal_ = Goal::Roam;
        const Vector2 c = safeCircle_ ? safeCircle_->anchoredPosition : Vector2(me.x, me.z);
        const float r = (safeCircle_ ? safeCircle_->sizeDelta.x * 0.5f * kRoamShare : 40.0f);
        const float a = (NextRandom() % 3600) * 0.1f * Mathf::Deg2Rad;
        const float k = (NextRandom() % 1000) * 0.001f;
        target_ = Vector3(c.x + std::cos(a) * r * k, me.y, c.y + std::sin(a) * r * k);
    }
}

Vector3 MatchPilot::Waypoint(const Vector3& me, const Vector3& to, float now) {
    // The way round hills, water and houses, as a player who knows the island walks it.
    if (now - routedAt_ >= kRouteEvery || Flat(to, routeTo_) > kRouteMoved) {
        routedAt_ = now;
        routeTo_ = to;
        route_.clear();
        NavMeshHit from, dest;
        if (NavMesh::SamplePosition(me, from, kRouteSample, NavMesh::AllAreas)) {
            Vector3 end = to;
            if (NavMesh::SamplePosition(Vector3(to.x, me.y, to.z), dest, kRouteSample * 4.0f, NavMesh::AllAreas)) end = dest.position;
            NavMeshPath path;
            if (NavMesh::CalculatePath(from.position, end, NavMesh::AllAreas, path) && path.corners.size() >= 2)
                route_ = path.corners;
        }
    }
    while (route_.size() > 1 && Flat(me, route_.front()) < kCornerReached) route_.erase(route_.begin());
    if (route_.empty()) return to;
    // The last corner is as near the destination as the mesh goes: the rest is a straight walk.
    if (route_.size() == 1 && Flat(me, route_.front()) < kCornerReached) return to;
    return route_.front();
}

bool MatchPilot::TapPickup() {
    // It takes what it wants of what lies at its feet: the rows showing those items' pictures (a
    // bag fills up with what it does not need).
    const Vector3 me = player_ ? player_->transform()->position() : Vector3::zero();
    std::vector<std::pair<SpritePtr, GameObject*>> wanted;
    for (const auto& ref : loot_) {
        GameObject* go = ref.get();
        if (!go || !go->activeInHierarchy() || Vector3::Distance(go->transform()->position(), me) > kAtFeet) continue;
        if (const auto* item = go->GetComponent<PickableItem>(); item && item->icon) wanted.emplace_back(item->icon, go);
        else if (const auto* gun = go->GetComponent<InteractiveWeapon>(); gun && gun->icon) wanted.emplace_back(gun->icon, go);
    }
    if (wanted.empty()) return false;
    for (const auto& ref : pickLists_) {
        GameObject* list = ref.get();
        if (!list || !list->activeInHierarchy()) continue;
        for (Transform* child : list->transform()->children()) {
            Button* b = child->gameObject()->activeInHierarchy() ? child->gameObject()->GetComponentInChildren<Button>() : nullptr;
            if (!b || !b->IsInteractable()) continue;
            const auto* shown = b->GetComponent<Image>();
            GameObject* target = nullptr;
            for (const auto& [picture, go] : wanted)
                if (shown && shown->sprite == picture) target = go;
            if (!target) continue;
            auto* rt = b->GetComponent<RectTransform>();
            if (!rt) continue;
            const Vector2 point = rt->screenRect().center();
            GameObject* hit = EventSystem::RaycastAt(point);
            if (!hit || !(hit == b->gameObject() || hit->transform()->IsChildOf(b->transform()))) continue;
            Debug::Log("autopilot: takes an item (", target->name(), ")");
            if (const auto* item = target->GetComponent<PickableItem>()) {
                if (item->itemT == PickableItem::ItemType::Helmet) wearsHelmet_ = true;
                if (item->itemT == PickableItem::ItemType::Bag) wearsBag_ = true;
            }
            EventSystem::Tap(point);
            return true;
        }
    }
    return false;
}

void MatchPilot::Fight(const Vector3& me, float now) {
    const Vector3 eye = me + Vector3(0, kEyeHeight, 0);
    const Vector3 at = enemy_->position();
    // Its motion since the last frame, smoothed: a player leads a runner by eye.
    if (enemyTracked_ != enemy_.get()) {
        enemyTracked_ = enemy_.get();
        enemyVelocity_ = Vector3::zero();
    } else if (Time::deltaTime() > 0.0f) {
        const Vector3 v = (at - enemySeen_) / Time::deltaTime();
        if (v.magnitude() < 20.0f) enemyVelocity_ = Vector3::Lerp(enemyVelocity_, v, 0.2f);
    }
    enemySeen_ = at;
    const float dist = Vector3::Distance(eye, at + Vector3(0, kChestHeight, 0));
    Vector3 lead = Vector3(enemyVelocity_.x, 0.0f, enemyVelocity_.z) * (dist / kBulletSpeed);
    if (lead.magnitude() > kLeadLimit) lead = lead.normalized() * kLeadLimit;
    const Vector3 aimAt = at + Vector3(0, kChestHeight, 0) + lead;
    Look(camera_->position(), aimAt, true);
    input_.Hold("Aim");
    // Fires while the crosshair sits on the body, or close enough that the spread finds it.
    const Vector3 toAim = aimAt - camera_->position();
    const float offAngle = Vector3::Angle(camera_->forward(), toAim);
    const float allowed = Mathf::Atan2(kBodyHalfWidth, Mathf::Max(toAim.magnitude(), 1.0f)) * Mathf::Rad2Deg;
    const bool onTarget = offAngle < allowed || (lead.magnitude() < 0.3f && CrosshairOn(enemy_.get()));
    const bool fire = onTarget && dist < kFireRange;
    if (fire && !input_.IsHolding("Fire1") && now - firedAt_ > kFireLogGap)
        Debug::Log("autopilot: fires at ", enemy_->gameObject()->name(), armed_ ? "" : " (bare hands)");
    // An automatic gun fires while the trigger is held; any other wants a press per shot (or burst).
    if (fire && HoldsAutomatic()) {
        input_.Hold("Fire1");
        firedAt_ = now;
    } else if (fire) {
        if (input_.IsHolding("Fire1")) {
            input_.Release("Fire1");
        } else if (now - firedAt_ >= kPressEvery) {
            input_.Press("Fire1", kPressFrames);
            firedAt_ = now;
        }
    } else {
        input_.Release("Fire1");
    }
    input_.Release("Sprint");
    // Closes in on far targets, steps back from close ones, and keeps side-stepping at random so
    // that aimed shots fly past.
    input_.SetAxis("Vertical", dist > kCloseIn ? 1.0f : (dist < kBackOff ? -1.0f : 0.0f));
    if (now >= strafeUntil_) {
        strafeUntil_ = now + kStrafeMin + (NextRandom() % 1000) * 0.001f * kStrafeSpread;
        strafe_ = NextRandom() % 2 ? 1.0f : -1.0f;
    }
    input_.SetAxis("Horizontal", strafe_);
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
    // The health bar: a drop means it is being hit.
    const float health = healthBar_ ? healthBar_->value() : -1.0f;
    if (health >= 0.0f && lastHealth_ >= 0.0f && health < lastHealth_) hurtAt_ = now;
    lastHealth_ = health;
    // Out of rounds a gun is a club: it looks for another.
    if (armed_ && RoundsShown() == 0) {
        armed_ = false;
        Debug::Log("autopilot: out of rounds");
    }
    // On its feet: ground under the body (a ball as wide as it, so that a rock's edge or a branch
    // it stands on counts), or no longer sinking once out of the aircraft.
    if (std::fabs(me.y - restY_) > kRestTolerance) {
        restY_ = me.y;
        restSince_ = now;
    }
    // Standing at one height for a while out of the aircraft is enough: no need to look down.
    bool grounded = jumpAt_ > 1e8f && now - restSince_ > kRestFor;
    RaycastHit under;
    if (!grounded)
        grounded = Physics::SphereCast(me + Vector3(0, kFootProbeLift, 0), kFootProbeRadius, Vector3(0, -1, 0), under,
                                       kGroundProbe + kFootProbeLift);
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
        // It looks down for the ground only while the parachute prompt is there to press.
        RaycastHit below;
        if (open && open->activeSelf() && now - openedAt_ > 1.0f &&
            Physics::Raycast(me, Vector3(0, -1, 0), below, kOpenHeight)) {
            openedAt_ = now;
            Debug::Log("autopilot: opens the parachute");
            input_.Tap("Jump");
        }
        // Out of the aircraft it glides towards the nearest gun it can make out.
        Vector3 at;
        const bool out = jumpAt_ > 1e8f;
        if (out && NearestLoot(me, at, kDropLootRange, false) && Flat(me, at) > 5.0f) {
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
            static const char* const kNames[] = {"waits", "fights", "heads for the zone", "goes for an item", "roams", "heals", "looks round"};
            Debug::Log("autopilot: ", kNames[static_cast<int>(goal_)], goal_ == Goal::Fight && enemy_ ? " " + enemy_->gameObject()->name() : std::string(),
                       " at ", static_cast<int>(me.x), ", ", static_cast<int>(me.z), " health ", static_cast<int>(health));
        }
    }
    if (now - statusAt_ >= kStatusEvery) {
        statusAt_ = now;
        Debug::LogDebug("autopilot: at ", static_cast<int>(me.x), ", ", static_cast<int>(me.y), ", ", static_cast<int>(me.z),
                        " goal ", static_cast<int>(goal_), " to ", static_cast<int>(target_.x), ", ", static_cast<int>(target_.z),
                        " health ", static_cast<int>(health), " rounds ", RoundsShown(), " kits ", KitsShown(),
                        armed_ ? " armed" : " unarmed", " item ", lootTarget_ ? lootTarget_->name() : std::string("-"));
    }

    if (goal_ == Goal::Fight && enemy_) {
        Fight(me, now);
        lastMovedAt_ = now;
        lastPos_ = me;
        return;
    }
    enemyTracked_ = nullptr;
    input_.Release("Fire1");
    input_.Release("Aim");
    input_.SetAxis("Horizontal", 0.0f);

    if (goal_ == Goal::Search) {
        input_.SetAxis("Mouse X", kSearchAxis, 1);
        input_.SetAxis("Mouse Y", 0.0f, 1);
        input_.SetAxis("Vertical", 0.0f);
        input_.Release("Sprint");
        lastMovedAt_ = now;
        lastPos_ = me;
        return;
    }
    if (goal_ == Goal::Heal) {
        input_.SetAxis("Vertical", 0.0f);
        input_.SetAxis("Mouse X", 0.0f, 1);
        input_.Release("Sprint");
        lastMovedAt_ = now;
        lastPos_ = me;
        return;
    }
    if (now - pickedAt_ >= kPickupEvery && TapPickup()) pickedAt_ = now;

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
    Vector3 aim = Waypoint(me, target_, now);
    if (now < unstickUntil_) {
        const float yaw = YawOf(target_ - me) + unstickYaw_;
        aim = me + Vector3(std::sin(yaw * Mathf::Deg2Rad), 0, std::cos(yaw * Mathf::Deg2Rad)) * 10.0f;
    }
    const float far = Flat(me, aim);
    Look(me, Vector3(aim.x, me.y, aim.z), false);
    input_.SetAxis("Mouse Y", 0.0f, 1);
    input_.SetAxis("Vertical", far > 0.8f ? 1.0f : 0.0f);
    if (goal_ == Goal::Zone || far > 15.0f) input_.Hold("Sprint");
    else input_.Release("Sprint");
}
