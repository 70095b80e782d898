#pragma once
// Screenshot: saves frames as PNG files.
#include <cstdint>
#include <string>
#include <vector>

class Screenshot {
public:
    /// Saves the current frame, once it is finished (3D scene, interface and overlays), to `path`.
    /// False, with a warning, when no window is running (headless).
    static bool Capture(const std::string& path);
    /// Writes RGBA8 pixels (rows from the top) as a PNG; false with an error line on failure.
    static bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);
    /// Reads a PNG back as RGBA8 rows from the top (tests and tools); false when unreadable.
    static bool ReadPng(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba);

    /// Engine side: the paths asked for since the last call.
    static std::vector<std::string> TakeRequests();
};
