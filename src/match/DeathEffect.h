#pragma once
// DeathEffect: the bought death effect: a body killed by the player dissolves with the equipped
// effect's material, keeping its own textures; the store previews the effects with it.
#include <vector>

#include "platform/core/Core.h"
#include "platform/render/Material.h"

class Animator;
class Renderer;

class DeathEffect : public Behaviour {
public:
    /// The effect materials by save identifier; index 0 means no effect.
    std::vector<MaterialPtr> mat;
    /// Every renderer of the object and its children, gathered 2 seconds after start.
    std::vector<Ref<Renderer>> objR;
    /// 0 intact .. 1 gone.
    float m_DissolveAmount = 0.0f;
    /// The effect to play: the equipped one ("C_DeathEffect"), read 2 seconds after start.
    int value = 0;
    /// The store preview's animator.
    Ref<Animator> anim;
    /// This is the store preview.
    bool ForMenu = false;
    /// After a dissolve, restore the model (store preview).
    bool Reset = false;

    void Start() override;

    /// A bot killed by the player: dissolves with the equipped effect (nothing with none).
    void Death();
    /// Store preview of effect `id`: stops a running dissolve and plays this one.
    void Play(int id);

private:
    Routine GetALL();
    void ReplaceMat();
    Routine Dissolve(float seconds);
    void WriteAmount(float amount);
    Coroutine dissolve_;
};
