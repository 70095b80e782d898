/*
 * Builds an animator controller's data and turns the names in it into the indexes and hashes used
 * for look-ups. The Add calls append parameters and layers and clear the finalized flag; Finalize
 * then checks the whole controller, repairs or leaves out what it can't use, and fills the look-up
 * tables. It handles parameters first, then in each layer the states, the transitions and the
 * default state, since later steps store indexes settled by earlier ones. The hash-based finders
 * read those tables, so they reflect the last Finalize and not additions made after it.
 */
#include "platform/anim/AnimatorController.h"

#include <cmath>

#include "platform/anim/AnimatorHash.h"
#include "platform/core/Log.h"

namespace {
using Type = AnimatorControllerParameterType;
using Mode = AnimatorConditionMode;

const char* TypeName(Type t) {
    switch (t) {
        case Type::Float: return "float";
        case Type::Int: return "int";
        case Type::Bool: return "bool";
        case Type::Trigger: return "trigger";
    }
    return "?";
}

const char* ModeName(Mode m) {
    switch (m) {
        case Mode::If: return "If";
        case Mode::IfNot: return "IfNot";
        case Mode::Greater: return "Greater";
        case Mode::Less: return "Less";
        case Mode::Equals: return "Equals";
        case Mode::NotEqual: return "NotEqual";
    }
    return "?";
}

// Equals and NotEqual are accepted for ints alone, so a float has to be tested with Greater or
// Less, and bools and triggers with If or IfNot. A value outside the enum fits nothing.
bool ModeFits(Mode m, Type t) {
    switch (m) {
        case Mode::If:
        case Mode::IfNot: return t == Type::Bool || t == Type::Trigger;
        case Mode::Greater:
        case Mode::Less: return t == Type::Float || t == Type::Int;
        case Mode::Equals:
        case Mode::NotEqual: return t == Type::Int;
    }
    return false;
}
}  // namespace

void AnimatorController::AddFloat(const std::string& n, float defaultValue) {
    AddParameter(n, Type::Float).defaultFloat = defaultValue;
}

void AnimatorController::AddInt(const std::string& n, int defaultValue) {
    AddParameter(n, Type::Int).defaultInt = defaultValue;
}

void AnimatorController::AddBool(const std::string& n, bool defaultValue) {
    AddParameter(n, Type::Bool).defaultBool = defaultValue;
}

void AnimatorController::AddTrigger(const std::string& n) { AddParameter(n, Type::Trigger); }

// The new parameter can't be found by name or hash until Finalize has put it into the table.
// Duplicates are accepted here and dropped there. Use the returned reference before adding another
// parameter, because a growing list can move its elements.
AnimatorControllerParameter& AnimatorController::AddParameter(const std::string& n,
                                                              AnimatorControllerParameterType type) {
    AnimatorControllerParameter p;
    p.name = n;
    p.type = type;
    p.nameHash = AnimatorStringToHash(n);
    parameters.push_back(std::move(p));
    finalized_ = false;
    return parameters.back();
}

// The layer starts without states. Fill it through the returned reference before the next
// AddLayer, which can move the stored layers. The weight is stored as given, and Finalize brings
// it into 0..1.
AnimatorControllerLayer& AnimatorController::AddLayer(const std::string& n, float defaultWeight, bool iKPass) {
    AnimatorControllerLayer layer;
    layer.name = n;
    layer.defaultWeight = defaultWeight;
    layer.iKPass = iKPass;
    layers.push_back(std::move(layer));
    finalized_ = false;
    return layers.back();
}

// Returns true when nothing was warned about. False doesn't mean the controller is unusable: bad
// values have been replaced and bad entries left out. Repairs are written into the public data, so
// a weight of 1.5 warns once, becomes 1 and passes the next call, while a transition to a missing
// state warns each time.
bool AnimatorController::Finalize() {
    bool ok = true;
    auto warn = [&](const auto&... parts) {
        Debug::LogWarning("AnimatorController '", name, "': ", parts...);
        ok = false;
    };

    // Parameters: unique names.
    parameterByHash_.clear();
    // No increment in the loop header: erasing entry i moves the next one into its place, so i
    // advances only past a parameter that is kept. The table holds indexes below i at that point,
    // so an erase never shifts an index already stored.
    for (size_t i = 0; i < parameters.size();) {
        AnimatorControllerParameter& p = parameters[i];
        p.nameHash = AnimatorStringToHash(p.name);
        if (p.name.empty()) {
            warn("a parameter has no name; left out");
            parameters.erase(parameters.begin() + static_cast<long>(i));
            continue;
        }
        // emplace keeps the existing entry, so the first parameter with a given hash wins. The
        // names are compared afterwards just to tell a repeated name from two names that share a
        // hash.
        auto [it, inserted] = parameterByHash_.emplace(p.nameHash, static_cast<int>(i));
        if (!inserted) {
            const auto& other = parameters[static_cast<size_t>(it->second)];
            if (other.name == p.name)
                warn("parameter '", p.name, "' is declared twice; the second is left out");
            else
                warn("parameters '", other.name, "' and '", p.name, "' have the same hash; '", p.name, "' is left out");
            parameters.erase(parameters.begin() + static_cast<long>(i));
            continue;
        }
        ++i;
    }

    // Resolves one transition. Every early return leaves valid false and the transition in its
    // list, possibly with conditionParameters and parameterMask half filled, so readers must test
    // valid before using either.
    auto checkTransition = [&](AnimatorStateTransition& t, const AnimatorControllerLayer& layer,
                               const std::string& from, bool anyState) {
        t.valid = false;
        t.userNameHash = t.name.empty() ? 0 : AnimatorStringToHash(t.name);
        const std::string where = "transition " + from + " -> " + t.destination + " (layer '" + layer.name + "')";
        t.destinationIndex = layer.stateMachine.FindState(t.destination);
        if (t.destinationIndex < 0) {
            warn(where, ": no destination state; left out");
            return;
        }
        t.conditionParameters.clear();
        t.parameterMask = 0;
        for (const AnimatorCondition& c : t.conditions) {
            const int pi = FindParameter(c.parameter);
            if (pi < 0) {
                warn(where, ": no parameter '", c.parameter, "'; left out");
                return;
            }
            if (!ModeFits(c.mode, parameters[static_cast<size_t>(pi)].type)) {
                warn(where, ": condition ", ModeName(c.mode), " does not apply to ",
                     TypeName(parameters[static_cast<size_t>(pi)].type), " parameter '", c.parameter, "'; left out");
                return;
            }
            // One index per condition in the same order, so entry k belongs to conditions[k]. The
            // mask gathers the same parameters without order, which lets a reader ask whether a
            // changed parameter matters to this transition.
            t.conditionParameters.push_back(pi);
            t.parameterMask |= AnimatorParameterBit(pi);
        }
        // This runs before the condition check because an any-state transition loses its exit time
        // and then has nothing but conditions to start it. An ordinary transition may rely on an
        // exit time alone.
        if (anyState) {
            if (t.hasExitTime) {
                warn(where, ": exit time is ignored on any-state transitions");
                t.hasExitTime = false;
            }
            if (t.conditions.empty()) {
                warn(where, ": an any-state transition needs a condition; left out");
                return;
            }
        } else if (t.conditions.empty() && !t.hasExitTime) {
            warn(where, ": needs a condition or an exit time; left out");
            return;
        }
        // The negated comparison also catches NaN, for which every ordering test is false;
        // isfinite then rejects infinity. The range checks below are written the same way.
        if (!(t.duration >= 0.0f) || !std::isfinite(t.duration)) {
            warn(where, ": bad duration ", t.duration, "; using 0");
            t.duration = 0.0f;
        }
        if (!(t.exitTime >= 0.0f) || !std::isfinite(t.exitTime)) {
            warn(where, ": bad exit time ", t.exitTime, "; using 0");
            t.exitTime = 0.0f;
        }
        if (!(t.offset >= 0.0f && t.offset <= 1.0f)) {
            warn(where, ": offset ", t.offset, " outside 0..1; clamped");
            // Finite values go to the nearer end, so 1.3 becomes 1 and -0.2 becomes 0. NaN and
            // infinities become 0.
            t.offset = std::isfinite(t.offset) ? Mathf::Clamp01(t.offset) : 0.0f;
        }
        t.valid = true;
    };

    stateByHash_.assign(layers.size(), {});
    for (size_t li = 0; li < layers.size(); ++li) {
        AnimatorControllerLayer& layer = layers[li];
        if (!(layer.defaultWeight >= 0.0f && layer.defaultWeight <= 1.0f)) {
            warn("layer '", layer.name, "': weight ", layer.defaultWeight, " outside 0..1; clamped");
            layer.defaultWeight = std::isfinite(layer.defaultWeight) ? Mathf::Clamp01(layer.defaultWeight) : 1.0f;
        }
        // A repeated layer name is reported but both layers stay, and FindLayer returns the lower
        // index.
        for (size_t lj = 0; lj < li; ++lj)
            if (layers[lj].name == layer.name) warn("layer name '", layer.name, "' is used twice");
        AnimatorStateMachine& sm = layer.stateMachine;
        auto& byHash = stateByHash_[li];
        for (size_t si = 0; si < sm.states.size(); ++si) {
            AnimatorState& s = sm.states[si];
            s.nameHash = AnimatorStringToHash(s.name);
            s.fullPath = layer.name + "." + s.name;
            s.fullPathHash = AnimatorStringToHash(s.fullPath);
            s.tagHash = s.tag.empty() ? 0 : AnimatorStringToHash(s.tag);
            if (!byHash.emplace(s.nameHash, static_cast<int>(si)).second)
                warn("layer '", layer.name, "': state name '", s.name, "' is used twice; lookups find the first");
            // Both hashes lead to the same index, so state "Run" in layer "Base" is found as "Run"
            // or as "Base.Run".
            byHash.emplace(s.fullPathHash, static_cast<int>(si));
            if (!(s.length > 0.0f) || !std::isfinite(s.length)) {
                warn("state '", s.fullPath, "': length ", s.length, " is not positive; using 1 s");
                s.length = 1.0f;
            }
            if (!std::isfinite(s.speed)) {
                warn("state '", s.fullPath, "': bad speed; using 1");
                s.speed = 1.0f;
            }
            // -1 stands for no usable speed parameter, whether none was named or the name doesn't
            // lead to a float.
            s.speedParameterIndex = -1;
            if (!s.speedParameter.empty()) {
                const int pi = FindParameter(s.speedParameter);
                if (pi < 0 || parameters[static_cast<size_t>(pi)].type != Type::Float)
                    warn("state '", s.fullPath, "': speed parameter '", s.speedParameter, "' is not a float parameter");
                else
                    s.speedParameterIndex = pi;
            }
            for (AnimationEvent& e : s.events) {
                e.nameHash = AnimatorStringToHash(e.functionName);
                if (e.functionName.empty()) warn("state '", s.fullPath, "': an event has no name");
                if (!(e.time >= 0.0f && e.time <= 1.0f)) {
                    warn("state '", s.fullPath, "': event '", e.functionName, "' at ", e.time,
                         " outside 0..1; clamped");
                    e.time = std::isfinite(e.time) ? Mathf::Clamp01(e.time) : 0.0f;
                }
            }
            // Kept parallel to curves: a curve without a float parameter gets -1 instead of being
            // skipped, so later entries still line up.
            s.curveParameters.clear();
            for (const auto& [curveName, curve] : s.curves) {
                const int pi = FindParameter(curveName);
                if (pi < 0 || parameters[static_cast<size_t>(pi)].type != Type::Float) {
                    warn("state '", s.fullPath, "': curve '", curveName, "' has no float parameter to write");
                    s.curveParameters.push_back(-1);
                } else {
                    s.curveParameters.push_back(pi);
                }
            }
        }
        // Needs the loop above to have finished, because the messages use each state's fullPath.
        for (AnimatorState& s : sm.states)
            for (AnimatorStateTransition& t : s.transitions) checkTransition(t, layer, s.fullPath, false);
        for (AnimatorStateTransition& t : sm.anyStateTransitions) checkTransition(t, layer, "AnyState", true);
        // Any-state transitions can fire from whichever state is playing, so their parameters
        // count towards every state's mask. With an any-state mask of 1 and a state's own
        // transition mask of 4, that state gets 5. The checks above must come first, as they set
        // valid and parameterMask.
        uint64_t anyStateMask = 0;
        for (const AnimatorStateTransition& t : sm.anyStateTransitions)
            if (t.valid) anyStateMask |= t.parameterMask;
        for (AnimatorState& s : sm.states) {
            s.transitionParameterMask = anyStateMask;
            s.hasExitTimeTransition = false;
            for (const AnimatorStateTransition& t : s.transitions) {
                if (!t.valid) continue;
                s.transitionParameterMask |= t.parameterMask;
                s.hasExitTimeTransition = s.hasExitTimeTransition || t.hasExitTime;
            }
        }

        // Stays -1 for a layer without states. Otherwise it ends as a real index, with the first
        // state standing in when no default is named or the named one is missing.
        sm.defaultStateIndex = -1;
        if (!sm.states.empty()) {
            if (sm.defaultState.empty()) {
                sm.defaultStateIndex = 0;
            } else {
                sm.defaultStateIndex = sm.FindState(sm.defaultState);
                if (sm.defaultStateIndex < 0) {
                    warn("layer '", layer.name, "': no default state '", sm.defaultState, "'; using '",
                         sm.states.front().name, "'");
                    sm.defaultStateIndex = 0;
                }
            }
        }
    }
    finalized_ = true;
    return ok;
}

int AnimatorController::FindParameter(int nameHash) const {
    auto it = parameterByHash_.find(nameHash);
    return it == parameterByHash_.end() ? -1 : it->second;
}

// Compares the name as well, because a different name with the same hash would otherwise return
// the wrong parameter, for instance one that Finalize left out over such a clash.
int AnimatorController::FindParameter(const std::string& n) const {
    const int i = FindParameter(AnimatorStringToHash(n));
    return i >= 0 && parameters[static_cast<size_t>(i)].name == n ? i : -1;
}

int AnimatorController::FindLayer(const std::string& n) const {
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].name == n) return static_cast<int>(i);
    return -1;
}

// The bound is the table's size, not the layer list's, so a layer added since the last Finalize
// gives -1. The hash may be of the plain state name or of "Layer.State".
int AnimatorController::FindState(int layer, int hash) const {
    if (layer < 0 || static_cast<size_t>(layer) >= stateByHash_.size()) return -1;
    const auto& m = stateByHash_[static_cast<size_t>(layer)];
    auto it = m.find(hash);
    return it == m.end() ? -1 : it->second;
}

// Looks in the layer's state machine by name instead of the hash table. Null when the layer index
// is out of range.
const AnimatorState* AnimatorController::GetState(int layer, const std::string& stateName) const {
    if (layer < 0 || static_cast<size_t>(layer) >= layers.size()) return nullptr;
    return layers[static_cast<size_t>(layer)].stateMachine.GetState(stateName);
}
