#pragma once
// Footsteps: plays a step sound each time a foot comes down while the player runs, and on
// landing, from the feet's height above the player's root.
#include <vector>

#include "platform/anim/AnimatorHash.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Core.h"

class Animator;
class AudioSource;

class Footsteps : public Behaviour {
public:
    enum class Foot { LEFT = 0, RIGHT = 1 };

    /// The step sounds; a step never repeats the one played last (so two or more are wanted).
    std::vector<AudioClipPtr> stepClips;
    Ref<Animator> anim;
    /// Index in stepClips of the clip played last.
    int index = 0;
    Ref<Transform> lFoot;
    Ref<Transform> rFoot;
    /// Height of the watched foot above the root this frame, its highest value since the last step,
    /// and that highest value as it stood before this frame (metres).
    float dist = 0.0f;
    float oldDist = 0.0f;
    float maxDist = 0.0f;
    /// The animator's "Grounded" as seen last frame.
    bool grounded = false;
    /// The foot to watch next.
    Foot step = Foot::LEFT;
    /// The main camera; steps are only worked out within 40 m of it.
    Ref<Transform> cam;
    Ref<AudioSource> audioSource;

    int groundedBool = AnimatorStringToHash("Grounded");
    int crouchBool = AnimatorStringToHash("Crouch");

    void Start() override;
    void Update() override;

private:
    /// Plays a step if the foot has stopped rising; true when it played.
    bool PlayFootStep();
};
