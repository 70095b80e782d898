// The movement yard as a program of its own, to try the player by hand: walk with the move keys or
// the on-screen stick (drag it with the mouse), look with the mouse, the right stick or the look
// pad, Space to jump and climb, Left Shift (or the on-screen toggle) to sprint, C to crouch, V to
// switch the camera distance; the sea lies beyond the far end. Takes the game's options
// (--screenshot FILE --at S, --data-dir DIR...).
#include "content/scenes/MovementTestScene.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Core.h"
#include "platform/input/Controls.h"
#include "platform/render/Graphics.h"
#include "platform/ui/EventSystem.h"

int main(int argc, char** argv) {
    Graphics::InstallWindowedLoop();
    return Application::Main(argc, argv, [](Engine& engine, const LaunchOptions&) {
        Controls::Install();
        EventSystem::Install();
        if (!engine.headless()) AudioSystem::Install();
        SceneManager::RegisterScene(0, "Yard", content::BuildMovementTestScene);
    });
}
