/*
 * Keeps the listeners that Notify walks, and reaches the service in use through one slot shared by
 * Install and Get. Get hands the slot a factory that loads the advert settings and builds a local
 * service from them. The list holds plain pointers and owns none of them, so a listener must be
 * removed before it is destroyed.
 */
#include "platform/services/AdMediationService.h"

#include <algorithm>

#include "platform/app/Application.h"
#include "platform/core/Engine.h"
#include "platform/services/ServiceSlot.h"
#include "platform/services/AdMediationSettings.h"
#include "platform/services/LocalAdMediationService.h"

namespace {
ServiceSlot<AdMediationService> gSlot;
}  // namespace

void AdMediationService::AddListener(AdMediationListener* listener) {
    // A null or already registered pointer is ignored, so an event reaches a listener once however
    // often it was added.
    if (listener && !IsListening(listener)) listeners_.push_back(listener);
}

void AdMediationService::RemoveListener(AdMediationListener* listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

bool AdMediationService::IsListening(AdMediationListener* l) const {
    return std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end();
}

AdMediationService* AdMediationService::Install(Engine& engine, std::unique_ptr<AdMediationService> service) {
    return gSlot.Install(engine, std::move(service));
}

AdMediationService* AdMediationService::Get() {
    return gSlot.Get([](Engine& engine) -> std::unique_ptr<AdMediationService> {
        const AdMediationSettings settings = AdMediationSettings::Load(Application::settingsFile());
        return std::make_unique<LocalAdMediationService>(engine, settings);
    });
}
