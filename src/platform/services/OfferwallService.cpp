/*
 * Keeps the listener list and the single service of the running engine. Get creates a local
 * service from the settings file on first use, while Install puts a given implementation in the
 * slot, which Get then returns for that engine.
 */
#include "platform/services/OfferwallService.h"

#include <algorithm>

#include "platform/app/Application.h"
#include "platform/core/Engine.h"
#include "platform/services/ServiceSlot.h"
#include "platform/services/LocalOfferwallService.h"
#include "platform/services/OfferwallSettings.h"

namespace {
ServiceSlot<OfferwallService> gSlot;
}  // namespace

// Null and already registered listeners are ignored, so one RemoveListener undoes repeated adds.
// The list holds plain pointers and owns nothing.
void OfferwallService::AddListener(OfferwallListener* listener) {
    if (listener && !IsListening(listener)) listeners_.push_back(listener);
}

void OfferwallService::RemoveListener(OfferwallListener* listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

// Notify asks this before each call on its copy of the list, so a listener removed during an event
// is skipped.
bool OfferwallService::IsListening(OfferwallListener* l) const {
    return std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end();
}

OfferwallService* OfferwallService::Install(Engine& engine, std::unique_ptr<OfferwallService> service) {
    return gSlot.Install(engine, std::move(service));
}

OfferwallService* OfferwallService::Get() {
    return gSlot.Get([](Engine& engine) -> std::unique_ptr<OfferwallService> {
        const OfferwallSettings settings = OfferwallSettings::Load(Application::settingsFile());
        return std::make_unique<LocalOfferwallService>(engine, settings);
    });
}
