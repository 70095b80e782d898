/*
 * Runs the safe zone as a loop of coroutines: ZontTimer counts down, StartShrink moves the red
 * wall onto the target circle, picks the next target and starts ZontTimer again. They share Dia,
 * Dia2 and Pos2 with Update, which applies them to the world objects and the minimap. Update also
 * refreshes playerInZone through PlayerCheck, and DamageRoutine reads that flag on its own clock.
 * Start must lay out the chain of circles before it sets the first target.
 */
#include "match/Zone.h"

#include <algorithm>

#include "combat/PlayerHealthManager.h"
#include "match/GameController.h"
#include "match/MapController.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshRenderer.h"

namespace {
constexpr float kDamageInterval = 2.0f;     // seconds of game time between damage ticks
constexpr float kCircleBase = -75.0f;       // height of the circles' base, below the seabed
constexpr float kGreenHeight = 50.0f;       // height scale of the green circle
constexpr float kShrinkStartPause = 1.0f;   // seconds before the wall starts to move
constexpr float kShrinkStepWait = 0.01f;    // the shrink resumes every frame
constexpr float kShrinkRate = 0.05f;        // progress per second: about 20 seconds a shrink
constexpr float kWarningSeconds = 10.0f;    // real seconds the warning stays up
constexpr int kCheckEvery = 3;              // the player check runs when i is a multiple of this
constexpr int kFrameCounterWrap = 9;
}  // namespace

// Expects 0 to 599 seconds, as the first zero is fixed: 75 gives "01:15".
std::string Zone::ClockText(int seconds) {
    const int s = seconds % 60;
    return "0" + std::to_string(seconds / 60) + ":" + (s < 10 ? "0" : "") + std::to_string(s);
}

int Zone::zoneDemage() const {
    switch (CZone) {
        case 0: return 1;
        case 1: return 2;
        case 2: return 4;
        default: return 8;
    }
}

void Zone::Start() {
    if (redObj) {
        redCollider_ = redObj->GetComponent<MeshCollider>();
    }
    if (greenObj) greenCollider_ = greenObj->GetComponent<MeshCollider>();
    sound_ = GetComponentInChildren<AudioSource>();
    if (player) health_ = player->GetComponent<PlayerHealthManager>();
    if (GameObject* go = GameObject::Find("GameController")) game = go->GetComponent<GameController>();
    Map = Object::FindObjectOfType<MapController>();

    // SetTarget indexes RedZones unchecked, so without a circle no routine is started.
    if (!Map || Map->RedZones.empty()) {
        Debug::LogError("Zone: no target circles on the minimap; the safe zone cannot start");
        SetEnabled(false);
        return;
    }
    LayOutChain();
    SetTarget(CZone);
    damage_ = StartCoroutine(DamageRoutine());
    StartCoroutine(ZontTimer());
}

void Zone::LayOutChain() {
    auto& zones = Map->RedZones;
    for (size_t k = 1; k < zones.size(); ++k) {
        if (!zones[k] || !zones[k - 1]) continue;
        const Vector3 u = Random::insideUnitSphere();
        // The offset is at most the difference of the two radii, so each circle stays inside the
        // one before: diameters 500 and 300 allow 100, and 100 + 150 just reaches 250.
        const float d = zones[k - 1]->sizeDelta.x * 0.5f - zones[k]->sizeDelta.x * 0.5f;
        zones[k]->anchoredPosition = zones[k - 1]->anchoredPosition + Vector2(u.x * d, u.z * d);
    }
    // The last two circles share their centre.
    if (zones.size() >= 2 && zones.back() && zones[zones.size() - 2])
        zones.back()->anchoredPosition = zones[zones.size() - 2]->anchoredPosition;
}

void Zone::SetTarget(int index) {
    RectTransform* marker = Map ? Map->RedZones[static_cast<size_t>(index)].get() : nullptr;
    // A null marker leaves the previous target in place.
    if (!marker) return;
    Dia2 = marker->sizeDelta.x;
    Pos2 = Vector3(marker->anchoredPosition.x, marker->anchoredPosition.y, 0.0f);
}

void Zone::Update() {
    // The circles are huge static colliders: touching them when nothing changed would wake every
    // body around them, so they are only moved when they have to.
    if (redObj) {
        Transform* wall = redObj->transform();
        // The diameter goes to local x and y and the height to z, so the mesh stands along its z
        // axis.
        const Vector3 scale(Dia, Dia, Height);
        if (wall->localScale() != scale) wall->SetLocalScale(scale);
        const Vector3 p = wall->position();
        ZoneP = Vector3(p.x, 0.0f, p.z);
    }
    if (greenObj) {
        Transform* green = greenObj->transform();
        const Vector3 scale(Dia2, Dia2, kGreenHeight);
        const Vector3 at(Pos2.x, kCircleBase, Pos2.y);
        if (green->localScale() != scale) green->SetLocalScale(scale);
        if (green->position() != at) green->SetPosition(at);
    }
    // Checks fall on i = 0, 3, 6 and 9, and the wrap to 0 makes the last and the first adjacent:
    // four checks in ten frames.
    if (i % kCheckEvery == 0) PlayerCheck();
    i = i + 1;
    if (i > kFrameCounterWrap) i = 0;

    if (redObj) {
        if (auto* r = redObj->GetComponent<MeshRenderer>()) {
            const float scaleX = redObj->transform()->lossyScale().x;
            // The second tiling value falls as the wall widens; a zero scale is skipped to avoid
            // dividing by it.
            if (scaleX != 0.0f) r->material()->mainTextureScale = Vector2(tileX, tileY / scaleX);
        }
    }
    if (Map) {
        if (Map->RedCircle && redObj) {
            const Vector3 p = redObj->transform()->position();
            // Minimap units equal world metres, with world z as the map's y.
            Map->RedCircle->anchoredPosition = Vector2(p.x, p.z);
            Map->RedCircle->sizeDelta = Vector2(Dia, Dia);
        }
        if (Map->ZoneCircle) {
            Map->ZoneCircle->anchoredPosition = Vector2(Pos2.x, Pos2.y);
            Map->ZoneCircle->sizeDelta = Vector2(Dia2, Dia2);
        }
    }
    if (redCollider_) ZoneRad = redCollider_->bounds().size().x * 0.5f;
    if (greenCollider_) ZoneGreen = greenCollider_->bounds().size().x * 0.5f;
}

// Sound and overlay change only when the player crosses the wall; otherwise the sound would
// restart at every check. Standing exactly on the edge counts as outside.
void Zone::PlayerCheck() {
    if (!player || !redCollider_) return;
    const Vector3 p = player->position();
    const float dist = Vector2::Distance(Vector2(p.x, p.z), Vector2(ZoneP.x, ZoneP.z));
    const float radius = redCollider_->bounds().size().x * 0.5f;
    if (dist >= radius) {
        if (playerInZone) {
            if (sound_) sound_->Play();
            if (screen) screen->SetActive(true);
            playerInZone = false;
        }
    } else if (!playerInZone) {
        if (sound_) sound_->Stop();
        if (screen) screen->SetActive(false);
        playerInZone = true;
    }
}

Routine Zone::DamageRoutine() {
    while (RUN) {
        co_await WaitForSeconds(kDamageInterval);
        // StopDamage may have cleared RUN during the wait.
        if (!RUN) co_return;
        if (!playerInZone && health_ && health_->Health >= 0.0f) health_->TakeZoneDamage(static_cast<float>(zoneDemage()));
    }
}

Routine Zone::ZontTimer() {
    for (;;) {
        if (SEC < 0) {
            StartCoroutine(StartShrink());
            StartCoroutine(Warning());
            co_return;
        }
        // The text is set after the wait and zero is shown too, so SEC = 60 takes 61 waits before
        // the shrink starts. This clock uses real time, whereas damage and shrinking use game
        // time.
        co_await WaitForSecondsRealtime(1);
        if (Map && Map->time) Map->time->SetText(ClockText(SEC));
        SEC -= 1;
    }
}

Routine Zone::Warning() {
    if (ZoneWarningMsg) ZoneWarningMsg->SetActive(true);
    co_await WaitForSecondsRealtime(kWarningSeconds);
    if (ZoneWarningMsg) ZoneWarningMsg->SetActive(false);
}

Routine Zone::StartShrink() {
    // Without a wall the loop ends here, as no further countdown is started.
    if (!redObj) co_return;
    // Start and end are captured once, so each step is computed from fixed values and rounding
    // does not build up.
    const Vector3 P1 = redObj->transform()->position();
    const float D1 = Dia;
    const Vector3 P2(Pos2.x, kCircleBase, Pos2.y);
    const float D2 = Dia2;
    float t = 0.0f;
    Debug::Log("zone: phase ", CZone, " shrinks to ", static_cast<int>(D2), " m");
    co_await WaitForSeconds(kShrinkStartPause);
    while (t <= 1.0f) {
        co_await WaitForSeconds(kShrinkStepWait);
        if (!redObj) co_return;
        const float c = Mathf::Clamp01(t);
        redObj->transform()->SetPosition(P1 + (P2 - P1) * c);
        // Centre and diameter share the same progress, so the wall stays within its old circle if
        // the target does: from 500 to 300, halfway is 400.
        Dia = D1 + (D2 - D1) * c;
        t += Time::deltaTime() * kShrinkRate;
    }
    const int last = Map ? static_cast<int>(Map->RedZones.size()) - 1 : 0;
    // Stays on the last circle once it is reached; countdowns and warnings still go on.
    CZone = std::min(CZone + 1, last);
    SetTarget(CZone);
    if (CZone == 1) SEC = Zone1Time;
    else if (CZone == 2) SEC = Zone2Time;
    else if (CZone == 3) SEC = Zone3Time;
    else SEC = Zone4Time;
    // The earlier timer ended when it started this shrink, so the two do not overlap.
    StartCoroutine(ZontTimer());
}

void Zone::StopDamage() {
    // Clearing the flag ends the loop even without a handle; stopping the coroutine ends its
    // current wait. Shrinking is not affected.
    RUN = false;
    if (damage_) StopCoroutine(damage_);
    damage_ = {};
}
