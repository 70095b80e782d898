#pragma once
// Screen: size of the game's drawing surface in pixels (the window's, or 1280x720 when headless).

class Screen {
public:
    /// Drawable width and height in pixels; 1280x720 until a window reports its size.
    static int width();
    static int height();
    /// Whether the window covers the whole display.
    static bool fullScreen();
    /// Asks the window to enter or leave full screen (remembered when there is no window yet).
    static void SetFullScreen(bool fullScreen);

    /// The window reports its drawable size here (tests may set it too). Sizes below 1 become 1.
    static void SetSize(int width, int height);
    /// The window reports its full-screen state here.
    static void NoteFullScreen(bool fullScreen);
};
