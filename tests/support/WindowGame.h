#pragma once
// Plays one scene of the game in a real window, the way the window tours of the yards do: the
// windowed loop at 60 frames per second without VSync, the controls and the event system, and
// the given builder as scene 0.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "content/scenes/MenuScene.h"
#include "content/scenes/SceneList.h"
#include "platform/app/Application.h"
#include "platform/core/Core.h"
#include "platform/input/Controls.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Graphics.h"
#include "platform/ui/EventSystem.h"

namespace windowgame {

/// The folder the pictures go to: the one named by the environment variable `keepVariable` when
/// set (to look at them afterwards), else `fallback`. Made when missing.
inline std::string ShotsFolder(const char* keepVariable, const std::string& fallback) {
    const char* keep = std::getenv(keepVariable);
    std::string folder = keep ? keep : fallback;
    std::filesystem::create_directories(folder);
    return folder;
}

/// Runs the program with its data in `dataDir` and this seed until the scene quits; returns the
/// program's exit code.
inline int Play(const std::string& dataDir, int seed, const std::string& sceneName, SceneManager::Builder build) {
    const std::vector<std::string> args = {"game", "--data-dir", dataDir, "--seed", std::to_string(seed)};
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    Application::SetOptionsForTest(LaunchOptions{});
    return Application::Main(static_cast<int>(argv.size()), argv.data(),
                             [sceneName, build](Engine&, const LaunchOptions&) {
                                 Graphics::InstallWindowedLoop();
                                 Graphics::SetVSync(false);
                                 Graphics::SetTargetFrameRate(60);
                                 Controls::Install();
                                 EventSystem::Install();
                                 SceneManager::RegisterScene(0, sceneName, build);
                             });
}

/// Runs the game itself from the command line `args` (starting with the program's name) as a
/// returning player who has rated, so that no first-start notice or rate request comes over the
/// tour; `addTour` adds the touring component to the menu scene. Returns the program's exit code.
inline int PlayMenu(const std::vector<std::string>& args, std::function<void(Scene&)> addTour) {
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    Application::SetOptionsForTest(LaunchOptions{});
    return Application::Main(static_cast<int>(argv.size()), argv.data(),
                             [addTour](Engine&, const LaunchOptions& o) {
                                 Graphics::InstallWindowedLoop();
                                 Graphics::SetVSync(false);
                                 Graphics::SetTargetFrameRate(60);
                                 Controls::Install();
                                 EventSystem::Install();
                                 content::RegisterScenes(o);
                                 PlayerPrefs::SetInt("InitValuesA", 1);
                                 PlayerPrefs::SetInt("Rate", 1);
                                 SceneManager::RegisterScene(1, "Menu", [addTour](Scene& scene) {
                                     content::BuildMenuScene(scene);
                                     addTour(scene);
                                 });
                             });
}

}  // namespace windowgame
