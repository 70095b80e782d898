#pragma once
// Shared pieces of the engine core tests: a journal of calls, behaviours that write to it and a
// fixture that gives every test its own engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "platform/core/Core.h"

namespace coretest {

/// Calls recorded by the test behaviours, in the order they happened.
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}
inline void Note(const std::string& entry) { Journal().push_back(entry); }

/// Journal entries that start with `prefix`, in order.
inline std::vector<std::string> EntriesStartingWith(const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& e : Journal())
        if (e.rfind(prefix, 0) == 0) out.push_back(e);
    return out;
}
/// The journal without entries that contain `text` (e.g. ":FixedUpdate").
inline std::vector<std::string> JournalWithout(const std::string& text) {
    std::vector<std::string> out;
    for (const auto& e : Journal())
        if (e.find(text) == std::string::npos) out.push_back(e);
    return out;
}
inline int CountOf(const std::string& entry) {
    return static_cast<int>(std::count(Journal().begin(), Journal().end(), entry));
}
/// Position of the first entry equal to `entry`, or -1.
inline int IndexOf(const std::string& entry) {
    auto it = std::find(Journal().begin(), Journal().end(), entry);
    return it == Journal().end() ? -1 : static_cast<int>(it - Journal().begin());
}

/// Writes "<label>:<Hook>" for every lifecycle and per-frame call.
class Recorder : public Behaviour {
public:
    explicit Recorder(std::string label) : label_(std::move(label)) {}
    const std::string& label() const { return label_; }

    void Awake() override { Note(label_ + ":Awake"); }
    void OnEnable() override { Note(label_ + ":OnEnable"); }
    void Start() override { Note(label_ + ":Start"); }
    void FixedUpdate() override { Note(label_ + ":FixedUpdate"); }
    void Update() override { Note(label_ + ":Update"); }
    void LateUpdate() override { Note(label_ + ":LateUpdate"); }
    void OnDisable() override { Note(label_ + ":OnDisable"); }
    void OnDestroy() override { Note(label_ + ":OnDestroy"); }

private:
    std::string label_;
};

/// Writes "<label>:<Hook>" for the lifecycle calls only (no per-frame hooks).
class LifecycleOnly : public Behaviour {
public:
    explicit LifecycleOnly(std::string label) : label_(std::move(label)) {}
    void Awake() override { Note(label_ + ":Awake"); }
    void OnEnable() override { Note(label_ + ":OnEnable"); }
    void Start() override { Note(label_ + ":Start"); }
    void OnDisable() override { Note(label_ + ":OnDisable"); }
    void OnDestroy() override { Note(label_ + ":OnDestroy"); }

private:
    std::string label_;
};

/// A plain component that routines and invokes can be started on.
class Host : public Behaviour {};

/// Sets a flag when destroyed: put one in a coroutine frame to see the frame go.
struct FrameProbe {
    explicit FrameProbe(bool& flag) : flag_(flag) { flag_ = false; }
    ~FrameProbe() { flag_ = true; }
    FrameProbe(const FrameProbe&) = delete;
    FrameProbe& operator=(const FrameProbe&) = delete;
    bool& flag_;
};

constexpr double kFrame60 = 1.0 / 60.0;

/// One engine per test, an empty journal and a fixed random seed.
class EngineTest : public ::testing::Test {
protected:
    EngineTest() {
        Journal().clear();
        Random::InitState(20240601);
    }
    /// A flag that outlives the engine: routines still running when the test ends are destroyed with
    /// the engine, and their probes write to it then.
    bool& LastingFlag() {
        lastingFlags_.push_back(false);
        return lastingFlags_.back();
    }

private:
    std::deque<bool> lastingFlags_;  // declared before the engine so that it is destroyed after it

protected:
    Engine engine;
};

}  // namespace coretest
