// The game's entry point: wires the engine, the scenes and the autopilot together.
#include "autopilot/Autopilot.h"
#include "content/scenes/SceneList.h"
#include "match/BotCensus.h"
#include "platform/app/Application.h"
#include "platform/app/RunStats.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/Controls.h"
#include "platform/render/Graphics.h"
#include "platform/ui/EventSystem.h"

int main(int argc, char** argv) {
    Graphics::InstallWindowedLoop();
    // Main supplies the engine and the launch options, so whatever depends on them is set up in
    // this callback rather than before the call.
    return Application::Main(argc, argv, [](Engine& engine, const LaunchOptions& options) {
        Controls::Install();
        EventSystem::Install();
        // A headless run goes without the audio system.
        if (!engine.headless()) AudioSystem::Install();
        content::RegisterScenes(options);
        if (options.autoplay) Autopilot::Install(options.autoplayMode, options.autoplayDifficulty);
        // The function itself is handed over, not a count, so the figure can be taken afresh
        // during the run.
        if (options.stats) RunStats::SetActiveBotsSource(&BotCensus::ActiveBots);
    });
}
