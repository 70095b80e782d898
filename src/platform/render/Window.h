#pragma once
// Window: the game's one SDL window with its OpenGL context, and the listeners of its events.
#include <functional>
#include <memory>
#include <string>

union SDL_Event;
struct SDL_Window;

class Window {
public:
    using EventListener = std::function<void(const SDL_Event&)>;

    /// Which OpenGL flavour the context speaks (shaders pick their version header by it).
    enum class Profile { None, Core33, ES30 };

    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Opens the window (resizable) with a 3.3 core context, falling back to GLES 3.0. False, with a
    /// log line, when no window or context could be made; nothing stays initialised then.
    bool Open(const std::string& title, int width, int height);
    void Close();
    bool isOpen() const;

    /// Handles all pending events: every one goes to the listeners in the order they were added;
    /// F11 and Alt+Enter toggle full screen; resizes update Screen. Returns false once the window
    /// was asked to close.
    bool PumpEvents();
    /// Shows the frame drawn since the last swap.
    void Swap();
    /// 1 waits for the display's refresh, 0 does not; false when the driver refused.
    bool SetSwapInterval(int interval);
    void SetFullScreen(bool fullScreen);
    bool fullScreen() const;
    Profile profile() const;
    /// Drawable size in pixels.
    int drawableWidth() const;
    int drawableHeight() const;
    SDL_Window* sdlWindow() const;

    /// The open window, or null (headless runs never have one).
    static Window* current();
    /// Adds a listener for every SDL event of the window; returns an id for RemoveEventListener.
    /// Listeners may be added before any window exists.
    static int AddEventListener(EventListener listener);
    static void RemoveEventListener(int id);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
