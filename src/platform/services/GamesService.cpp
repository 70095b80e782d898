/*
 * Gives access to the games service in use and names its status values. Install and Get share one
 * slot; the factory passed by Get loads the settings and builds a local service on the
 * application's data folder.
 */
#include "platform/services/GamesService.h"

#include "platform/app/Application.h"
#include "platform/core/Engine.h"
#include "platform/services/ServiceSlot.h"
#include "platform/services/GamesServiceSettings.h"
#include "platform/services/LocalGamesService.h"

namespace {
ServiceSlot<GamesService> gSlot;
}  // namespace

GamesService* GamesService::Install(Engine& engine, std::unique_ptr<GamesService> service) {
    return gSlot.Install(engine, std::move(service));
}

GamesService* GamesService::Get() {
    return gSlot.Get([](Engine& engine) -> std::unique_ptr<GamesService> {
        const GamesServiceSettings settings = GamesServiceSettings::Load(Application::settingsFile());
        return std::make_unique<LocalGamesService>(engine, Application::dataFolder(), settings);
    });
}

const char* GamesService::StatusName(Status status) {
    switch (status) {
        case Status::Success: return "SUCCESS";
        case Status::NotAuthenticated: return "NOT_AUTHENTICATED";
        case Status::BadName: return "BAD_NAME";
        case Status::NotOpen: return "NOT_OPEN";
        case Status::TooLarge: return "TOO_LARGE";
        case Status::Failed: return "FAILED";
    }
    // Reached only by a value outside the enumeration, such as one made by a cast. The switch has
    // no default case, so compilers can warn when a new status is not handled.
    return "UNKNOWN";
}
