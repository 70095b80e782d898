/*
 * Rebuilds the set of visible name labels every frame from the match's bot list. Each bot passes
 * through health, distance, view and line-of-sight tests, and those that remain take labels from a
 * growing pool in order. A label therefore belongs to no particular bot, and its name, colour,
 * alpha and place are all set again on each use.
 */
#include "match/NameTagBoard.h"

#include "bots/AIController.h"
#include "match/GameController.h"
#include "match/NameTag.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"

namespace {
constexpr float kHeadHeight = 2.1f;  // metres above a bot's feet
// What hides a name: everything but "Ignore Raycast", "Player", "Ignore Shot" and "Enemy".
constexpr int kSightMask = ~((1 << 2) | (1 << 8) | (1 << 9) | (1 << 10));
const Color kBattleRoyale(0.05f, 0.05f, 0.08f, 0.55f);
const Color kTeamBlue(0.1f, 0.3f, 0.85f, 0.7f);
const Color kTeamRed(0.8f, 0.12f, 0.1f, 0.7f);
}  // namespace

void NameTagBoard::Start() {
    if (!game)
        if (GameObject* go = GameObject::Find("GameController")) game = go->GetComponent<GameController>();
}

// Fades linearly: with 25 and 35, a bot 30 metres away gets 0.5. The second test also prevents a
// division by zero when range equals fadeFrom.
float NameTagBoard::AlphaAt(float distance) const {
    if (distance > range) return 0.0f;
    if (distance <= fadeFrom || range <= fadeFrom) return 1.0f;
    return 1.0f - (distance - fadeFrom) / (range - fadeFrom);
}

// Grows the pool until index k exists; returns null when there is no usable template.
NameTag* NameTagBoard::TagAt(size_t k) {
    while (tags.size() <= k) {
        if (!tagTemplate) return nullptr;
        GameObject* copy = Object::Instantiate(tagTemplate, transform());
        copy->SetName("NameTag");
        auto* tag = copy->GetComponent<NameTag>();
        if (!tag) {
            Debug::LogError("NameTagBoard: the label template has no NameTag");
            Object::Destroy(copy);
            // Dropping the template stops the same failure and its log entry from repeating every
            // frame.
            tagTemplate = nullptr;
            return nullptr;
        }
        tags.emplace_back(tag);
    }
    return tags[k].get();
}

void NameTagBoard::LateUpdate() {
    Camera* cam = Camera::main();
    size_t used = 0;
    if (cam && game) {
        const Vector3 eye = cam->transform()->position();
        for (const Ref<AIController>& bot : game->enemy) {
            // A bot at exactly 0 health still lives, so it keeps its label.
            if (!bot || bot->HEALTH < 0.0f) continue;
            const Vector3 head = bot->transform()->position() + Vector3::up() * kHeadHeight;
            const float distance = Vector3::Distance(eye, head);
            const float alpha = AlphaAt(distance);
            if (alpha <= 0.0f) continue;
            const Vector3 v = cam->WorldToViewportPoint(head);
            // A z of 0 or less lies behind the camera, where x and y could still look valid.
            if (v.z <= 0.0f || v.x < 0.0f || v.x > 1.0f || v.y < 0.0f || v.y > 1.0f) continue;
            // The ray test comes last, so it runs only for bots that are in range and on screen.
            if (Physics::Linecast(eye, head, kSightMask)) continue;  // behind a wall or a hill
            NameTag* tag = TagAt(used);
            if (!tag) break;
            ++used;
            const Color c = bot->team == 1 ? kTeamBlue : bot->team == 2 ? kTeamRed : kBattleRoyale;
            tag->Set(bot->gameObject()->name(), c);
            tag->setAlpha(alpha);
            if (auto* rt = tag->GetComponent<RectTransform>()) {
                // Viewport fractions serve as anchors: (0.5, 0.5) is the middle of the parent
                // rectangle.
                rt->SetAnchors({v.x, v.y}, {v.x, v.y});
                rt->anchoredPosition = Vector2::zero();
            }
            tag->gameObject()->SetActive(true);
        }
    }
    // Hides the labels left over: with 5 made and 3 used, those at 3 and 4. Without a camera or
    // match, all are hidden.
    for (size_t k = used; k < tags.size(); ++k)
        if (tags[k]) tags[k]->gameObject()->SetActive(false);
}
