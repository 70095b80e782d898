#pragma once
// ServiceQueue: hands the completions of a local service to the main thread, each after its delay
// of real time (simulated when headless), at the start of a frame, in the order they fell due.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Engine.h"

class ServiceQueue : public EngineModule {
public:
    /// Joins `engine`'s frame (the queue must outlive neither the engine nor be used after it).
    explicit ServiceQueue(Engine& engine);
    ~ServiceQueue() override;
    ServiceQueue(const ServiceQueue&) = delete;
    ServiceQueue& operator=(const ServiceQueue&) = delete;

    /// Runs `fn` at the first frame start at which `delaySeconds` of real time have passed since now.
    /// Equal due times keep the order of posting. A negative delay counts as 0.
    void Post(double delaySeconds, std::function<void()> fn);
    /// Runs every completion that is due (the frame start calls this).
    void RunDue();
    /// Completions posted and not yet run.
    size_t pending() const { return items_.size(); }

    void BeginFrame() override { RunDue(); }
    int order() const override { return 50; }

private:
    struct Item {
        int64_t dueTicks;
        uint64_t sequence;
        std::function<void()> fn;
    };
    Engine* engine_;
    std::vector<Item> items_;
    uint64_t nextSequence_ = 0;
};
