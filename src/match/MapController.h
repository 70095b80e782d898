#pragma once
// MapController: the minimap. The match finds it at start; the HUD gives it its markers.
#include "platform/core/Core.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

class MapController : public Behaviour {
public:
    /// The scaled group holding the picture and every marker (its scale is the zoom).
    Ref<RectTransform> MainGroup;
    /// A bot's marker as laid out (inactive): new markers copy its parent, size and picture.
    Ref<RectTransform> EnemyDot;

    /// A new bot marker beside the template (hidden), or null without a template.
    RectTransform* getNewDot() {
        RectTransform* sample = EnemyDot.get();
        if (!sample) return nullptr;
        GameObject* dot = GameObject::Create("EnemyDot", sample->transform()->parent());
        dot->SetLayer(sample->gameObject()->layer());
        RectTransform* rect = RectTransform::Ensure(dot);
        rect->anchorMin = sample->anchorMin;
        rect->anchorMax = sample->anchorMax;
        rect->pivot = sample->pivot;
        rect->sizeDelta = sample->sizeDelta;
        auto* picture = dot->AddComponent<Image>();
        if (const Image* from = sample->gameObject()->GetComponent<Image>()) {
            picture->sprite = from->sprite;
            picture->color = from->color;
        }
        picture->raycastTarget = false;
        dot->SetActive(false);
        return rect;
    }
};
