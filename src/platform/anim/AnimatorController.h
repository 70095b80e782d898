#pragma once
// AnimatorController: the animation data of a kind of character, built in code and shared by its
// animators: parameters with defaults, and layers each running a state machine.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/anim/AnimatorStateMachine.h"

enum class AnimatorControllerParameterType { Float, Int, Bool, Trigger };

struct AnimatorControllerParameter {
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
    int nameHash = 0;  // set when added
};

struct AnimatorControllerLayer {
    std::string name;
    /// Layers above the base layer override the ones below by this weight (0..1); the base layer
    /// always counts fully.
    float defaultWeight = 1.0f;
    /// Whether the animator calls OnAnimatorIK(layer) for this layer after posing.
    bool iKPass = false;
    AnimatorStateMachine stateMachine;
};

class AnimatorController {
public:
    std::string name;
    std::vector<AnimatorControllerParameter> parameters;
    std::vector<AnimatorControllerLayer> layers;

    // ---- building ----
    void AddFloat(const std::string& name, float defaultValue = 0.0f);
    void AddInt(const std::string& name, int defaultValue = 0);
    void AddBool(const std::string& name, bool defaultValue = false);
    void AddTrigger(const std::string& name);
    /// Appends a layer; the reference lasts until the next AddLayer.
    AnimatorControllerLayer& AddLayer(const std::string& name, float defaultWeight = 1.0f, bool iKPass = false);

    /// Resolves the names in the data (states, destinations, condition and curve parameters),
    /// computes the hashes and checks the data. Every problem is logged as a warning naming the
    /// controller; broken transitions are left out, a bad length becomes 1 s. Returns true when the
    /// data had no problem. Animators need finalized data (they finalize a private copy otherwise).
    bool Finalize();
    bool finalized() const { return finalized_; }

    // ---- lookups (after Finalize) ----
    /// Parameter index by name hash, or -1.
    int FindParameter(int nameHash) const;
    int FindParameter(const std::string& name) const;
    /// Layer index by name, or -1.
    int FindLayer(const std::string& name) const;
    /// State index in the layer by short-name or "Layer.State" hash, or -1.
    int FindState(int layer, int hash) const;
    const AnimatorState* GetState(int layer, const std::string& stateName) const;

private:
    /// Appends a parameter of this name and type (defaults zero) and returns it.
    AnimatorControllerParameter& AddParameter(const std::string& name, AnimatorControllerParameterType type);
    bool finalized_ = false;
    std::unordered_map<int, int> parameterByHash_;
    std::vector<std::unordered_map<int, int>> stateByHash_;  // per layer, short and full hashes
};

using AnimatorControllerRef = std::shared_ptr<const AnimatorController>;
