#pragma once
// Shared pieces of the input tests: SDL events made by hand (no SDL set-up needed) and a fixture
// with its own engine and a settings file path in a fresh folder.
#include <gtest/gtest.h>

#include <SDL.h>

#include <fstream>
#include <string>

#include "platform/app/Application.h"
#include "platform/core/Core.h"
#include "platform/input/Controls.h"
#include "platform/input/ScriptedInput.h"
#include "support/TempDir.h"

namespace inputtest {

inline constexpr double kFrame = 1.0 / 60.0;

inline SDL_Event Key(SDL_Keycode sym, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = sym;
    return e;
}

inline SDL_Event MouseButton(Uint8 button, bool down, int x = 0, int y = 0, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.which = which;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    return e;
}

inline SDL_Event Motion(int xrel, int yrel, int x = 0, int y = 0, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = xrel;
    e.motion.yrel = yrel;
    return e;
}

inline void Send(const SDL_Event& e) { Controls::HandleEvent(e); }

/// Every test gets its own engine; the settings file lives in a fresh folder and is absent until a
/// test writes it.
class InputFixture : public ::testing::Test {
protected:
    InputFixture() {
        LaunchOptions options;
        options.headless = true;
        options.configFile = settingsPath();
        Application::SetOptionsForTest(options);
    }
    ~InputFixture() override { Application::SetOptionsForTest(LaunchOptions{}); }

    std::string settingsPath() const { return dir_.path() + "/settings.json"; }
    void WriteSettings(const std::string& text) const { std::ofstream(settingsPath()) << text; }
    void Frame(double dt = kFrame) { engine.RunFrame(dt); }

private:
    TempDir dir_;

protected:
    Engine engine;
};

}  // namespace inputtest
