#include "platform/services/AdMediationService.h"

#include <algorithm>

#include "platform/app/Application.h"
#include "platform/core/Engine.h"
#include "platform/services/AdMediationSettings.h"
#include "platform/services/LocalAdMediationService.h"

namespace {
AdMediationService* gService = nullptr;
Engine* gEngine = nullptr;
}  // namespace

void AdMediationService::AddListener(AdMediationListener* listener) {
    if (listener && !IsListening(listener)) listeners_.push_back(listener);
}

void AdMediationService::RemoveListener(AdMediationListener* listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

bool AdMediationService::IsListening(AdMediationListener* l) const {
    return std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end();
}

AdMediationService* AdMediationService::Install(Engine& engine, std::unique_ptr<AdMediationService> service) {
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

AdMediationService* AdMediationService::Get() {
    Engine* engine = Engine::TryCurrent();
    if (!engine || engine->shutDown()) return nullptr;
    if (gEngine == engine && gService) return gService;
    if (gEngine != engine) {
        gService = nullptr;
        gEngine = nullptr;
    }
    AdMediationSettings settings = AdMediationSettings::Load(Application::settingsFile());
    return Install(*engine, std::make_unique<LocalAdMediationService>(*engine, settings));
}
