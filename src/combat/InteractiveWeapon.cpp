/*
 * Takes a firearm through lying, held and dropped states and turns its shots into pooled
 * projectiles. START binds it to the match objects and must finish before Update does any work.
 * While the weapon lies, Update settles it on the ground, shows a pickup button when the player is
 * near and puts it to sleep when he is far. TakeByPlayer and TakeWeapon hand it over; Drop returns
 * it to the world and starts its despawn timer. All of these wake it first, because a sleeping
 * weapon gets no Update in which to notice the change.
 */
#include "combat/InteractiveWeapon.h"

#include "combat/Bullet.h"
#include "combat/PlayerHealthManager.h"
#include "combat/PlayerReach.h"
#include "combat/ShootBehaviour.h"
#include "combat/WeaponData.h"
#include "match/GameController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/ObjectPool.h"
#include "platform/physics/Physics.h"
#include "platform/physics/SphereCollider.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"

namespace {
constexpr int kIgnoreRaycastLayer = 2;
// The ground ray leaves out layers 2 (Ignore Raycast), 8 (Player), 10 (Enemy) and 11 (Vehicle).
constexpr int kGroundMask = ~((1 << 2) | (1 << 8) | (1 << 10) | (1 << 11));
constexpr float kGroundRayLift = 1.0f;
constexpr float kGroundRayLength = 10.0f;
constexpr float kFallStep = 0.05f;     // metres a weapon sinks per try without ground below
constexpr float kDropLift = 1.0f;
constexpr float kHandlingVolume = 0.5f;
constexpr float kDespawnTdm = 3.0f;    // seconds on the (half-rate) despawn timer
constexpr float kDespawnAny = 10.0f;
// Kept off the spare distance a lying weapon sleeps on, metres (float rounding at the button's edge).
constexpr float kRestMargin = 0.05f;

void PlayAt(const AudioClipPtr& clip, const Vector3& at, float volume) {
    if (clip) AudioSource::PlayClipAtPoint(clip, at, volume);
}
}  // namespace

void InteractiveWeapon::Start() { START(); }

void InteractiveWeapon::START() {
    WakeUpdate();
    GameObject* gcGo = GameObject::Find("GameController");
    GameController* gc = gcGo ? gcGo->GetComponent<GameController>() : nullptr;
    // Without a match controller the weapon is only a display model: forMenu stops Update and the
    // rest of the setup is skipped.
    if (!gc) {
        forMenu = true;
        return;
    }
    forMenu = false;
    GM = gc;
    gameObject()->SetName(label);
    // The ground ray's mask leaves this layer out, so the weapon's own colliders cannot stop the
    // ray.
    gameObject()->SetLayer(kIgnoreRaycastLayer);
    for (Transform* child : transform()->children()) child->gameObject()->SetLayer(kIgnoreRaycastLayer);

    if (PlayerHealthManager* p = gc->player.get()) {
        player = p->gameObject();
        playerInventory = p->GetComponent<ShootBehaviour>();
    }
    if (!GameObject::Find("ScreenHUD"))
        Debug::LogError("No ScreenHUD canvas found. Create ScreenHUD inside the GameController");
    if (type == WeaponType::NONE) {
        Debug::LogWarning("Set correct weapon slot ( 1 - small/ 2- big)");
        type = WeaponType::SHORT;
    }
    Transform* m = transform()->Find("muzzle");
    if (!m) Debug::LogError(label, " muzzle is not present. Create a game object named 'muzzle' as a child of this game object");
    muzzle = m;
    MuzzelFlash = m && m->childCount() > 0 ? m->GetChild(0)->gameObject() : nullptr;
    // The present counts become the capacity and the reserve limit used by EndReload and
    // ResetBullets, so both must hold their full values when START runs.
    fullMag = mag;
    maxBullets = totalBullets;
    SetScope(CurrentScope);
    ButtomSample = gc->ButtomSample;
    ItemView = nullptr;
    if (GameObject* root = gc->PickViewRoot.get()) {
        ScrollRect* view = root->GetComponentInChildren<ScrollRect>(true);
        ItemView = view && view->content ? view->content->gameObject() : root;
    }
    ground = false;
    checkGround();
    Started = true;
}

void InteractiveWeapon::checkGround() {
    if (ground) return;
    RaycastHit hit;
    const Vector3 at = transform()->position();
    // Starting 1 m above the weapon lets the ray find ground that the weapon has already sunk
    // into; it reaches 9 m below it. A hit at height 3 with collHeight 0.2 rests the weapon at
    // 3.2, upright, with its heading kept.
    if (Physics::Raycast(at + Vector3::up() * kGroundRayLift, Vector3::down(), hit, kGroundRayLength, kGroundMask,
                         QueryTriggerInteraction::Ignore)) {
        transform()->SetPositionAndRotation(hit.point + Vector3::up() * collHeight,
                                            Quaternion::Euler(0.0f, transform()->eulerAngles().y, 0.0f));
        ground = true;
    } else {
        transform()->SetPosition(at + Vector3::down() * kFallStep);
    }
}

void InteractiveWeapon::Update() {
    if (forMenu || !Started || Time::frameCount() % 2 != 0) return;
    // A weapon woken before the player has travelled far enough goes straight back to sleep with
    // the same mark.
    if (Resting()) {
        PlayerReach::SleepUntil(this, player->transform(), restUntil_);
        return;
    }
    if (ChangeSkin) {
        setSkin(SKIN_ID);
        ChangeSkin = false;
    }
    // A lying weapon that found no ground yet keeps sinking towards it.
    if (!ground && !Picked) checkGround();

    GameObject* p = player.get();
    // Without a player the distance is infinite, so no button is made and one already shown is
    // removed.
    const float d = p ? Vector3::Distance(transform()->position(), p->transform()->position()) : Mathf::Infinity;
    // The button and `pickable` are set once, on coming within reach; `show` keeps later steps
    // from adding a second button.
    if (d < showDist && !show && !Picked) {
        ShootBehaviour* handler = playerInventory.get();
        pickable = handler && handler->gameObject()->activeInHierarchy() && handler->enabled();
        GameObject* view = ItemView.get();
        if (GameObject* sample = ButtomSample.get(); sample && view) {
            GameObject* b = Object::Instantiate(sample, view->transform());
            if (b) {
                b->transform()->SetLocalScale(sample->transform()->localScale());
                b->SetActive(true);
                if (Button* first = b->GetComponentInChildren<Button>(true)) {
                    if (Image* pic = first->GetComponent<Image>(); pic && icon) pic->sprite = icon;
                    // The button lives under the pick view and not under the weapon, so the
                    // listener holds a Ref and checks it instead of keeping a bare `this`.
                    first->AddListener([self = Ref<InteractiveWeapon>(this)] {
                        if (InteractiveWeapon* w = self.get()) w->OnClick();
                    });
                }
                button = b;
            }
            if (!view->activeSelf()) view->SetActive(true);
        }
        show = true;
    } else if (d > showDist && show) {
        Delete();
        show = false;
        pickable = false;
    }
    // Only a weapon marked Used ages. One frame's delta is added on every second frame, so at a
    // steady rate the 3 s limit takes about 6 s of play and the 10 s limit about 20.
    if (Used) DeleteTime += Time::deltaTime();
    const bool tdm = GM && GM->TDM_Mode;
    if ((tdm && DeleteTime >= kDespawnTdm) || DeleteTime >= kDespawnAny) {
        // The button is not a child of the weapon and would stay in the list if it were not
        // removed first.
        Delete();
        Object::Destroy(gameObject());
        return;
    }
    // Lying still beyond the button's reach, it has nothing to do until the player may be near.
    restUntil_ = -1.0;
    if (p && ground && !Picked && !Used && !show && !ChangeSkin && d - showDist > kRestMargin) {
        // The straight line is the shortest way, so the player cannot be in reach before he has
        // covered it. At 12 m with showDist 2 the weapon rests until he has travelled another 12 -
        // 2 - 0.05 = 9.95 m, in whatever direction.
        restUntil_ = PlayerReach::Travelled(p->transform()) + (d - showDist - kRestMargin);
        restShowDist_ = showDist;
        restVersion_ = transform()->changeVersion();  // moved by anyone: it looks again
        // Out of the update pass until then (or until moved, taken or dropped).
        PlayerReach::SleepUntil(this, p->transform(), restUntil_);
    }
}

bool InteractiveWeapon::Resting() {
    if (restUntil_ < 0.0) return false;
    GameObject* p = player.get();
    if (p && ground && !Picked && !Used && !show && !ChangeSkin && showDist == restShowDist_ &&
        transform()->changeVersion() == restVersion_ && PlayerReach::Travelled(p->transform()) < restUntil_)
        return true;
    // One failed condition cancels the rest, so Update runs a full step and has to work out a new
    // mark.
    restUntil_ = -1.0;
    return false;
}

// May be called with no button present, and repeatedly, since the reference is cleared each time.
void InteractiveWeapon::Delete() {
    if (GameObject* b = button.get()) Object::Destroy(b);
    button = nullptr;
}

void InteractiveWeapon::OnClick() {
    if (!pickable) return;
    TakeByPlayer();
}

void InteractiveWeapon::PickWeapon() { TakeByPlayer(); }

void InteractiveWeapon::TakeByPlayer() {
    WakeUpdate();
    if (ShootBehaviour* handler = playerInventory.get()) handler->AddWeapon(this);
    else Debug::LogWarning(label, ": no player weapon handler to take the weapon");
    if (SphereCollider* r = interactiveRadius.get()) Object::Destroy(r);
    interactiveRadius = nullptr;
    Toggle(true);
    pickable = false;
    Delete();
    gameObject()->SetTag("Untagged");
    // Picked keeps Update from sinking the weapon or offering a button. Clearing Used and
    // DeleteTime stops the despawn countdown, which would otherwise go on and destroy the weapon
    // in the player's hands.
    Picked = true;
    Used = false;
    DeleteTime = 0.0f;
    // The player's skin choice is saved per label: label "X" reads the key "C_XWeapons_", and skin
    // 0 is used if nothing is stored.
    setSkin(PlayerPrefs::GetInt("C_" + label + "Weapons_", 0));
}

void InteractiveWeapon::TakeWeapon() {
    WakeUpdate();
    if (SphereCollider* r = interactiveRadius.get()) Object::Destroy(r);
    interactiveRadius = nullptr;
    Toggle(true);
    Delete();
    gameObject()->SetTag("Untagged");
}

void InteractiveWeapon::Drop() {
    WakeUpdate();
    Transform* t = transform();
    // Lifted before the ground try, so the ray starts well above the floor even if the weapon was
    // held close to it.
    t->SetPosition(t->position() + Vector3::up() * kDropLift);
    t->SetParent(nullptr, true);
    ExtraBullet = 0;
    ground = false;
    checkGround();
    PlayAt(dropSound, t->position(), kHandlingVolume);
    // With both flags down, Update may offer a new pickup button for the dropped weapon.
    show = false;
    Picked = false;
    gameObject()->SetTag("Weapon");
    setSkin(0);
    Used = true;
}

void InteractiveWeapon::Toggle(bool active) {
    if (active) PlayAt(pickSound, transform()->position(), kHandlingVolume);
}

void InteractiveWeapon::setSkin(int32_t id) {
    if (skin.empty()) {
        Debug::LogWarning(label, " this weapon dont have any skin :(");
        return;
    }
    // An id outside the list switches skin 0 on and leaves the muzzle and hand anchors where they
    // are.
    if (id < 0 || id >= static_cast<int32_t>(skin.size())) {
        if (GameObject* s0 = skin[0].get()) s0->SetActive(true);
        return;
    }
    for (size_t k = 0; k < skin.size(); ++k)
        if (GameObject* s = skin[k].get()) s->SetActive(static_cast<int32_t>(k) == id);
    GameObject* chosen = skin[static_cast<size_t>(id)].get();
    // A skin's model can carry its own muzzle and left-hand positions; without this data the
    // anchors keep their last pose.
    const WeaponData* data = chosen ? chosen->GetComponent<WeaponData>() : nullptr;
    if (!data) return;
    if (Transform* m = muzzle.get(); m && data->muzzlePos)
        m->SetPositionAndRotation(data->muzzlePos->transform()->position(), data->muzzlePos->transform()->rotation());
    if (Transform* l = LeftHand.get(); l && data->LeftHandPos)
        l->SetPositionAndRotation(data->LeftHandPos->transform()->position(), data->LeftHandPos->transform()->rotation());
}

// The id is stored even if the weapon cannot show a sight, and getCam goes by it. A weapon without
// a red dot object loses CanScope here. Id 0 switches the sights off.
void InteractiveWeapon::SetScope(int32_t id) {
    CurrentScope = id;
    if (!RedDot) {
        CanScope = false;
        return;
    }
    if (!CanScope) return;
    RedDot->SetActive(id == 1);
    if (Scope2X) Scope2X->SetActive(id == 2);
    if (Scope4X) Scope4X->SetActive(id == 3);
}

Transform* InteractiveWeapon::getCam() const {
    if (CurrentScope == 1) return RedDotCam.get();
    if (CurrentScope <= 0) return Cam1.get();
    // The 2X and 4X scopes share one anchor.
    return ScopeCam.get();
}

bool InteractiveWeapon::StartReload() const { return mag != fullMag && totalBullets != 0; }

void InteractiveWeapon::EndReload() {
    // Rounds are moved, not created. With capacity 30, 12 loaded and 10 in reserve, the result is
    // 22 and 0; with 50 in reserve it is 30 and 32.
    const int32_t need = fullMag - mag;
    if (totalBullets < need) {
        mag += totalBullets;
        totalBullets = 0;
    } else {
        totalBullets -= need;
        mag = fullMag;
    }
}

bool InteractiveWeapon::Shoot() {
    if (mag <= 0) return false;
    --mag;
    return true;
}

void InteractiveWeapon::LaunchProjectile(const Vector3& start, const Vector3& end, const std::string& name,
                                         const RaycastHit& hit, int32_t team) {
    if (!bulletParticle) {
        Debug::LogWarning(label, ": no projectile template; the shot goes nowhere");
        return;
    }
    GameObject* go = ObjectPool::Active().Spawn(bulletParticle, start, Quaternion::identity());
    Bullet* b = go ? go->GetComponent<Bullet>() : nullptr;
    if (!b) return;
    // The player is passed whoever fires: Bullet uses him to decide which effects and holes are
    // worth showing, not as the shooter.
    Transform* human = player ? player->transform() : nullptr;
    b->Shoot(start, end, BulletSpeed, bulletDamage, name, WeaponID, hit, team, human);
}

void InteractiveWeapon::ShootBullet(const Vector3& start, const Vector3& end, const std::string& name,
                                    const RaycastHit& hit, int32_t team) {
    if (BulletsPerShoot <= 0) {
        LaunchProjectile(start, end, name, hit, team);
    } else {
        // Scaling the offset by distance keeps the spread angle about constant: with Sphered 0.2 a
        // pellet's end shifts by up to 2 m per axis at 10 m and up to 4 m at 20 m. Every pellet
        // carries the full bulletDamage.
        const float d = Vector3::Distance(end, start);
        for (int32_t k = 0; k < BulletsPerShoot; ++k) {
            const float dx = Random::Range(-Sphered, Sphered);
            const float dy = Random::Range(-Sphered, Sphered);
            LaunchProjectile(start, Vector3(end.x + dx * d, end.y + dy * d, end.z), name, hit, team);
        }
    }
    if (GameObject* flash = MuzzelFlash.get()) flash->SetActive(true);
}
