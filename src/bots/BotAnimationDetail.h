#pragma once
// BotAnimationDetail: the bot's animation level of detail: poses its bones on every frame near the
// camera and on every 2nd to 4th frame further out, as far as the view makes them look (a zoomed
// sight brings them near). Its states, events and root motion run every frame regardless.
#include "platform/core/Core.h"

class Animator;
class Camera;

class BotAnimationDetail : public Behaviour {
public:
    /// The interval for a bot this far (metres) from a camera of this vertical field of view
    /// (degrees): 1 near, up to the largest interval far away.
    static int IntervalFor(float distance, float fieldOfView);

    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    Ref<Animator> animator_;
    Ref<Camera> camera_;
};
