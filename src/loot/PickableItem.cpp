#include "loot/PickableItem.h"

#include "combat/PlayerHealthManager.h"
#include "combat/PlayerReach.h"
#include "loot/Invectory.h"
#include "match/GameController.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace {
constexpr int kIgnoreRaycastLayer = 2;
constexpr float kShowDistance = 2.0f;    // metres, item to player
constexpr float kRayStartHeight = 1.0f;  // the ground ray starts this far above the item
constexpr float kRayLength = 10.0f;
constexpr float kSinkStep = 0.05f;       // metres per step while nothing is below
constexpr float kDespawnSeconds = 4.0f;  // a bot's death drop lies this long
constexpr int kAllLayers = ~0;
// Kept off the spare distance a lying item sleeps on, metres (float rounding at the button's edge).
constexpr float kRestMargin = 0.05f;

bool IsCharacterOrCar(const Collider* c) {
    const GameObject* go = c->gameObject();
    return go->CompareTag("Player") || go->CompareTag("Enemy") || go->CompareTag("CAR");
}
}  // namespace

void PickableItem::Awake() {
    // Copies are named "<template>(Clone)"; items go by their kind's name ("4X", "Aidkit"...),
    // which is how the inventory tells scopes apart.
    const std::string& name = gameObject()->name();
    constexpr std::string_view kCloneSuffix = "(Clone)";
    if (name.size() > kCloneSuffix.size() && name.ends_with(kCloneSuffix))
        gameObject()->SetName(name.substr(0, name.size() - kCloneSuffix.size()));
}

void PickableItem::Start() {
    if (GameObject* gcGo = GameObject::Find("GameController")) GM = gcGo->GetComponent<GameController>();
    if (GM) {
        if (GM->player) player = GM->player->transform();
        ButtomSample = GM->ButtomSample;
        ItemView = GM->PickViewRoot;
    } else {
        Debug::LogWarning("PickableItem ", gameObject()->name(), ": no GameController in the scene");
    }
    gameObject()->SetLayer(kIgnoreRaycastLayer);
}

void PickableItem::OnEnable() { ground = false; }

void PickableItem::Update() {
    const int frame = Time::frameCount();
    if (sleptAfterFrame_ >= 0) {
        // Woken: the half-rate counter goes on as if every frame asleep had stepped it (it flips
        // each frame while the item rests).
        if (((frame - 1 - sleptAfterFrame_) & 1) != 0) LOD = LOD == 0 ? 1 : 0;
        sleptAfterFrame_ = -1;
    }
    // Most of the island's items rest out of reach: decided from this behaviour alone, without
    // touching its object or transform.
    const bool step = LOD + 1 >= 2;
    if (!used && (!step || Resting())) {
        LOD = step ? 0 : LOD + 1;
        Sleep(frame);
        return;
    }
    // Taken this frame and on its way out: no new button for it.
    if (gameObject()->destroyRequested()) return;
    ++LOD;
    if (LOD >= 2) {
        LOD = 0;
        if (!Resting()) {
            Settle();
            UpdateButton();
        }
    }
    if (used) {
        DeleteTime += Time::deltaTime();
        if (DeleteTime >= kDespawnSeconds) {
            Delete();
            Object::Destroy(gameObject());
        }
    }
}

void PickableItem::Settle() {
    if (ground) return;
    Transform* t = transform();
    RaycastHit hit;
    // Triggers are left out: the item's own pickup sphere (and bots' sense spheres) would
    // otherwise hold it up in the air and lift it a little higher at every step.
    if (Physics::Raycast(t->position() + Vector3::up() * kRayStartHeight, Vector3::down(), hit, kRayLength, kAllLayers,
                         QueryTriggerInteraction::Ignore)) {
        t->SetPosition(hit.point + Vector3::up() * collHeight);
        ground = !IsCharacterOrCar(hit.collider);
    } else {
        t->SetPosition(t->position() + Vector3::down() * kSinkStep);
    }
}

void PickableItem::Sleep(int frame) {
    // Out of the update pass while it rests (until the player may be near, or it is moved).
    if (used || !Resting()) return;
    PlayerReach::SleepUntil(this, player.get(), restUntil_);
    if (updateAsleep()) sleptAfterFrame_ = frame;
}

bool PickableItem::Resting() {
    if (restUntil_ < 0.0) return false;
    Transform* p = player.get();
    if (p && ground && !show && transform()->changeVersion() == restVersion_ && PlayerReach::Travelled(p) < restUntil_)
        return true;
    restUntil_ = -1.0;
    return false;
}

void PickableItem::UpdateButton() {
    restUntil_ = -1.0;
    if (!player) return;
    const float distance = Vector3::Distance(player->position(), transform()->position());
    // Lying still beyond the button's reach, it has nothing to do until the player may be near.
    if (ground && !show && distance - kShowDistance > kRestMargin) {
        restUntil_ = PlayerReach::Travelled(player.get()) + (distance - kShowDistance - kRestMargin);
        restVersion_ = transform()->changeVersion();  // moved by anyone: it looks again
    }
    if (distance < kShowDistance && !show) {
        if (!ButtomSample || !ItemView) return;
        GameObject* b = Object::Instantiate(ButtomSample.get(), ItemView->transform());
        if (!b) return;
        b->transform()->SetLocalScale(ButtomSample->transform()->localScale());
        b->SetActive(true);
        if (!ItemView->activeSelf()) ItemView->SetActive(true);
        if (Button* click = b->GetComponentInChildren<Button>(true)) {
            if (Image* picture = click->GetComponent<Image>()) picture->sprite = icon;
            Ref<PickableItem> self(this);
            click->AddListener([self] {
                if (self) self->OnClick();
            });
        }
        button = b;
        show = true;
    } else if (distance > kShowDistance && show) {
        Delete();
    }
}

void PickableItem::OnClick() {
    if (grabSound) AudioSource::PlayClipAtPoint(grabSound, transform()->position());
    Invectory* inventory = nullptr;
    PlayerHealthManager* health = GM ? GM->player.get() : nullptr;
    if (health) inventory = health->GetComponent<Invectory>();
    if (!inventory) {
        Debug::LogWarning("PickableItem ", gameObject()->name(), ": the player has no inventory");
        return;
    }
    switch (itemT) {
        case ItemType::Helmet:
            inventory->SetHelmet(ItemID, true);
            health->ExtraHelth = static_cast<float>(itemHealth);
            break;
        case ItemType::Bag: inventory->SetBag(ItemID); break;
        case ItemType::Scope:
        case ItemType::Aidkit:
        case ItemType::Ammo:
            inventory->addItem(this);
            SetEnabled(false);
            break;
    }
    Delete();
    if (itemT == ItemType::Helmet || itemT == ItemType::Bag) Object::Destroy(gameObject());
}

void PickableItem::Delete() {
    if (button) Object::Destroy(button.get());
    button = nullptr;
    show = false;
}
