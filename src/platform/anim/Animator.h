#pragma once
// Animator: plays an AnimatorController on its object: parameters, one state machine per layer,
// events, curves, root motion, humanoid posing and the IK pass.
//
// Each frame, after the Update hooks and routines, the scene's AnimatorSystem steps every enabled
// animator (Evaluate). One step, layer by layer in index order:
//   1. advances the playing states (both sides of a crossfade) and collects the events they pass;
//   2. finishes a crossfade that has run its length, or else checks the transitions (any-state ones
//      first, then the current state's, each list in order) and starts the first whose conditions
//      hold (and whose exit time has come); the triggers it tests are consumed. A running crossfade
//      is not interrupted by other transitions (Play and CrossFade still replace it);
// then, for the whole animator:
//   3. delivers the collected events in order (layer, then time) to the registered handlers;
//   4. writes the states' float curves into the parameters of the same names;
//   5. computes root motion from the base layer and moves the object when applyRootMotion is set;
//   6. poses the humanoid bones: each layer's states (crossfaded) override the layers below by the
//      layer weight; rotations and offsets no layer sets stay at the rest pose;
//   7. calls OnAnimatorIK(layer) on the other behaviours of the object, for the layers with the IK
//      pass flag, in layer order.
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/anim/AnimatorHash.h"
#include "platform/anim/AnimatorStateInfo.h"
#include "platform/anim/AnimatorTransitionInfo.h"
#include "platform/anim/Avatar.h"
#include "platform/core/Behaviour.h"
#include "platform/math/Quaternion.h"

enum class AnimatorUpdateMode {
    Normal,          // every frame, game time
    AnimatePhysics,  // in the fixed steps
    UnscaledTime,    // every frame, unscaled time
};

enum class AnimatorCullingMode { AlwaysAnimate, CullUpdateTransforms, CullCompletely };

class Animator : public Behaviour {
public:
    // ---- set-up (plain fields; changes are picked up at the next call or step) ----
    /// The controller data. Assigning another one resets parameters and layers to its defaults.
    AnimatorControllerRef runtimeAnimatorController;
    /// Bone mapping. When empty, the default humanoid mapping is used if the object has a "Hips"
    /// child. Assigning another one rebinds the bones.
    std::shared_ptr<const Avatar> avatar;
    /// When true the root motion of the base layer moves the object each step (through
    /// onAnimatorMove when set, else by moving the transform).
    bool applyRootMotion = false;
    /// Playback multiplier of the whole animator (states, crossfades and root motion); below 0
    /// counts as 0.
    float speed = 1.0f;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    /// Stored only: headless runs and the renderer animate every character.
    AnimatorCullingMode cullingMode = AnimatorCullingMode::AlwaysAnimate;
    /// Level of detail: the bones are posed on every Nth step only (1, the default: every step;
    /// below 1 counts as 1). States, transitions, events, curves, root motion and the IK pass still
    /// run every step; in between, the bones hold the last pose (rewritten where someone else, an
    /// aim solver say, turned them), so the next pose comes out as if every step had been posed.
    int poseInterval = 1;
    /// Replaces the built-in move when applyRootMotion is set: receives this step's world position
    /// change (metres) and rotation change (applied as deltaRotation * rotation). A body uses it to
    /// move itself.
    std::function<void(const Vector3& deltaPosition, const Quaternion& deltaRotation)> onAnimatorMove;

    /// Stable 32-bit hash of a name, usable wherever a parameter, state or tag name is taken.
    static int StringToHash(std::string_view name) { return AnimatorStringToHash(name); }

    // ---- parameters (by name or by StringToHash id). Unknown names and wrong types log a
    // warning once per name and are ignored (getters return 0 / false). ----
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name), name); }
    float GetFloat(int id) const {
        const int i = KnownParam(id, TypeBit(AnimatorControllerParameterType::Float));
        return i >= 0 ? params_[static_cast<size_t>(i)].f : GetFloat(id, {});
    }
    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value, name); }
    void SetFloat(int id, float value) { SetFloat(id, value, {}); }
    /// Moves the parameter towards value with Mathf::SmoothDamp (smoothTime = dampTime, the
    /// parameter's own velocity), one call per frame with that frame's deltaTime. A plain SetFloat
    /// zeroes the velocity.
    void SetFloat(std::string_view name, float value, float dampTime, float deltaTime) {
        SetFloatDamped(StringToHash(name), value, dampTime, deltaTime, name);
    }
    void SetFloat(int id, float value, float dampTime, float deltaTime) {
        SetFloatDamped(id, value, dampTime, deltaTime, {});
    }
    int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name), name); }
    int GetInteger(int id) const {
        const int i = KnownParam(id, TypeBit(AnimatorControllerParameterType::Int));
        return i >= 0 ? params_[static_cast<size_t>(i)].i : GetInteger(id, {});
    }
    void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value, name); }
    void SetInteger(int id, int value) { SetInteger(id, value, {}); }
    /// Bools and triggers (a trigger reads true while it is set).
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name), name); }
    bool GetBool(int id) const {
        const int i = KnownParam(id, TypeBit(AnimatorControllerParameterType::Bool) |
                                         TypeBit(AnimatorControllerParameterType::Trigger));
        return i >= 0 ? params_[static_cast<size_t>(i)].b : GetBool(id, {});
    }
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value, name); }
    void SetBool(int id, bool value) { SetBool(id, value, {}); }
    /// Sets a trigger; it stays set until a transition testing it is taken (or ResetTrigger).
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name), true, name); }
    void SetTrigger(int id) { SetTrigger(id, true, {}); }
    void ResetTrigger(std::string_view name) { SetTrigger(StringToHash(name), false, name); }
    void ResetTrigger(int id) { SetTrigger(id, false, {}); }
    /// Whether the controller has a parameter of this name (no warning).
    bool HasParameter(std::string_view name) const;
    int parameterCount() const;

    // ---- states ----
    /// Switches the layer to the state at once (no crossfade), cancelling a running crossfade.
    /// layer -1: the first layer that has the state. normalizedTime -infinity: from the start, or
    /// from where it is when the state is already playing. The state may be "State" or "Layer.State".
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = kKeepTime) {
        Play(StringToHash(stateName), layer, normalizedTime, stateName);
    }
    void Play(int stateHash, int layer = -1, float normalizedTime = kKeepTime) {
        Play(stateHash, layer, normalizedTime, {});
    }
    /// Crossfades to the state over normalizedTransitionDuration times the current state's length;
    /// the destination starts at normalizedTimeOffset (-infinity: 0).
    void CrossFade(std::string_view stateName, float normalizedTransitionDuration, int layer = -1,
                   float normalizedTimeOffset = kKeepTime);
    /// Crossfades over fixedTransitionDuration seconds; the destination starts fixedTimeOffset
    /// seconds in.
    void CrossFadeInFixedTime(std::string_view stateName, float fixedTransitionDuration, int layer = -1,
                              float fixedTimeOffset = 0.0f);
    bool HasState(int layer, int stateHash) const;
    /// The state the layer plays (during a crossfade: the one being left).
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    /// The state a crossfade is entering; invalid outside a crossfade.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;
    AnimatorTransitionInfo GetAnimatorTransitionInfo(int layer) const;

    // ---- layers ----
    int layerCount() const;
    /// Layer name, or "" (with a warning) for an index out of range.
    std::string GetLayerName(int layer) const;
    /// Layer index by name, or -1.
    int GetLayerIndex(std::string_view layerName) const;
    float GetLayerWeight(int layer) const;
    /// Weight 0..1 (clamped) by which the layer overrides the ones below. The base layer always
    /// counts fully whatever its weight says.
    void SetLayerWeight(int layer, float weight);

    // ---- root motion of the last step ----
    /// World position change (metres) and rotation change of the last step, whether or not they
    /// were applied.
    const Vector3& deltaPosition() const { return deltaPosition_; }
    const Quaternion& deltaRotation() const { return deltaRotation_; }
    /// World velocity (m/s) and angular velocity (radians per second about each world axis) of
    /// the last step.
    const Vector3& velocity() const { return velocity_; }
    const Vector3& angularVelocity() const { return angularVelocity_; }

    // ---- humanoid ----
    /// True when the avatar is humanoid and every bone it needs was found under the object.
    bool isHuman() const;
    /// The bone's transform, or null when it is not mapped or not found.
    Transform* GetBoneTransform(HumanBodyBones bone) const;
    /// Finds the bones again (after the rig changed) and resets every layer to its default state
    /// and every parameter to its default value.
    void Rebind();

    // ---- events ----
    /// Registers `handler` for the events named `eventName`. It is called with the event's int
    /// argument while `owner` exists and is active and enabled; handlers of one name run in
    /// registration order. Events without a handler are dropped (one debug line per name).
    void AddEventHandler(Behaviour* owner, std::string_view eventName, std::function<void(int)> handler);
    void AddEventHandler(Behaviour* owner, std::string_view eventName, std::function<void()> handler);
    /// Removes every handler of the owner (also the ones of an event being delivered right now).
    void RemoveEventHandlers(const Behaviour* owner);

    // ---- stepping ----
    /// Steps the animator by deltaTime seconds now (times `speed`). The animator system calls it;
    /// tools and tests may too.
    void Evaluate(float deltaTime);
    /// Whether the last step posed the bones (false while poseInterval holds the last pose).
    bool posedLastStep() const { return posedLastStep_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnSceneChanged() override;

private:
    struct Playback {
        int state = -1;
        float time = 0.0f;  // normalised, unbounded
        bool fresh = true;  // just entered: events at the start time are still due
    };
    struct LayerRun {
        Playback current, next;
        bool inTransition = false;
        float elapsed = 0.0f, duration = 0.0f;  // seconds
        int transitionNameHash = 0, transitionUserNameHash = 0;
        bool transitionAnyState = false;
        float weight = 1.0f;
        // The transitions out of the current state were all checked and none held; since then the
        // parameters in `changed` took other values. A transition reading none of them (and
        // without an exit time) still does not hold.
        bool settled = false;
        uint64_t changed = 0;
    };
    struct ParamValue {
        float f = 0.0f;
        int i = 0;
        bool b = false;
        float velocity = 0.0f;  // SmoothDamp state
        bool isInt = false;     // the parameter's type is Int (read by the conditions)
        unsigned typeBit = 0;   // 1 << the parameter's type
    };
    struct PendingEvent {
        const AnimationEvent* event;
        float at;  // normalised occurrence time, for ordering
    };
    struct Handler {
        Ref<Behaviour> owner;
        const Behaviour* ownerKey;
        int nameHash;
        std::function<void(int)> fn;
        bool removed = false;
    };
    struct PoseScratch {
        HumanPose result, from, to;
        bool inUse = false;
    };
    struct BoneBinding {
        Ref<Transform> transform;
        Transform* live = nullptr;  // transform.get() as of bonesCheckedAt_
        Vector3 restPosition;
        Quaternion restRotation;
        Vector3 posedPosition;  // what the last pose wrote (local)
        Quaternion posedRotation;
        bool posedAtRest = false;  // the last pose left the bone unset (posed* hold its rest pose)
    };

    static constexpr unsigned TypeBit(AnimatorControllerParameterType t) { return 1u << static_cast<unsigned>(t); }
    /// The parameter's index when the id was looked up before, the binding is current and the type
    /// is one of `accepted`; else -1 (the full look-up then warns as it should).
    int KnownParam(int id, unsigned accepted) const {
        const ParamSlot& slot = paramSlots_[static_cast<unsigned>(id) % kParamSlots];
        if (slot.id != id || slot.index < 0 || !bonesBound_ || runtimeAnimatorController != source_ ||
            avatar.get() != boundAvatar_)
            return -1;
        return (params_[static_cast<size_t>(slot.index)].typeBit & accepted) ? slot.index : -1;
    }
    float GetFloat(int id, std::string_view name) const;
    void SetFloat(int id, float value, std::string_view name);
    void SetFloatDamped(int id, float value, float dampTime, float deltaTime, std::string_view name);
    int GetInteger(int id, std::string_view name) const;
    void SetInteger(int id, int value, std::string_view name);
    bool GetBool(int id, std::string_view name) const;
    void SetBool(int id, bool value, std::string_view name);
    void SetTrigger(int id, bool value, std::string_view name);
    void Play(int stateHash, int layer, float normalizedTime, std::string_view name);

    /// Brings the bound controller and avatar up to date with the public fields. Logically const:
    /// queries call it too.
    void Sync() const;
    void SyncNow();
    void ResetRuntime();
    void BindBones();
    /// Parameter index for the id or -1 (warning once when missing or of a type not in `accepted`).
    int Param(int id, std::string_view name, unsigned accepted, const char* op) const;
    bool LayerOk(int layer, const char* op) const;
    int ResolveState(int hash, int& layer, std::string_view name, const char* op) const;
    const AnimatorState& StateAt(int layer, int state) const;
    AnimatorStateInfo InfoOf(int layer, const Playback& p) const;
    float SpeedMultiplier(const AnimatorState& s) const;
    void StartCrossFade(int layer, int state, float seconds, float offset);

    void UpdateLayer(int layer, float step);
    void Advance(int layer, Playback& p, float step);
    const AnimatorStateTransition* FindTransition(int layer, float prev, float now, bool fresh, bool& anyState);
    /// Notes that the parameter took another value (its transitions are checked again).
    void Changed(int paramIndex);
    bool ConditionsHold(const AnimatorStateTransition& t) const;
    void TakeTransition(int layer, const AnimatorStateTransition& t, bool anyState);
    void DeliverEvents();
    void WriteCurves();
    void ApplyRootMotion(float step, float deltaTime);
    void ApplyPose();
    /// Writes the last pose back onto the bones (steps between poses).
    void HoldPose();
    /// Whether the bone's transform still holds what the last pose wrote, bit for bit.
    static bool HoldsPosed(const Transform& t, const BoneBinding& bind);
    /// Brings the bones' plain pointers up to date when anything was freed since they were read.
    void CheckBones();
    /// Counts the step towards the next pose; true when this step poses.
    bool PoseDue();
    void RunIK();

    template <class... A>
    void WarnOnce(const A&... parts) const;

    AnimatorControllerRef source_;  // what runtimeAnimatorController held when bound
    AnimatorControllerRef ctrl_;    // finalized data in use (source_ or a finalized copy)
    const Avatar* boundAvatar_ = nullptr;
    bool bonesBound_ = false;
    std::shared_ptr<const Avatar> defaultAvatar_;
    std::vector<ParamValue> params_;
    std::vector<LayerRun> layers_;
    std::vector<PendingEvent> pending_;
    std::vector<Ref<Behaviour>> ikTargets_;  // the IK pass's list, as of the marks below
    uint64_t ikFreeMark_ = 0;                // the engine's freeCount() + 1 when it was made; 0: never
    size_t ikComponentCount_ = 0;            // and the object's number of components then
    int ikDepth_ = 0;                        // IK passes running (an IK call may step the animator)
    std::vector<std::shared_ptr<Handler>> handlers_;
    int delivering_ = 0;             // DeliverEvents calls running (handlers may step the animator)
    bool handlersRemoved_ = false;   // flagged during a delivery, to be taken out after it
    std::unordered_set<int> unhandledLogged_;
    BoneBinding bones_[kHumanBoneCount];
    uint64_t bonesCheckedAt_ = 0;  // the engine's freeCount() when `live` was read; 0: never
    bool human_ = false;
    bool posed_ = false;          // the bones hold a pose of this binding (posedPosition/Rotation)
    bool posedLastStep_ = false;
    int stepsSincePose_ = 0;
    int poseStagger_ = -1;        // spreads the poses of animators sharing an interval over the steps
    Vector3 deltaPosition_;
    Quaternion deltaRotation_ = Quaternion::identity();
    Vector3 velocity_;
    Vector3 angularVelocity_;
    mutable std::unordered_set<std::string> warned_;
    // Parameter index by id, remembered for the ids the game uses every frame (direct-mapped; an
    // empty slot has index -1). Cleared with the parameters.
    struct ParamSlot {
        int id = 0;
        int index = -1;
    };
    static constexpr int kParamSlots = 64;
    mutable ParamSlot paramSlots_[kParamSlots];
};
