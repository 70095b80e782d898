#pragma once
// EmoteButton: fills the match HUD's emote panel with one button per owned dance.
#include <vector>

#include "platform/core/Core.h"
#include "platform/ui/Sprite.h"

class EmotesController;

class EmoteButton : public Behaviour {
public:
    /// Button template (its first child carries the icon image).
    PrefabRef btSample;
    Ref<Transform> EmotePanel;
    int TotalDance = 11;
    /// Icons by dance, dance n uses icon n - 1.
    std::vector<SpritePtr> icon;

    void Start() override;

private:
    Ref<EmotesController> emotes_;
};
