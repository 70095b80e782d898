#include "platform/services/GamesService.h"

#include "platform/app/Application.h"
#include "platform/core/Engine.h"
#include "platform/services/GamesServiceSettings.h"
#include "platform/services/LocalGamesService.h"

namespace {
GamesService* gService = nullptr;
Engine* gEngine = nullptr;
}  // namespace

GamesService* GamesService::Install(Engine& engine, std::unique_ptr<GamesService> service) {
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

GamesService* GamesService::Get() {
    Engine* engine = Engine::TryCurrent();
    if (!engine || engine->shutDown()) return nullptr;
    if (gEngine == engine && gService) return gService;
    if (gEngine != engine) {
        // Left over from an engine that went away without its shutdown hooks.
        gService = nullptr;
        gEngine = nullptr;
    }
    GamesServiceSettings settings = GamesServiceSettings::Load(Application::settingsFile());
    return Install(*engine, std::make_unique<LocalGamesService>(*engine, Application::dataFolder(), settings));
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
    return "UNKNOWN";
}
