#pragma once
// EmotesController: the character's dances: in a match from the emote panel (stopped by moving, by a
// weapon change or after 5 s), in the menu as a store preview.
#include "platform/core/Core.h"

class Animator;
class BasicBehaviour;
class ShootBehaviour;

class EmotesController : public Behaviour {
public:
    bool isMenu = false;
    /// Weapon slot seen in the last frame.
    int activeWepaon = 0;
    /// The dance playing (0: none).
    int CDance = 0;
    Ref<Animator> anim;

    void Start() override;
    void Update() override;
    /// Match: starts dance i (ignored while it plays): camera pulled back, weapons away, 5 s at most.
    void StartDance(int i);
    /// Menu preview of dance a (ignored while it plays), 5 s at most.
    void StartEmote(int a);
    void StopeDance();

private:
    void SetDance(int value);

    Ref<BasicBehaviour> hub_;
    Ref<ShootBehaviour> shoot_;
};
