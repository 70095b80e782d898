#include "platform/services/OfferwallService.h"

#include <algorithm>

#include "platform/app/Application.h"
#include "platform/core/Engine.h"
#include "platform/services/LocalOfferwallService.h"
#include "platform/services/OfferwallSettings.h"

namespace {
OfferwallService* gService = nullptr;
Engine* gEngine = nullptr;
}  // namespace

void OfferwallService::AddListener(OfferwallListener* listener) {
    if (listener && !IsListening(listener)) listeners_.push_back(listener);
}

void OfferwallService::RemoveListener(OfferwallListener* listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

bool OfferwallService::IsListening(OfferwallListener* l) const {
    return std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end();
}

OfferwallService* OfferwallService::Install(Engine& engine, std::unique_ptr<OfferwallService> service) {
    if (gEngine == &engine && gService) delete gService;
    const bool hooked = gEngine == &engine;
    gService = service.release();
    gEngine = &engine;
    if (!hooked) {
        engine.AddShutdownHook([&engine] {
            if (gEngine != &engine) return;
            delete gService;
            gService = nullptr;
            gEngine = nullptr;
        });
    }
    return gService;
}

OfferwallService* OfferwallService::Get() {
    Engine* engine = Engine::TryCurrent();
    if (!engine || engine->shutDown()) return nullptr;
    if (gEngine == engine && gService) return gService;
    if (gEngine != engine) {
        gService = nullptr;
        gEngine = nullptr;
    }
    OfferwallSettings settings = OfferwallSettings::Load(Application::settingsFile());
    return Install(*engine, std::make_unique<LocalOfferwallService>(*engine, settings));
}
