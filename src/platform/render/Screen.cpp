/*
 * Keeps the surface size and full-screen flag in process-wide variables that the window reports
 * into and the getters read.
 */
#include "platform/render/Screen.h"

#include "platform/render/Window.h"

namespace {
constexpr int kDefaultWidth = 1280;
constexpr int kDefaultHeight = 720;

int gWidth = kDefaultWidth;
int gHeight = kDefaultHeight;
bool gFullScreen = false;
}  // namespace

int Screen::width() { return gWidth; }
int Screen::height() { return gHeight; }
bool Screen::fullScreen() { return gFullScreen; }

void Screen::SetFullScreen(bool fullScreen) {
    // With a window, the flag stays as it is here and changes only when NoteFullScreen is called.
    if (Window* w = Window::current()) w->SetFullScreen(fullScreen);
    else gFullScreen = fullScreen;
}

void Screen::SetSize(int width, int height) {
    gWidth = width < 1 ? 1 : width;
    gHeight = height < 1 ? 1 : height;
}

void Screen::NoteFullScreen(bool fullScreen) { gFullScreen = fullScreen; }
