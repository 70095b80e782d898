/*
 * Shows the map by moving, turning and scaling interface rectangles, with world x and z used
 * directly as map coordinates. Start records the small view's layout, and Update then places the
 * player's marker and the small map each frame. FullSize swaps between the two layouts; the BigMap
 * flag it sets keeps Update and SetSize from disturbing the full view. lastScale carries the small
 * map's zoom across that switch.
 */
#include "match/MapController.h"

#include "platform/ui/Image.h"

#include "match/GameController.h"
#include "platform/input/Controls.h"

namespace {
// The full map sits in the middle of the screen.
const Vector2 kBigAnchor{0.5f, 0.5f};
}  // namespace

void MapController::Start() {
    if (GameObject* go = GameObject::Find("GameController")) game = go->GetComponent<GameController>();
    if (GameObject* cam = GameObject::FindWithTag("MainCamera")) camera_ = cam->transform();
    if (GameObject* p = GameObject::FindWithTag("Player")) player_ = p->transform();
    if (auto* rt = GetComponent<RectTransform>()) {
        smallAnchor_ = rt->anchorMin;
        smallPivot_ = rt->pivot;
        smallPosition_ = rt->anchoredPosition;
        placed_ = true;
        rt->sizeDelta = smallViewSize;
    }
    if (MainGroup) MainGroup->transform()->SetLocalScale(Vector3(defaultSize.x, defaultSize.y, 1.0f));
    lastScale = defaultSize;
}

void MapController::Update() {
    if (Controls::GetKeyDown(KeyCode::M)) FullSize();  // the desktop's map key
    if (!MainGroup) return;
    const float yaw = camera_ ? camera_->eulerAngles().y : 0.0f;
    const Vector3 groupScale = MainGroup->transform()->localScale();
    if (playerDot && player_) {
        const Vector3 p = player_->position();
        playerDot->anchoredPosition = Vector2(p.x, p.z);
        // Rotation about the map's z axis runs the opposite way to world yaw, hence the minus
        // sign.
        playerDot->transform()->SetLocalRotation(Quaternion::Euler(0, 0, -yaw));
        // Dividing by the group's scale cancels the zoom: 2 / 0.3 gives about 6.67 on the small
        // map, 2 / 0.63 about 3.17 on the full one. A zero scale is skipped because it cannot be
        // divided by.
        if (groupScale.x != 0.0f && groupScale.y != 0.0f)
            playerDot->transform()->SetLocalScale(
                Vector3(playerDotSize / groupScale.x, playerDotSize / groupScale.y, 1.0f));
    }
    if (Air) Air->transform()->SetAsLastSibling();
    // Later siblings draw on top, so raising the player's marker second keeps it above the
    // aircraft when both share a parent.
    if (playerDot) playerDot->transform()->SetAsLastSibling();
    // The full map keeps the rotation and offset that FullSize gave it, while the player's marker
    // above goes on moving.
    if (BigMap) return;
    if (center)
        center->transform()->SetLocalRotation(CanRotate ? Quaternion::Euler(0, 0, yaw + 180.0f)
                                                        : Quaternion::Euler(defaultRotation));
    if (Map && player_) {
        const Vector3 p = player_->position();
        // The picture moves against the player: at world (100, 50) it sits at (-100, -50), which
        // brings that point to the centre.
        Map->anchoredPosition = Vector2(-p.x, -p.z);
    }
}

namespace {
// A marker copied from a laid-out template marker: made from its prefab when it has one, else
// rebuilt from its rectangle and picture, under the same parent, shown.
RectTransform* CopyMarker(RectTransform* sample, const char* name) {
    GameObject* copy = nullptr;
    if (sample->gameObject()->prefab()) copy = Object::Instantiate(sample->gameObject(), sample->transform()->parent());
    // Reached when the template has no prefab, or when copying it gave nothing.
    if (!copy) {
        copy = GameObject::Create(name, sample->transform()->parent());
        copy->SetLayer(sample->gameObject()->layer());
        RectTransform* rect = RectTransform::Ensure(copy);
        rect->anchorMin = sample->anchorMin;
        rect->anchorMax = sample->anchorMax;
        rect->pivot = sample->pivot;
        rect->sizeDelta = sample->sizeDelta;
        auto* picture = copy->AddComponent<Image>();
        if (const Image* from = sample->gameObject()->GetComponent<Image>()) {
            picture->sprite = from->sprite;
            picture->color = from->color;
        }
        // The marker must not catch taps meant for the map beneath it.
        picture->raycastTarget = false;
    }
    // The templates are inactive, so a copy has to be switched on explicitly.
    copy->SetActive(true);
    return copy->GetComponent<RectTransform>();
}
}  // namespace

RectTransform* MapController::getNewDot() {
    if (!EnemyDot) return nullptr;
    return CopyMarker(EnemyDot.get(), "EnemyDot");
}

RectTransform* MapController::getNewAir() {
    if (!AirIcon) return nullptr;
    Air = CopyMarker(AirIcon.get(), "AirIcon");
    return Air.get();
}

void MapController::FullSize() {
    auto* rt = GetComponent<RectTransform>();
    if (!BigMap) {
        // The full map covers the rest of the interface until it closes.
        sibling_ = transform()->GetSiblingIndex();
        transform()->SetAsLastSibling();
        if (rt) {
            rt->SetAnchors(kBigAnchor, kBigAnchor);
            rt->pivot = kBigAnchor;
            rt->anchoredPosition = Vector2::zero();
            rt->sizeDelta = bigViewSize;
        }
        if (center) center->transform()->SetLocalRotation(Quaternion::Euler(defaultRotation));
        if (Map && worldCenter) {
            const Vector3 c = worldCenter->position();
            Map->anchoredPosition = Vector2(-c.x, -c.z);
        }
        if (MainGroup) MainGroup->transform()->SetLocalScale(Vector3(maximizeSize.x, maximizeSize.y, 1.0f));
        warningShown_ = ZoneWarning && ZoneWarning->activeSelf();
        if (ZoneWarning) ZoneWarning->SetActive(false);
        BigMap = true;
    } else {
        if (rt) {
            // If Start recorded no placement, the view stays where it is and only its size goes
            // back.
            if (placed_) {
                rt->SetAnchors(smallAnchor_, smallAnchor_);
                rt->pivot = smallPivot_;
                rt->anchoredPosition = smallPosition_;
            }
            rt->sizeDelta = smallViewSize;
        }
        if (MainGroup) MainGroup->transform()->SetLocalScale(Vector3(lastScale.x, lastScale.y, 1.0f));
        // sibling_ is -1 until the full map has been opened here, and then there is no earlier
        // order to restore.
        if (sibling_ >= 0) transform()->SetSiblingIndex(sibling_);
        BigMap = false;
        // A map without a zone (team deathmatch) keeps its clock hidden.
        if (ZoneWarning && warningShown_) ZoneWarning->SetActive(true);
    }
}

void MapController::SetSize(float v) {
    if (BigMap || !MainGroup) return;
    Vector3 s = MainGroup->transform()->localScale();
    // The limits are tested before the step, not after. The default scale 0.3 is already below
    // minZoom 0.4, so from there only zooming in passes; a step of 0.2 leads to 0.5, from where
    // zooming out works again.
    if ((v > 0.0f && s.x <= maxZoom) || (v < 0.0f && s.x > minZoom)) {
        s.x += v;
        s.y += v;
        MainGroup->transform()->SetLocalScale(s);
    }
    lastScale = s;
}
