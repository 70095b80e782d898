/*
 * Owns an SDL window with its OpenGL context and passes SDL events to listeners. Open starts
 * video, turns down drivers that draw nowhere, then tries OpenGL 3.3 core and after it ES 3.0;
 * failures after video has started go through Close, which undoes what was done so far. PumpEvents
 * handles quitting, resizing and the full-screen keys before the listeners see an event. Listeners
 * belong to the process, not to one window, and Screen is kept informed of the drawable size and
 * full-screen state.
 */
#include "platform/render/Window.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/render/Screen.h"

namespace {
constexpr int kDepthBits = 24;

struct ListenerEntry {
    int id;
    Window::EventListener fn;
};
std::vector<ListenerEntry>& Listeners() {
    // A local static is built on first call, so listeners can be added even while other files'
    // globals are being initialised.
    static std::vector<ListenerEntry> listeners;
    return listeners;
}
// Starts at 1 because AddEventListener returns 0 for a refused listener.
int gNextListenerId = 1;
Window* gCurrent = nullptr;

// SDL falls back to drivers that draw nowhere when there is no display; those count as failure
// unless asked for by name.
bool IsInvisibleDriver(const char* driver) {
    if (!driver) return true;
    if (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0) return false;
    // With the "dummy" driver running, SDL_VIDEODRIVER must be exactly "dummy" for it to be
    // accepted.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return !(asked && std::strcmp(asked, driver) == 0);
}
}  // namespace

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    Profile profile = Profile::None;
    bool videoInitialised = false;
    bool fullScreen = false;

    void UpdateScreenSize() const {
        int w = 0, h = 0;
        // This is the size in pixels, which can exceed the window's size on high-DPI displays. The
        // window must exist when this is called.
        SDL_GL_GetDrawableSize(window, &w, &h);
        Screen::SetSize(w, h);
    }
};

Window::Window() : impl_(std::make_unique<Impl>()) {}
Window::~Window() { Close(); }

Window* Window::current() { return gCurrent; }

int Window::AddEventListener(EventListener listener) {
    // Calling an empty std::function throws, so one is never stored for PumpEvents to run.
    if (!listener) return 0;
    const int id = gNextListenerId++;
    Listeners().push_back({id, std::move(listener)});
    return id;
}

void Window::RemoveEventListener(int id) {
    std::erase_if(Listeners(), [id](const ListenerEntry& e) { return e.id == id; });
}

bool Window::Open(const std::string& title, int width, int height) {
    // Opening an open window again succeeds but ignores the new title and size. A second Window
    // object is refused below while another is current.
    if (impl_->window) return true;
    if (gCurrent) {
        Debug::LogError("Window: a window is open already");
        return false;
    }
    // A driver named in the environment overrides the display check, which lets "offscreen" or
    // "dummy" run without a display.
    if (Application::NoDisplay() && !std::getenv("SDL_VIDEODRIVER")) {
        Debug::Log("Window: no display in the environment");
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Debug::LogWarning("Window: video could not start: ", SDL_GetError());
        return false;
    }
    // Set as soon as video has started, so that Close matches this start with one
    // SDL_QuitSubSystem on the failure paths too.
    impl_->videoInitialised = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (IsInvisibleDriver(driver)) {
        Debug::LogWarning("Window: only the '", driver ? driver : "?", "' video driver is available");
        Close();
        return false;
    }

    struct Attempt {
        Profile profile;
        int major, minor, mask;
    };
    const Attempt attempts[] = {{Profile::Core33, 3, 3, SDL_GL_CONTEXT_PROFILE_CORE},
                                {Profile::ES30, 3, 0, SDL_GL_CONTEXT_PROFILE_ES}};
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                         (Screen::fullScreen() ? static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP) : 0u);
    for (const Attempt& a : attempts) {
        // SDL keeps GL attributes between windows and reads them at window creation, so each
        // attempt resets them and sets its own first.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.mask);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, kDepthBits);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        impl_->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                         height, flags);
        if (!impl_->window) {
            Debug::LogWarning("Window: could not be created: ", SDL_GetError());
            break;
        }
        impl_->context = SDL_GL_CreateContext(impl_->window);
        if (impl_->context) {
            impl_->profile = a.profile;
            break;
        }
        Debug::LogWarning("Window: no OpenGL ", a.major, ".", a.minor, " context: ", SDL_GetError());
        // The next attempt needs a new window, since its attributes have no effect on one already
        // created.
        SDL_DestroyWindow(impl_->window);
        impl_->window = nullptr;
    }
    if (!impl_->context) {
        Close();
        return false;
    }
    SDL_GL_MakeCurrent(impl_->window, impl_->context);
    // The state is read back from the window rather than assumed from the requested flags. The
    // mask includes the plain full-screen bit, so either kind counts.
    impl_->fullScreen = (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    Screen::NoteFullScreen(impl_->fullScreen);
    impl_->UpdateScreenSize();
    gCurrent = this;
    Debug::Log("Window: ", Screen::width(), "x", Screen::height(), " on '", driver, "', ",
               impl_->profile == Profile::Core33 ? "OpenGL 3.3 core" : "OpenGL ES 3.0");
    return true;
}

// Each handle is tested and then cleared, so this works after a half-finished Open and when called
// twice, as when the destructor follows an explicit Close. The context is deleted before its
// window.
void Window::Close() {
    if (gCurrent == this) gCurrent = nullptr;
    if (impl_->context) SDL_GL_DeleteContext(impl_->context);
    impl_->context = nullptr;
    if (impl_->window) SDL_DestroyWindow(impl_->window);
    impl_->window = nullptr;
    impl_->profile = Profile::None;
    if (impl_->videoInitialised) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        impl_->videoInitialised = false;
        // SDL as a whole is shut down only if no other subsystem, such as audio, is still running.
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    }
}

bool Window::isOpen() const { return impl_->window != nullptr; }

bool Window::PumpEvents() {
    // A quit request does not stop the loop: the queue is drained, listeners receive the quit
    // event as well, and closing is left to the caller.
    bool keepOpen = true;
    // A copy: a listener may add or remove listeners (changes apply from the next pump).
    const std::vector<ListenerEntry> listeners = Listeners();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) keepOpen = false;
        if (e.type == SDL_WINDOWEVENT) {
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) keepOpen = false;
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
                impl_->UpdateScreenSize();
        }
        // Key repeats are skipped, otherwise holding F11 would keep switching back and forth.
        if (e.type == SDL_KEYDOWN && !e.key.repeat) {
            const bool f11 = e.key.keysym.sym == SDLK_F11;
            const bool altEnter = (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) &&
                                  (e.key.keysym.mod & KMOD_ALT);
            if (f11 || altEnter) SetFullScreen(!impl_->fullScreen);
        }
        // Listeners run after the handling above, so on a resize event Screen already has the new
        // size.
        for (const ListenerEntry& l : listeners) l.fn(e);
    }
    return keepOpen;
}

void Window::Swap() {
    if (impl_->window) SDL_GL_SwapWindow(impl_->window);
}

bool Window::SetSwapInterval(int interval) {
    // The swap interval applies to the current GL context, so it can be set only after Open has
    // succeeded.
    if (!impl_->context) return false;
    return SDL_GL_SetSwapInterval(interval) == 0;
}

void Window::SetFullScreen(bool fullScreen) {
    // Without a window the wish is only passed to Screen, whose fullScreen() Open consults for its
    // creation flags.
    if (!impl_->window) {
        Screen::NoteFullScreen(fullScreen);
        return;
    }
    if (SDL_SetWindowFullscreen(impl_->window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Debug::LogWarning("Window: full screen could not be ", fullScreen ? "entered" : "left", ": ",
                          SDL_GetError());
        // Returning here leaves the stored state and Screen as they were, matching the window that
        // did not change.
        return;
    }
    impl_->fullScreen = fullScreen;
    Screen::NoteFullScreen(fullScreen);
    // Updates the size at once instead of waiting for the resize event in the next pump.
    impl_->UpdateScreenSize();
}

bool Window::fullScreen() const { return impl_->fullScreen; }
Window::Profile Window::profile() const { return impl_->profile; }

int Window::drawableWidth() const {
    int w = 0, h = 0;
    // Asks SDL on each call and gives 0 when no window is open.
    if (impl_->window) SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return w;
}

int Window::drawableHeight() const {
    int w = 0, h = 0;
    if (impl_->window) SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return h;
}

// The pointer stays owned by this object and is invalid after Close; it is null when nothing is
// open.
SDL_Window* Window::sdlWindow() const { return impl_->window; }
