// The game's entry point: wires the engine, the scenes and the autopilot together.
#include "autopilot/Autopilot.h"
#include "content/SceneList.h"
#include "platform/app/Application.h"

int main(int argc, char** argv) {
    return Application::Main(argc, argv, [](Engine& /*engine*/, const LaunchOptions& options) {
        content::RegisterScenes(options);
        if (options.autoplay) Autopilot::Install();
    });
}
