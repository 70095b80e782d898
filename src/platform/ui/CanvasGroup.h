#pragma once
// CanvasGroup: fades, locks or lets pointers through a whole branch of the interface.
#include "platform/core/Behaviour.h"

class CanvasGroup : public Behaviour {
public:
    /// Multiplies the opacity of every graphic on this object and below it (0..1).
    float alpha = 1.0f;
    /// False makes every widget on and below this object non-interactable.
    bool interactable = true;
    /// False lets pointers pass through the graphics on and below this object.
    bool blocksRaycasts = true;
    /// True stops the groups above from having an effect here.
    bool ignoreParentGroups = false;

    /// Whether the groups on `go` and above allow interaction.
    static bool AllowsInteraction(const GameObject* go);
};
