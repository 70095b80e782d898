#pragma once
// PerachuteControl: the player's ride in the aircraft, the jump, the free fall, the parachute and
// the landing; when the player stands on the ground it hands control back to the on-foot behaviours
// and switches itself off.
#include "movement/GenericBehaviour.h"
#include "platform/audio/AudioClip.h"

class AudioSource;
class GameController;
class MouseOrbitImproved;
class ThirdPersonOrbitCam;

class PerachuteControl : public GenericBehaviour {
public:
    /// The on-foot touch controls and those of the fall.
    Ref<GameObject> PlayerControls;
    Ref<GameObject> PerachuteRIG;
    /// The jump button and the open-parachute button.
    Ref<GameObject> OpenButton;
    Ref<GameObject> PeraButton;
    /// The parachute model.
    Ref<GameObject> Perachute;
    /// Height above the ground at which the parachute opens by itself, and from which the open
    /// button is offered, metres.
    float OpenDistance = 250.0f;
    float CanOpenDistance = 550.0f;
    /// The jump area around MapCenter (ground plane).
    float CanJumpRadius = 0.0f;
    Vector3 MapCenter;
    /// Left the aircraft; open now; has entered the jump area; must jump now.
    bool Jumped = false;
    bool OPEN = false;
    bool Enter = false;
    bool AutoJump = false;
    /// 0 in the aircraft, 1 free fall, 2 parachute, 3 landed.
    int Step = 0;
    /// Target velocity of this frame.
    Vector3 velocity;
    /// Current body pitch, degrees.
    float rx = 0.0f;
    /// Fall wind (looped), opening, landing.
    AudioClipPtr inAir;
    AudioClipPtr PeraOpen;
    AudioClipPtr PeraLand;
    /// Height of the water surface; touching it ends the fall like the ground does (null: no water).
    Ref<Transform> water;

    void Start() override;
    void Update() override;

    /// Switches the player's own behaviours on or off (and the body's kinematic flag to OK).
    void ENABLE_DESABLE_SCRIPTS(bool OK);

private:
    Routine SetUp();
    Routine OpenCanopy();
    void DoJump();
    void DoOpen();
    void Land();
    void SetLayerWeights(std::initializer_list<float> weights);
    bool RayToGround(float& distance) const;

    Ref<GameController> game_;
    Ref<ThirdPersonOrbitCam> playerCam_;
    Ref<MouseOrbitImproved> orbit_;
    Ref<AudioSource> sound_;
};
