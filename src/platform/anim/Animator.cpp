/*
 * Steps animation state machines for one object and turns the result into parameter values, root
 * motion, bone poses and IK calls. Public calls first go through Sync, which rebinds when the
 * controller or avatar was reassigned, so cached indices match the current controller. Evaluate
 * drives a step in a fixed order: advance the layers and take transitions, deliver the events that
 * were passed, write curves into parameters, move the root, pose or hold the bones, then run IK.
 * Parameter setters mark changes on the layers, and the transition search uses those marks to skip
 * work that cannot have a new outcome.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>
#include <sstream>

#include "platform/anim/AnimatorSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"

namespace {
using Type = AnimatorControllerParameterType;
using Mode = AnimatorConditionMode;

// Occurrences of one looping event delivered in one step at most (a step spanning more loops than
// this is a tuning error: a tiny state length or a huge speed).
constexpr int kMaxEventRepeatsPerStep = 64;

// One bit per parameter type, so the types an accessor accepts form a mask that Param can test
// with a single AND.
constexpr unsigned Bit(Type t) { return 1u << static_cast<unsigned>(t); }
constexpr unsigned kFloatOnly = Bit(Type::Float);
constexpr unsigned kIntOnly = Bit(Type::Int);
// Triggers share the boolean storage, so GetBool and SetBool accept them too.
constexpr unsigned kBoolLike = Bit(Type::Bool) | Bit(Type::Trigger);
constexpr unsigned kTriggerOnly = Bit(Type::Trigger);
constexpr unsigned kAnyType = Bit(Type::Float) | Bit(Type::Int) | Bit(Type::Bool) | Bit(Type::Trigger);

/// Time within the current pass: the fraction for looping states, clamped to 0..1 otherwise.
float LocalTime(const AnimatorState& s, float t) {
    // State times count passes and are not wrapped while playing: 2.25 is a quarter into the third
    // pass. A looping state samples that at 0.25, a non-looping one at 1, its held end.
    if (s.loop) {
        const float f = t - std::floor(t);
        return f < 0.0f ? 0.0f : f;
    }
    return Mathf::Clamp01(t);
}

std::string IdText(int id, std::string_view name) {
    if (!name.empty()) return "'" + std::string(name) + "'";
    std::ostringstream s;
    s << "with hash " << id;
    return s.str();
}
}  // namespace

// The comparison is exact on purpose. The posed values were read back from the transform after it
// was written, so a bone nobody touched compares equal, and any outside change, however small,
// shows up as a difference.
bool Animator::HoldsPosed(const Transform& t, const BoneBinding& bind) {
    const Vector3& p = t.localPosition();
    const Quaternion& q = t.localRotation();
    return p.x == bind.posedPosition.x && p.y == bind.posedPosition.y && p.z == bind.posedPosition.z &&
           q.x == bind.posedRotation.x && q.y == bind.posedRotation.y && q.z == bind.posedRotation.z &&
           q.w == bind.posedRotation.w;
}

// The whole message is the key for having warned, so the same problem with another name or number
// in its text is logged once more. The text is built on each call, even when it is then not
// logged.
template <class... A>
void Animator::WarnOnce(const A&... parts) const {
    std::ostringstream s;
    s << "Animator on '" << (gameObject() ? gameObject()->name() : std::string("?")) << "': ";
    (s << ... << parts);
    std::string text = s.str();
    if (warned_.insert(text).second) Debug::LogWarning(text);
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

void Animator::Awake() { Sync(); }

// The stagger number is drawn while poseStagger_ is still negative, so enabling again or changing
// scene keeps the one already given.
void Animator::OnEnable() {
    if (Scene* s = gameObject()->scene()) {
        AnimatorSystem& system = s->GetSystem<AnimatorSystem>();
        system.Register(this);
        if (poseStagger_ < 0) poseStagger_ = system.NextStagger();
    }
}

void Animator::OnDisable() {
    if (Scene* s = gameObject()->scene())
        if (AnimatorSystem* sys = s->FindSystem<AnimatorSystem>()) sys->Unregister(this);
}

// An enabled animator registers with the system of the scene it is in now; a disabled one waits
// for its own OnEnable.
void Animator::OnSceneChanged() {
    if (isActiveAndEnabled()) OnEnable();
}

// ---------------------------------------------------------------------------------------------
// Binding

void Animator::Sync() const {
    // The public fields may have been reassigned since the last call; queries are const but the
    // object itself never is (components live on the heap), so bringing the binding up to date here
    // is safe.
    if (runtimeAnimatorController != source_ || avatar.get() != boundAvatar_ || !bonesBound_)
        const_cast<Animator*>(this)->SyncNow();
}

// source_ remembers the controller as it was assigned and ctrl_ the finalized one that is stepped,
// which may be a copy. Comparing against source_ keeps a copied controller from looking reassigned
// at the next Sync. The controller and the bones are checked separately, so a new avatar alone
// leaves parameters and layers as they are.
void Animator::SyncNow() {
    if (runtimeAnimatorController != source_) {
        source_ = runtimeAnimatorController;
        if (!source_) {
            ctrl_.reset();
        } else if (source_->finalized()) {
            ctrl_ = source_;
        } else {
            WarnOnce("controller '", source_->name, "' was not finalized; using a finalized copy");
            auto copy = std::make_shared<AnimatorController>(*source_);
            copy->Finalize();
            ctrl_ = std::move(copy);
        }
        // Must follow the change of ctrl_: it sizes params_ and layers_ to match, and indices from
        // the controller are used on both without further checks.
        ResetRuntime();
    }
    if (avatar.get() != boundAvatar_ || !bonesBound_) BindBones();
}

// Returns parameters and layers to the controller's defaults. The lookup slots go first because
// their indices belong to the previous parameter list, and pending events because they point into
// states. Without a controller both lists stay empty, which is what makes LayerOk fail in that
// case.
void Animator::ResetRuntime() {
    for (ParamSlot& slot : paramSlots_) slot = ParamSlot{};
    params_.clear();
    layers_.clear();
    pending_.clear();
    if (!ctrl_) return;
    params_.resize(ctrl_->parameters.size());
    for (size_t i = 0; i < ctrl_->parameters.size(); ++i) {
        const AnimatorControllerParameter& p = ctrl_->parameters[i];
        params_[i].isInt = p.type == Type::Int;
        params_[i].typeBit = Bit(p.type);
        params_[i].f = p.defaultFloat;
        params_[i].i = p.defaultInt;
        // A trigger starts unset whatever its defaultBool says.
        params_[i].b = p.type == Type::Bool ? p.defaultBool : false;
    }
    layers_.resize(ctrl_->layers.size());
    for (size_t i = 0; i < ctrl_->layers.size(); ++i) {
        LayerRun& L = layers_[i];
        L.weight = ctrl_->layers[i].defaultWeight;
        // A negative default index leaves the layer idle: stepping, curves and poses all skip a
        // layer without a current state.
        L.current.state = ctrl_->layers[i].stateMachine.defaultStateIndex;
    }
}

void Animator::BindBones() {
    // Set before the search, so a rig with missing bones is not searched again at each Sync.
    // Zeroing bonesCheckedAt_ makes CheckBones refresh the live pointers, and clearing posed_
    // makes the next step write a full pose instead of holding values from the old binding.
    bonesBound_ = true;
    bonesCheckedAt_ = 0;
    posed_ = false;
    boundAvatar_ = avatar.get();
    human_ = false;
    const Avatar* a = avatar.get();
    if (!a) {
        // Without an avatar, a bone named like the standard hips is the sign that the default
        // humanoid fits. If there is none the object counts as not human and its bindings are
        // emptied, with no warnings.
        if (!transform()->FindDeep(HumanBodyBoneName(HumanBodyBones::Hips))) {
            for (BoneBinding& b : bones_) b = BoneBinding{};
            return;
        }
        if (!defaultAvatar_) defaultAvatar_ = Avatar::DefaultHumanoid();
        a = defaultAvatar_.get();
    }
    // One named bone that cannot be found makes the whole rig not human, which stops posing. The
    // bones that were found stay bound, so GetBoneTransform still returns them. A bone without a
    // name in the avatar is optional and does not count against the rig.
    bool allRequired = a->isHuman();
    for (int i = 0; i < kHumanBoneCount; ++i) {
        const auto bone = static_cast<HumanBodyBones>(i);
        const Avatar::Bone& def = a->bone(bone);
        BoneBinding& bind = bones_[i];
        if (def.name.empty()) {
            bind = BoneBinding{};
            continue;
        }
        Transform* t = def.name == gameObject()->name() ? transform() : transform()->FindDeep(def.name);
        if (!t) {
            WarnOnce("bone ", HumanBodyBoneName(bone), " ('", def.name, "') was not found");
            bind = BoneBinding{};
            allRequired = false;
            continue;
        }
        if (def.hasRest) {
            bind.restPosition = def.restPosition;
            bind.restRotation = def.restRotation;
        } else if (bind.transform.get() != t) {
            // Rest pose from the transform the first time it is bound (later it may be posed).
            bind.restPosition = t->localPosition();
            bind.restRotation = t->localRotation();
        }
        bind.transform = t;
        bind.posedAtRest = false;
    }
    human_ = allRequired;
}

// Starts over from the bones as they stand now. With the transforms cleared, BindBones takes them
// for newly bound, so where the avatar gives no rest pose the present local pose becomes the rest
// pose. ResetRuntime is called here as well because Sync resets the runtime just when the
// controller changed.
void Animator::Rebind() {
    bonesBound_ = false;
    bonesCheckedAt_ = 0;
    for (BoneBinding& b : bones_) b.transform = nullptr;
    Sync();
    ResetRuntime();
}

bool Animator::isHuman() const {
    Sync();
    return human_;
}

// Returns null both for an index out of range, with a warning, and for a bone that is not bound,
// without one.
Transform* Animator::GetBoneTransform(HumanBodyBones bone) const {
    Sync();
    const int i = static_cast<int>(bone);
    if (i < 0 || i >= kHumanBoneCount) {
        WarnOnce("GetBoneTransform: ", i, " is not a bone");
        return nullptr;
    }
    return bones_[i].transform.get();
}

// ---------------------------------------------------------------------------------------------
// Parameters

int Animator::Param(int id, std::string_view name, unsigned accepted, const char* op) const {
    // Turns an id into an index into params_, or -1 after a warning, and the accessors rely on
    // that to skip their work. A known index ends the lookup here, before Sync and the slower
    // search.
    if (const int known = KnownParam(id, accepted); known >= 0) return known;
    Sync();
    if (!ctrl_) {
        WarnOnce(op, " ", IdText(id, name), ": no controller");
        return -1;
    }
    // Ids that leave the same remainder share a slot and push each other out. That costs a new
    // search but cannot give a wrong index, since the stored id is compared first. The cast to
    // unsigned keeps negative hashes from giving a negative slot.
    ParamSlot& slot = paramSlots_[static_cast<unsigned>(id) % kParamSlots];
    int i = slot.index >= 0 && slot.id == id ? slot.index : ctrl_->FindParameter(id);
    if (i < 0) {
        WarnOnce(op, ": parameter ", IdText(id, name), " does not exist");
        return -1;
    }
    slot = ParamSlot{id, i};
    // GetBool on a trigger passes, because its mask holds both bits; GetFloat on an integer fails
    // and the caller gets 0. The slot was filled before this test, which is fine because the index
    // is right whatever type was asked for.
    if (!(accepted & params_[static_cast<size_t>(i)].typeBit)) {
        WarnOnce(op, ": parameter '", ctrl_->parameters[static_cast<size_t>(i)].name, "' has another type");
        return -1;
    }
    return i;
}

bool Animator::HasParameter(std::string_view name) const {
    Sync();
    return ctrl_ && ctrl_->FindParameter(StringToHash(name)) >= 0;
}

int Animator::parameterCount() const {
    Sync();
    return static_cast<int>(params_.size());
}

float Animator::GetFloat(int id, std::string_view name) const {
    const int i = Param(id, name, kFloatOnly, "GetFloat");
    return i < 0 ? 0.0f : params_[static_cast<size_t>(i)].f;
}

// A value that is not finite is refused, so it cannot spread into conditions, speeds and blends.
void Animator::SetFloat(int id, float value, std::string_view name) {
    const int i = Param(id, name, kFloatOnly, "SetFloat");
    if (i < 0) return;
    if (!std::isfinite(value)) {
        WarnOnce("SetFloat: ignored a value that is not a number for '", ctrl_->parameters[static_cast<size_t>(i)].name, "'");
        return;
    }
    ParamValue& p = params_[static_cast<size_t>(i)];
    // Setting the value it already has is not marked, so calling this every frame with a constant
    // does not make settled layers check their transitions again.
    if (!(p.f == value)) Changed(i);
    p.f = value;
    // Drops the speed left from earlier damped calls, so that the next one starts from rest at
    // this value.
    p.velocity = 0.0f;
}

// Moves the parameter towards the value a little per call. The velocity is kept in the parameter
// between calls, so the caller repeats the call each frame with that frame's deltaTime. A dampTime
// of 0 or less jumps straight to the value.
void Animator::SetFloatDamped(int id, float value, float dampTime, float deltaTime, std::string_view name) {
    const int i = Param(id, name, kFloatOnly, "SetFloat");
    if (i < 0) return;
    ParamValue& p = params_[static_cast<size_t>(i)];
    if (!std::isfinite(value) || !std::isfinite(dampTime) || !std::isfinite(deltaTime)) {
        WarnOnce("SetFloat: ignored a damped value that is not a number for '", ctrl_->parameters[static_cast<size_t>(i)].name, "'");
        return;
    }
    const float was = p.f;
    if (dampTime <= 0.0f) {
        p.f = value;
        p.velocity = 0.0f;
    } else {
        p.f = Mathf::SmoothDamp(p.f, value, p.velocity, dampTime, Mathf::Max(0.0f, deltaTime));
    }
    if (!(p.f == was)) Changed(i);
}

int Animator::GetInteger(int id, std::string_view name) const {
    const int i = Param(id, name, kIntOnly, "GetInteger");
    return i < 0 ? 0 : params_[static_cast<size_t>(i)].i;
}

void Animator::SetInteger(int id, int value, std::string_view name) {
    const int i = Param(id, name, kIntOnly, "SetInteger");
    if (i < 0) return;
    ParamValue& p = params_[static_cast<size_t>(i)];
    if (p.i != value) Changed(i);
    p.i = value;
}

bool Animator::GetBool(int id, std::string_view name) const {
    const int i = Param(id, name, kBoolLike, "GetBool");
    return i >= 0 && params_[static_cast<size_t>(i)].b;
}

// Also works on triggers. One set this way is cleared like any other when a transition that tests
// it is taken.
void Animator::SetBool(int id, bool value, std::string_view name) {
    const int i = Param(id, name, kBoolLike, "SetBool");
    if (i < 0) return;
    ParamValue& p = params_[static_cast<size_t>(i)];
    if (p.b != value) Changed(i);
    p.b = value;
}

// Setting stores the flag, which stays up until a taken transition uses it or the caller passes
// false. Setting a trigger that is already up changes nothing, so two calls before a step still
// give one firing.
void Animator::SetTrigger(int id, bool value, std::string_view name) {
    const int i = Param(id, name, kTriggerOnly, value ? "SetTrigger" : "ResetTrigger");
    if (i < 0) return;
    ParamValue& p = params_[static_cast<size_t>(i)];
    if (p.b != value) Changed(i);
    p.b = value;
}

// Each layer has its own mask because each clears its own when it looks for transitions. With one
// shared mask, the first layer to check would hide the change from the rest.
void Animator::Changed(int paramIndex) {
    const uint64_t bit = AnimatorParameterBit(paramIndex);
    for (LayerRun& L : layers_) L.changed |= bit;
}

// ---------------------------------------------------------------------------------------------
// Layers and states

int Animator::layerCount() const {
    Sync();
    return static_cast<int>(layers_.size());
}

// Syncs before testing, so the index is judged against the current controller. A true result also
// means ctrl_ is set, as layers_ is empty without one; callers use ctrl_ right after on that
// ground.
bool Animator::LayerOk(int layer, const char* op) const {
    Sync();
    if (layer >= 0 && static_cast<size_t>(layer) < layers_.size()) return true;
    WarnOnce(op, ": no layer ", layer, " (", layers_.size(), " layers)");
    return false;
}

std::string Animator::GetLayerName(int layer) const {
    return LayerOk(layer, "GetLayerName") ? ctrl_->layers[static_cast<size_t>(layer)].name : std::string();
}

int Animator::GetLayerIndex(std::string_view layerName) const {
    Sync();
    return ctrl_ ? ctrl_->FindLayer(std::string(layerName)) : -1;
}

float Animator::GetLayerWeight(int layer) const {
    return LayerOk(layer, "GetLayerWeight") ? layers_[static_cast<size_t>(layer)].weight : 0.0f;
}

// Clamps to 0..1. The weight of layer 0 is stored and reported, but curves and poses count that
// layer as 1.
void Animator::SetLayerWeight(int layer, float weight) {
    if (!LayerOk(layer, "SetLayerWeight")) return;
    if (!std::isfinite(weight)) {
        WarnOnce("SetLayerWeight: ignored a weight that is not a number for layer ", layer);
        return;
    }
    layers_[static_cast<size_t>(layer)].weight = Mathf::Clamp01(weight);
}

// Does no checks: the layer must exist and the state must not be negative, so callers test for an
// idle layer first.
const AnimatorState& Animator::StateAt(int layer, int state) const {
    return ctrl_->layers[static_cast<size_t>(layer)].stateMachine.states[static_cast<size_t>(state)];
}

// Finds the state's index and, when layer comes in as -1, also writes back the layer it was found
// in. Callers must use the updated layer afterwards. Other negative layers are refused by LayerOk.
// The name is there for the warnings; the search goes by hash.
int Animator::ResolveState(int hash, int& layer, std::string_view name, const char* op) const {
    Sync();
    if (!ctrl_) {
        WarnOnce(op, " ", IdText(hash, name), ": no controller");
        return -1;
    }
    if (layer == -1) {
        // Layers are tried in order and the first match wins: a state present in layers 0 and 2
        // resolves to layer 0.
        for (size_t li = 0; li < layers_.size(); ++li) {
            const int s = ctrl_->FindState(static_cast<int>(li), hash);
            if (s >= 0) {
                layer = static_cast<int>(li);
                return s;
            }
        }
        WarnOnce(op, ": no state ", IdText(hash, name), " in any layer");
        return -1;
    }
    if (!LayerOk(layer, op)) return -1;
    const int s = ctrl_->FindState(layer, hash);
    if (s < 0) WarnOnce(op, ": no state ", IdText(hash, name), " in layer '", ctrl_->layers[static_cast<size_t>(layer)].name, "'");
    return s;
}

bool Animator::HasState(int layer, int stateHash) const {
    Sync();
    return ctrl_ && ctrl_->FindState(layer, stateHash) >= 0;
}

// Switches at once, dropping a running transition. Negative infinity as the time means no
// particular start: a state already playing on its own carries on, any other starts at 0. With a
// given time the state restarts even if it is the current one.
void Animator::Play(int stateHash, int layer, float normalizedTime, std::string_view name) {
    const int s = ResolveState(stateHash, layer, name, "Play");
    if (s < 0) return;
    LayerRun& L = layers_[static_cast<size_t>(layer)];
    const bool same = !L.inTransition && L.current.state == s;
    if (same && std::isinf(normalizedTime) && normalizedTime < 0.0f) return;
    // The layer must check all its transitions again, since the results remembered from the last
    // check belong to the state being left.
    L.settled = false;
    L.inTransition = false;
    L.next = Playback{};
    if (std::isinf(normalizedTime) && normalizedTime < 0.0f) {
        L.current = Playback{s, 0.0f, true};
        return;
    }
    // NaN and positive infinity start at 0, as do negative times. The final true marks the
    // playback as fresh, so an event exactly at the start is still delivered: starting at 0.5
    // fires an event at 0.5 on the next forward step.
    L.current = Playback{s, std::isfinite(normalizedTime) ? Mathf::Max(0.0f, normalizedTime) : 0.0f, true};
}

// Takes seconds for the length of the fade and passes of the target state for the offset. The
// negated test also catches NaN. With no fade time, or nothing to fade from, the target becomes
// current immediately.
void Animator::StartCrossFade(int layer, int state, float seconds, float offset) {
    LayerRun& L = layers_[static_cast<size_t>(layer)];
    L.settled = false;
    if (!(seconds > 0.0f) || L.current.state < 0) {
        L.inTransition = false;
        L.next = Playback{};
        L.current = Playback{state, offset, true};
        return;
    }
    if (L.inTransition) {
        // Interrupted: carry on from whichever side dominates the pose right now.
        if (L.duration <= 0.0f || L.elapsed / L.duration > 0.5f) L.current = L.next;
    }
    const std::string& from = StateAt(layer, L.current.state).fullPath;
    const std::string& to = StateAt(layer, state).fullPath;
    L.next = Playback{state, offset, true};
    L.inTransition = true;
    L.elapsed = 0.0f;
    L.duration = seconds;
    // Built from the full paths of both states, after an interruption may have changed which one
    // is current. The user name hash is 0 because no authored transition is behind this fade.
    L.transitionNameHash = AnimatorStringToHash(from + " -> " + to);
    L.transitionUserNameHash = 0;
    L.transitionAnyState = false;
}

void Animator::CrossFade(std::string_view stateName, float normalizedTransitionDuration, int layer,
                         float normalizedTimeOffset) {
    const int s = ResolveState(StringToHash(stateName), layer, stateName, "CrossFade");
    if (s < 0) return;
    const LayerRun& L = layers_[static_cast<size_t>(layer)];
    const float len = L.current.state >= 0 ? StateAt(layer, L.current.state).length : 0.0f;
    // The fraction is of the state being left: 0.25 of a 2 second state fades for 0.5 seconds. An
    // idle layer has length 0 here, so StartCrossFade jumps.
    const float seconds = std::isfinite(normalizedTransitionDuration) ? normalizedTransitionDuration * len : 0.0f;
    const float offset = std::isfinite(normalizedTimeOffset) ? Mathf::Max(0.0f, normalizedTimeOffset) : 0.0f;
    StartCrossFade(layer, s, seconds, offset);
}

void Animator::CrossFadeInFixedTime(std::string_view stateName, float fixedTransitionDuration, int layer,
                                    float fixedTimeOffset) {
    const int s = ResolveState(StringToHash(stateName), layer, stateName, "CrossFadeInFixedTime");
    if (s < 0) return;
    const float seconds = std::isfinite(fixedTransitionDuration) ? fixedTransitionDuration : 0.0f;
    // The offset arrives in seconds and is divided by the target's length: 0.5 seconds into a 2
    // second state is 0.25.
    const float offset =
        std::isfinite(fixedTimeOffset) ? Mathf::Max(0.0f, fixedTimeOffset) / StateAt(layer, s).length : 0.0f;
    StartCrossFade(layer, s, seconds, offset);
}

float Animator::SpeedMultiplier(const AnimatorState& s) const {
    return s.speedParameterIndex >= 0 ? params_[static_cast<size_t>(s.speedParameterIndex)].f : 1.0f;
}

AnimatorStateInfo Animator::InfoOf(int layer, const Playback& p) const {
    AnimatorStateInfo info;
    if (p.state < 0) return info;
    const AnimatorState& s = StateAt(layer, p.state);
    info.shortNameHash = s.nameHash;
    info.fullPathHash = s.fullPathHash;
    info.tagHash = s.tagHash;
    // Passed on unwrapped: the whole part is the number of finished passes and the fraction the
    // place in the current one.
    info.normalizedTime = p.time;
    info.length = s.length;
    info.speed = s.speed;
    info.speedMultiplier = SpeedMultiplier(s);
    info.loop = s.loop;
    info.valid = true;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (!LayerOk(layer, "GetCurrentAnimatorStateInfo")) return {};
    return InfoOf(layer, layers_[static_cast<size_t>(layer)].current);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    if (!LayerOk(layer, "GetNextAnimatorStateInfo")) return {};
    const LayerRun& L = layers_[static_cast<size_t>(layer)];
    return L.inTransition ? InfoOf(layer, L.next) : AnimatorStateInfo{};
}

bool Animator::IsInTransition(int layer) const {
    return LayerOk(layer, "IsInTransition") && layers_[static_cast<size_t>(layer)].inTransition;
}

AnimatorTransitionInfo Animator::GetAnimatorTransitionInfo(int layer) const {
    AnimatorTransitionInfo info;
    if (!LayerOk(layer, "GetAnimatorTransitionInfo")) return info;
    const LayerRun& L = layers_[static_cast<size_t>(layer)];
    if (!L.inTransition) return info;
    info.nameHash = L.transitionNameHash;
    info.userNameHash = L.transitionUserNameHash;
    info.duration = L.duration;
    info.normalizedTime = L.duration > 0.0f ? Mathf::Clamp01(L.elapsed / L.duration) : 1.0f;
    info.anyState = L.transitionAnyState;
    info.valid = true;
    return info;
}

// ---------------------------------------------------------------------------------------------
// Events

void Animator::AddEventHandler(Behaviour* owner, std::string_view eventName, std::function<void(int)> handler) {
    if (!owner || !handler) {
        WarnOnce("AddEventHandler('", eventName, "'): needs an owner and a handler; ignored");
        return;
    }
    // Dead entries are cleared out here, but not during a delivery, which walks the list by index
    // and would skip or repeat handlers if entries moved.
    if (delivering_ == 0)
        std::erase_if(handlers_, [](const std::shared_ptr<Handler>& h) { return h->removed || !h->owner; });
    auto h = std::make_shared<Handler>();
    h->owner = owner;
    // The address is kept beside the reference for comparison, so RemoveEventHandlers can match
    // the entry even when the reference no longer gives an object.
    h->ownerKey = owner;
    h->nameHash = StringToHash(eventName);
    h->fn = std::move(handler);
    handlers_.push_back(std::move(h));
}

void Animator::AddEventHandler(Behaviour* owner, std::string_view eventName, std::function<void()> handler) {
    // An empty function must be caught before wrapping: the lambda around it would not be empty,
    // would pass the other overload's check, and would throw when the event came.
    if (!handler) {
        AddEventHandler(owner, eventName, std::function<void(int)>());
        return;
    }
    AddEventHandler(owner, eventName, std::function<void(int)>([fn = std::move(handler)](int) { fn(); }));
}

// Flags first, so that even in the middle of a delivery the owner gets no further call, not even
// for events already queued.
void Animator::RemoveEventHandlers(const Behaviour* owner) {
    for (auto& h : handlers_)
        if (h->ownerKey == owner) h->removed = true;
    if (delivering_ > 0) {
        handlersRemoved_ = true;  // taken out once the delivery ends
        return;
    }
    std::erase_if(handlers_, [owner](const std::shared_ptr<Handler>& h) { return h->ownerKey == owner; });
}

void Animator::DeliverEvents() {
    if (pending_.empty()) return;
    // Taken out while delivered, in case a handler steps this animator again; the storage comes
    // back afterwards.
    std::vector<PendingEvent> events;
    events.swap(pending_);
    // The handlers registered when the delivery starts get the events; handlers added meanwhile
    // wait for the next step. Nothing leaves the list before the delivery ends (removed ones are
    // flagged), so the indices and the handlers called stay valid.
    const size_t count = handlers_.size();
    ++delivering_;
    for (const PendingEvent& e : events) {
        bool delivered = false;
        for (size_t k = 0; k < count; ++k) {
            // This reference stays valid if the handler adds others: the list may move its shared
            // pointers when it grows, but not the Handler objects they own.
            Handler& h = *handlers_[k];
            if (h.removed || h.nameHash != e.event->nameHash) continue;
            Behaviour* b = h.owner.get();
            // Tested for each event, because an earlier handler may have destroyed or disabled
            // this owner. An event whose handlers are all skipped counts as not handled.
            if (!b || b->destroyRequested() || !b->isActiveAndEnabled()) continue;
            h.fn(e.event->intParameter);
            delivered = true;
        }
        if (!delivered && unhandledLogged_.insert(e.event->nameHash).second)
            Debug::LogDebug("Animator on '", gameObject()->name(), "': event '", e.event->functionName,
                            "' has no handler");
    }
    // With nested deliveries the outermost one cleans up, as those further out still use their
    // indices.
    if (--delivering_ == 0 && handlersRemoved_) {
        handlersRemoved_ = false;
        std::erase_if(handlers_, [](const std::shared_ptr<Handler>& h) { return h->removed; });
    }
    events.clear();
    if (pending_.empty() && pending_.capacity() < events.capacity()) pending_.swap(events);
}

// ---------------------------------------------------------------------------------------------
// Stepping

void Animator::Advance(int layer, Playback& p, float step) {
    // Moves one playback forward and queues the events it passes. Time is measured in passes: a
    // step of 0.1 at speed 1 with multiplier 2 in a state of length 0.5 adds 0.4.
    if (p.state < 0) return;
    const AnimatorState& s = StateAt(layer, p.state);
    const float dn = step * s.speed * SpeedMultiplier(s) / s.length;
    // Without forward movement the playback stays fresh, so an event at its start is not lost when
    // the first step is 0 long.
    if (!(dn > 0.0f)) {
        if (dn < 0.0f) p.time = Mathf::Max(0.0f, p.time + dn);  // backwards: no events
        return;
    }
    const float prev = p.time, now = prev + dn;
    // A step covers the times after prev up to and including now, so an event on the border
    // between two steps fires once. A fresh playback has no earlier step that could have delivered
    // prev, so prev is included.
    const bool inclusive = p.fresh;
    const size_t first = pending_.size();
    for (const AnimationEvent& e : s.events) {
        if (s.loop) {
            // Occurrences at k + e for k = 0, 1, 2...
            float k = inclusive ? std::ceil(prev - e.time) : std::floor(prev - e.time) + 1.0f;
            if (k < 0.0f) k = 0.0f;
            int count = 0;
            for (; k + e.time <= now; k += 1.0f) {
                if (++count > kMaxEventRepeatsPerStep) {
                    WarnOnce("state '", s.fullPath, "' passed event '", e.functionName, "' more than ",
                             kMaxEventRepeatsPerStep, " times in one step; the rest were dropped");
                    break;
                }
                pending_.push_back({&e, k + e.time});
            }
        } else if ((inclusive ? e.time >= prev : e.time > prev) && e.time <= now) {
            pending_.push_back({&e, e.time});
        }
    }
    // By time, keeping the state's order for events at the same moment (an insertion sort: a step
    // passes a few events at most, and std::stable_sort would take a buffer from the heap).
    for (size_t i = first + 1; i < pending_.size(); ++i) {
        const PendingEvent e = pending_[i];
        size_t j = i;
        for (; j > first && e.at < pending_[j - 1].at; --j) pending_[j] = pending_[j - 1];
        pending_[j] = e;
    }
    p.time = now;
    p.fresh = false;
}

// All conditions must hold, and a transition without conditions holds at once. conditionParameters
// runs parallel to conditions and gives the index into params_ for each.
bool Animator::ConditionsHold(const AnimatorStateTransition& t) const {
    for (size_t i = 0; i < t.conditions.size(); ++i) {
        const AnimatorCondition& c = t.conditions[i];
        const ParamValue& v = params_[static_cast<size_t>(t.conditionParameters[i])];
        const bool isInt = v.isInt;
        bool ok = false;
        switch (c.mode) {
            case Mode::If: ok = v.b; break;
            case Mode::IfNot: ok = !v.b; break;
            case Mode::Greater: ok = isInt ? static_cast<float>(v.i) > c.threshold : v.f > c.threshold; break;
            case Mode::Less: ok = isInt ? static_cast<float>(v.i) < c.threshold : v.f < c.threshold; break;
            // Equality compares integers, with the threshold rounded to the nearest one, so that a
            // float threshold cannot miss by a rounding error.
            case Mode::Equals: ok = v.i == static_cast<int>(std::lround(c.threshold)); break;
            case Mode::NotEqual: ok = v.i != static_cast<int>(std::lround(c.threshold)); break;
        }
        if (!ok) return false;
    }
    return true;
}

const AnimatorStateTransition* Animator::FindTransition(int layer, float prev, float now, bool fresh,
                                                        bool& anyState) {
    // Returns the first transition that may be taken: any-state ones before the state's own, both
    // in list order. Works on the times before and after this step's Advance, and sets anyState to
    // tell the two kinds apart.
    const AnimatorStateMachine& sm = ctrl_->layers[static_cast<size_t>(layer)].stateMachine;
    LayerRun& L = layers_[static_cast<size_t>(layer)];
    const int current = L.current.state;
    const AnimatorState& s = sm.states[static_cast<size_t>(current)];
    // Transitions that did not hold at the last check and read no parameter changed since still do
    // not: only those reading a changed one (and exit times) need looking at, in the usual order.
    const bool settled = L.settled;
    const uint64_t changed = L.changed;
    L.settled = true;  // unless a transition is taken below
    // The changes are used up here, after being copied. Changes made from now on belong to the
    // next check.
    L.changed = 0;
    // The cheap way out for most steps. Exit times are excluded because they can come due through
    // time alone, with no parameter changing.
    if (settled && !s.hasExitTimeTransition && !(s.transitionParameterMask & changed)) return nullptr;
    for (const AnimatorStateTransition& t : sm.anyStateTransitions) {
        // Any-state transitions also apply while their own destination plays; unless allowed to,
        // they must not restart it.
        if (!t.valid || (!t.canTransitionToSelf && t.destinationIndex == current)) continue;
        if (settled && !(t.parameterMask & changed)) continue;
        if (ConditionsHold(t)) {
            anyState = true;
            return &t;
        }
    }
    for (const AnimatorStateTransition& t : s.transitions) {
        if (!t.valid) continue;
        if (settled && !t.hasExitTime && !(t.parameterMask & changed)) continue;
        if (t.hasExitTime) {
            bool reached;
            if (s.loop && t.exitTime < 1.0f) {
                // With exit time 0.75 and a step from 1.6 to 1.8, k is floor(1.05) = 1 and the
                // exit moment 1.75 lies inside the step. From 1.8 to 1.9 it is already behind, so
                // a condition that becomes true then waits for 2.75.
                const float k = std::floor(now - t.exitTime);  // latest pass whose exit moment is <= now
                const float at = k + t.exitTime;
                reached = k >= 0.0f && (fresh ? at >= prev : at > prev);
            } else {
                // For a state that does not loop, or an exit time of 1 or more, time since the
                // start counts and the exit stays open once reached: 2.5 on a looping state means
                // after two and a half passes.
                reached = now >= t.exitTime;
            }
            if (!reached) continue;
        }
        if (ConditionsHold(t)) {
            anyState = false;
            return &t;
        }
    }
    return nullptr;
}

void Animator::TakeTransition(int layer, const AnimatorStateTransition& t, bool anyState) {
    for (size_t i = 0; i < t.conditions.size(); ++i) {
        const int pi = t.conditionParameters[i];
        // The triggers this transition tested are used up. Layers run in order, so one later in
        // the same step no longer sees them. Changed tells all layers, as a condition asking for
        // the trigger to be unset may hold now.
        if (ctrl_->parameters[static_cast<size_t>(pi)].type == Type::Trigger && params_[static_cast<size_t>(pi)].b) {
            params_[static_cast<size_t>(pi)].b = false;
            Changed(pi);
        }
    }
    LayerRun& L = layers_[static_cast<size_t>(layer)];
    L.settled = false;
    // An instant switch leaves no transition to report. The new state begins advancing with the
    // next step, so a layer takes at most one transition per step.
    if (t.duration <= 0.0f) {
        L.current = Playback{t.destinationIndex, t.offset, true};
        L.inTransition = false;
        L.next = Playback{};
        return;
    }
    // Must be read while current is still the state being left. Any-state transitions use a fixed
    // name, whatever state they started from.
    const std::string from = anyState ? std::string("AnyState") : StateAt(layer, L.current.state).fullPath;
    L.next = Playback{t.destinationIndex, t.offset, true};
    L.inTransition = true;
    L.elapsed = 0.0f;
    L.duration = t.duration;
    L.transitionNameHash = AnimatorStringToHash(from + " -> " + StateAt(layer, t.destinationIndex).fullPath);
    L.transitionUserNameHash = t.userNameHash;
    L.transitionAnyState = anyState;
}

// Steps one layer: either both sides of a running fade, or the current state followed by a search
// for a transition.
void Animator::UpdateLayer(int layer, float step) {
    LayerRun& L = layers_[static_cast<size_t>(layer)];
    if (L.current.state < 0) return;
    if (L.inTransition) {
        // Both sides play on during the fade, so events of the outgoing state are still queued,
        // ahead of those of the incoming one. No transition is searched meanwhile; triggers set
        // now stay up until the fade is over.
        Advance(layer, L.current, step);
        Advance(layer, L.next, step);
        L.elapsed += step;
        if (L.elapsed >= L.duration) {
            // The incoming state keeps the time it gained during the fade. Clearing settled gives
            // it a full check of its transitions on the next step.
            L.current = L.next;
            L.next = Playback{};
            L.inTransition = false;
            L.settled = false;
        }
        return;
    }
    // Both are read before Advance, which changes them; the exit time test needs the interval just
    // covered.
    const float prev = L.current.time;
    const bool fresh = L.current.fresh;
    Advance(layer, L.current, step);
    bool anyState = false;
    if (const AnimatorStateTransition* t = FindTransition(layer, prev, L.current.time, fresh, anyState))
        TakeTransition(layer, *t, anyState);
}

// Writes the curves of the playing states into float parameters, lower layers first. This comes
// after the transition search, so conditions see the new values on the next step, and after the
// event handlers, so a curve at full weight replaces a value they set.
void Animator::WriteCurves() {
    for (size_t li = 0; li < layers_.size(); ++li) {
        const LayerRun& L = layers_[li];
        const float w = li == 0 ? 1.0f : L.weight;
        if (w <= 0.0f || L.current.state < 0) continue;
        const AnimatorState& a = StateAt(static_cast<int>(li), L.current.state);
        const AnimatorState* b = L.inTransition ? &StateAt(static_cast<int>(li), L.next.state) : nullptr;
        const float blend = b && L.duration > 0.0f ? Mathf::Clamp01(L.elapsed / L.duration) : 0.0f;
        auto write = [&](int pi, float value) {
            ParamValue& p = params_[static_cast<size_t>(pi)];
            const float was = p.f;
            // Mixes with what the parameter holds, including what lower layers just wrote: 1 from
            // the base and 3 from a layer at weight 0.25 give 1.5.
            p.f = w >= 1.0f ? value : Mathf::Lerp(p.f, value, w);
            if (!(p.f == was)) Changed(pi);
        };
        for (size_t ci = 0; ci < a.curves.size(); ++ci) {
            const int pi = a.curveParameters[ci];
            if (pi < 0) continue;
            float value = a.curves[ci].second.Evaluate(LocalTime(a, L.current.time));
            if (b) {
                // A parameter driven by both states is blended and written once. One driven by a
                // single state is written without fading.
                auto it = std::find(b->curveParameters.begin(), b->curveParameters.end(), pi);
                if (it != b->curveParameters.end()) {
                    const size_t bi = static_cast<size_t>(it - b->curveParameters.begin());
                    value = Mathf::Lerp(value, b->curves[bi].second.Evaluate(LocalTime(*b, L.next.time)), blend);
                }
            }
            write(pi, value);
        }
        if (b) {
            // Covers the curves found just in the incoming state; those shared with the outgoing
            // one were blended above and would be overwritten here.
            for (size_t ci = 0; ci < b->curves.size(); ++ci) {
                const int pi = b->curveParameters[ci];
                if (pi < 0 || std::find(a.curveParameters.begin(), a.curveParameters.end(), pi) != a.curveParameters.end())
                    continue;
                write(pi, b->curves[ci].second.Evaluate(LocalTime(*b, L.next.time)));
            }
        }
    }
}

void Animator::ApplyRootMotion(float step, float deltaTime) {
    // Cleared before any early return, so a step without movement does not leave the previous
    // step's deltas to be read again.
    deltaPosition_ = Vector3::zero();
    deltaRotation_ = Quaternion::identity();
    velocity_ = Vector3::zero();
    angularVelocity_ = Vector3::zero();
    // Root motion comes from the base layer alone; other layers do not move the object.
    if (layers_.empty() || layers_[0].current.state < 0 || !(step > 0.0f)) return;
    const LayerRun& L = layers_[0];
    auto motionOf = [&](int state) {
        const AnimatorState& s = StateAt(0, state);
        RootMotion m = s.rootMotion ? s.rootMotion(*this) : RootMotion{};
        if (!m.velocity.IsFinite() || !std::isfinite(m.turnRate)) {
            WarnOnce("root motion of state '", s.fullPath, "' is not a number; ignored");
            m = RootMotion{};
        }
        return m;
    };
    RootMotion m = motionOf(L.current.state);
    if (L.inTransition) {
        const RootMotion n = motionOf(L.next.state);
        const float blend = L.duration > 0.0f ? Mathf::Clamp01(L.elapsed / L.duration) : 1.0f;
        m.velocity = Vector3::Lerp(m.velocity, n.velocity, blend);
        m.turnRate = Mathf::Lerp(m.turnRate, n.turnRate, blend);
    }
    Transform* tr = transform();
    const float turn = m.turnRate * step;
    // Move along the heading halfway through the turn of this step (most states do not turn).
    const Quaternion heading =
        turn == 0.0f ? tr->rotation() : Quaternion::AngleAxis(turn * 0.5f, Vector3::up()) * tr->rotation();
    deltaPosition_ = heading * (m.velocity * step);
    deltaRotation_ = turn == 0.0f ? Quaternion::identity() : Quaternion::AngleAxis(turn, Vector3::up());
    if (deltaTime > 0.0f) {
        // Divided by deltaTime, not by step, so playback speed shows in it: 3 units per second at
        // speed 2 gives a velocity of 6. The turn is in degrees, the angular velocity in radians.
        velocity_ = deltaPosition_ / deltaTime;
        angularVelocity_ = Vector3(0.0f, turn * Mathf::Deg2Rad / deltaTime, 0.0f);
    }
    // The deltas and velocities above are available even when they are not applied here. With
    // onAnimatorMove set, moving the object is left to that callback.
    if (!applyRootMotion) return;
    if (onAnimatorMove) {
        onAnimatorMove(deltaPosition_, deltaRotation_);
        return;
    }
    if (deltaPosition_.sqrMagnitude() > 0.0f || turn != 0.0f)
        tr->SetPositionAndRotation(tr->position() + deltaPosition_, deltaRotation_ * tr->rotation());
}

// Blends each layer's two states, lays the layers over each other by weight, and writes the result
// to the bones relative to their rest pose. Uses the live pointers, so CheckBones must have run
// first.
void Animator::ApplyPose() {
    if (!human_) return;
    static const HumanPose kNoPose;
    // The poses are worked out in storage shared by the animators (warm in the cache from one to
    // the next, and cleared only where they were written); a pose function that poses another
    // animator meanwhile gets storage of its own.
    thread_local PoseScratch shared;
    std::optional<PoseScratch> own;
    PoseScratch& scratch = shared.inUse ? own.emplace() : shared;
    scratch.inUse = true;
    HumanPose& result = scratch.result;
    HumanPose& a = scratch.from;
    HumanPose& b = scratch.to;
    result.Clear();
    for (size_t li = 0; li < layers_.size(); ++li) {
        const LayerRun& L = layers_[li];
        const float w = li == 0 ? 1.0f : L.weight;
        if (w <= 0.0f || L.current.state < 0) continue;
        const AnimatorState& sa = StateAt(static_cast<int>(li), L.current.state);
        const AnimatorState* sb = L.inTransition ? &StateAt(static_cast<int>(li), L.next.state) : nullptr;
        const bool poseA = bool(sa.pose), poseB = sb && sb->pose;
        // A layer whose states pose nothing (an upper-body layer at rest) leaves every bone as the
        // layers below gave it.
        if (!poseA && !poseB) continue;
        // A side without a pose function is not cleared, so its storage may still hold another
        // animator's pose. kNoPose stands in for it below.
        if (poseA) {
            a.Clear();
            sa.pose(LocalTime(sa, L.current.time), *this, a);
        }
        if (poseB) {
            b.Clear();
            sb->pose(LocalTime(*sb, L.next.time), *this, b);
        }
        const HumanPose& from = poseA ? a : kNoPose;
        const HumanPose& to = poseB ? b : kNoPose;
        const float blend = sb ? (L.duration > 0.0f ? Mathf::Clamp01(L.elapsed / L.duration) : 1.0f) : 0.0f;
        // Bones neither side touched are unset on both: nothing to blend.
        for (uint32_t m = from.touchedBones() | to.touchedBones(); m; m &= m - 1) {
            const auto bone = static_cast<HumanBodyBones>(std::countr_zero(m));
            const BonePose& pa = from[bone];
            const BonePose& pb = to[bone];
            BonePose& out = result[bone];
            // Rotation channel.
            if (pa.hasRotation || pb.hasRotation) {
                Quaternion q;
                float cover;
                if (pa.hasRotation && pb.hasRotation) {
                    q = Quaternion::Slerp(pa.rotation, pb.rotation, blend);
                    cover = 1.0f;
                } else if (pa.hasRotation) {
                    q = pa.rotation;
                    cover = 1.0f - blend;
                } else {
                    q = pb.rotation;
                    cover = blend;
                }
                // When one side alone has a rotation, cover is that side's share of the fade, so
                // the bone fades between it and the layers below. At weight 0.5, halfway through a
                // fade into the state that has it, t is 0.25.
                const float t = w * cover;
                out.rotation = t >= 1.0f ? q : Quaternion::Slerp(out.rotation, q, t);
                out.hasRotation = true;
            }
            // Offset channel.
            if (pa.hasOffset || pb.hasOffset) {
                Vector3 o;
                float cover;
                if (pa.hasOffset && pb.hasOffset) {
                    o = Vector3::Lerp(pa.offset, pb.offset, blend);
                    cover = 1.0f;
                } else if (pa.hasOffset) {
                    o = pa.offset;
                    cover = 1.0f - blend;
                } else {
                    o = pb.offset;
                    cover = blend;
                }
                const float t = w * cover;
                out.offset = t >= 1.0f ? o : Vector3::Lerp(out.offset, o, t);
                out.hasOffset = true;
            }
        }
    }
    const uint32_t set = result.touchedBones();
    for (int i = 0; i < kHumanBoneCount; ++i) {
        BoneBinding& bind = bones_[i];
        Transform* t = bind.live;
        if (!t) continue;
        const bool atRest = !((set >> i) & 1u);
        // A bone left unset again, still holding the rest pose the last pose wrote, would be
        // written the same values: nothing to do.
        if (atRest && bind.posedAtRest && HoldsPosed(*t, bind)) continue;
        const BonePose& p = std::as_const(result)[static_cast<HumanBodyBones>(i)];
        t->SetLocalPositionAndRotation(bind.restPosition + p.offset, bind.restRotation * p.rotation);
        // Read back instead of stored from the sums above, so HoldsPosed compares against exactly
        // what the transform keeps.
        bind.posedPosition = t->localPosition();
        bind.posedRotation = t->localRotation();
        bind.posedAtRest = atRest;
    }
    // Frees the shared storage for the next animator on this thread. It stays marked until the
    // bones are written, as result is read up to there.
    scratch.inUse = false;
    posed_ = true;
}

// Runs on the steps between poses. Putting moved bones back matters for IK, which runs after this:
// its adjustments start from the same pose again and do not add up.
void Animator::HoldPose() {
    // Only bones someone turned or moved since need writing back (what the transform would find
    // for the others, whose pose it holds as written).
    for (BoneBinding& bind : bones_) {
        Transform* t = bind.live;
        if (!t || HoldsPosed(*t, bind)) continue;
        t->SetLocalPositionAndRotation(bind.posedPosition, bind.posedRotation);
    }
}

void Animator::CheckBones() {
    // The bones' handles are read again only after something was freed (most steps nothing was).
    const Engine* engine = Engine::TryCurrent();
    // The added 1 keeps 0 free to mean unknown. Without an engine there is no count to go by, so
    // the handles are read again each time.
    const uint64_t now = engine ? engine->freeCount() + 1 : 0;
    if (now != 0 && now == bonesCheckedAt_) return;
    for (BoneBinding& bind : bones_) bind.live = bind.transform.get();
    bonesCheckedAt_ = now;
}

// Spreads posing over several steps: true means pose now, false means hold. An animator not yet
// posed since binding is due at once, so HoldPose has values to restore.
bool Animator::PoseDue() {
    const int interval = poseInterval > 1 ? poseInterval : 1;
    if (interval == 1 || !posed_) {
        stepsSincePose_ = 0;
        return true;
    }
    if (stepsSincePose_ == 0 && poseStagger_ > 0) {
        // First held step of this animator: start part-way into the interval so that animators
        // switched together do not all pose on the same step.
        stepsSincePose_ = poseStagger_ % interval;
        poseStagger_ = 0;
    }
    if (++stepsSincePose_ >= interval) {
        stepsSincePose_ = 0;
        return true;
    }
    return false;
}

void Animator::RunIK() {
    bool any = false;
    // Most of the work below is avoided when no layer asks for an IK pass.
    for (const AnimatorControllerLayer& l : ctrl_->layers) any = any || l.iKPass;
    if (!any) return;
    // The object's behaviours that take the IK pass, found again only when its components may have
    // changed (one was added, or something was freed). An IK call that steps this animator again
    // meanwhile gets a list of its own.
    const Engine* engine = Engine::TryCurrent();
    const uint64_t freeMark = engine ? engine->freeCount() + 1 : 0;
    const size_t componentCount = gameObject()->components().size();
    std::vector<Ref<Behaviour>> own;
    const bool nested = ikDepth_ > 0;
    // The list is reused while both marks agree: a removed component shows in the free count, an
    // added one in the component count. A nested call must not rebuild ikTargets_, as the outer
    // loop is still walking it.
    if (nested || freeMark == 0 || freeMark != ikFreeMark_ || componentCount != ikComponentCount_) {
        std::vector<Ref<Behaviour>>& targets = nested ? own : ikTargets_;
        targets.clear();
        for (const auto& c : gameObject()->components()) {
            Behaviour* b = c->AsBehaviour();
            if (b && b != this && b->HasHook(kHookAnimatorIK)) targets.emplace_back(b);
        }
        if (!nested) {
            ikFreeMark_ = freeMark;
            ikComponentCount_ = componentCount;
        }
    }
    const std::vector<Ref<Behaviour>>& targets = nested ? own : ikTargets_;
    if (targets.empty()) return;
    ++ikDepth_;
    for (size_t li = 0; li < ctrl_->layers.size(); ++li) {
        if (!ctrl_->layers[li].iKPass) continue;
        for (const Ref<Behaviour>& r : targets) {
            Behaviour* b = r.get();
            // Checked again before each call, because an earlier target may have destroyed or
            // disabled this one.
            if (b && !b->destroyRequested() && b->isActiveAndEnabled()) b->OnAnimatorIK(static_cast<int>(li));
        }
    }
    --ikDepth_;
}

void Animator::Evaluate(float deltaTime) {
    Sync();
    if (!ctrl_) {
        // Without a controller the movement of the last step is cleared, so readers do not see the
        // object as still moving.
        deltaPosition_ = velocity_ = angularVelocity_ = Vector3::zero();
        deltaRotation_ = Quaternion::identity();
        return;
    }
    // Holding the old controller also keeps its events alive, which the queued entries point to
    // while they are delivered.
    const AnimatorControllerRef keep = ctrl_;  // handlers may swap the controller mid-step
    // A bad or negative time becomes a step of 0, which still checks transitions and poses, so
    // Evaluate(0) applies parameter changes without moving time.
    if (!std::isfinite(deltaTime) || deltaTime < 0.0f) deltaTime = 0.0f;
    float rate = speed;
    if (!std::isfinite(rate)) {
        WarnOnce("speed is not a number; using 1");
        rate = 1.0f;
    } else if (rate < 0.0f) {
        WarnOnce("speed ", rate, " is below 0 (backwards play is not supported); using 0");
        rate = 0.0f;
    }
    const float step = deltaTime * rate;
    pending_.clear();
    // All layers finish before a handler runs, so handlers see a consistent state and can call
    // Play or CrossFade without disturbing a layer in mid-step.
    for (size_t li = 0; li < layers_.size(); ++li) UpdateLayer(static_cast<int>(li), step);
    DeliverEvents();
    if (ctrl_ != keep) return;  // a handler replaced the controller: the new one starts next step
    // Curves come before root motion and poses, whose functions receive this animator and so can
    // read this step's values from it.
    WriteCurves();
    ApplyRootMotion(step, deltaTime);
    posedLastStep_ = false;
    if (human_) {
        CheckBones();
        posedLastStep_ = PoseDue();
        if (posedLastStep_) ApplyPose();
        else HoldPose();
    }
    // Comes last, on top of the finished pose, and also on steps where the pose was held.
    RunIK();
}
