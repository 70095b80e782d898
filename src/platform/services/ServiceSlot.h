#pragma once
// ServiceSlot: where a service interface keeps the one implementation of the running engine.
// The service belongs to the engine: it is deleted when the engine shuts down, and a slot left over
// from an engine that went away without its shutdown hooks is forgotten, never used.
#include <memory>

#include "platform/core/Engine.h"

template <class T>
class ServiceSlot {
public:
    /// Replaces the engine's service (deleting the one it had); returns the new one.
    T* Install(Engine& engine, std::unique_ptr<T> service) {
        if (engine_ == &engine && service_) delete service_;
        const bool hooked = engine_ == &engine;
        service_ = service.release();
        engine_ = &engine;
        if (!hooked) {
            engine.AddShutdownHook([this, &engine] {
                if (engine_ != &engine) return;
                delete service_;
                service_ = nullptr;
                engine_ = nullptr;
            });
        }
        return service_;
    }

    /// The running engine's service, made by `make(engine)` (a std::unique_ptr<T>) on first use;
    /// null when no engine runs or it is shutting down.
    template <class Make>
    T* Get(Make make) {
        Engine* engine = Engine::TryCurrent();
        if (!engine || engine->shutDown()) return nullptr;
        if (engine_ == engine && service_) return service_;
        if (engine_ != engine) {
            service_ = nullptr;
            engine_ = nullptr;
        }
        return Install(*engine, make(*engine));
    }

private:
    T* service_ = nullptr;
    Engine* engine_ = nullptr;
};
