/*
 * Collects the paths of wanted screenshots and converts between PNG files and RGBA8 pixels.
 * Capture only queues a path; TakeRequests later hands over the queue, and the pixels are written
 * in a separate step by WritePng.
 */
#include "platform/render/Screenshot.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <filesystem>

#include "platform/core/Log.h"
#include "platform/render/GpuDevice.h"

namespace {
std::vector<std::string>& Requests() {
    static std::vector<std::string> requests;
    return requests;
}
}  // namespace

bool Screenshot::Capture(const std::string& path) {
    if (!GpuDevice::current()) {
        Debug::LogWarning("Screenshot: no window, nothing to capture for '", path, "'");
        return false;
    }
    if (path.empty()) {
        Debug::LogWarning("Screenshot: empty file name");
        return false;
    }
    Requests().push_back(path);
    return true;
}

std::vector<std::string> Screenshot::TakeRequests() {
    std::vector<std::string> out;
    // Swapping with an empty vector clears the queue, so each request is handed over once.
    out.swap(Requests());
    return out;
}

bool Screenshot::WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    // Widening before the multiplication keeps it out of int range trouble; a 2x3 picture needs 24
    // bytes.
    if (width < 1 || height < 1 || rgba.size() != static_cast<size_t>(width) * height * 4) {
        Debug::LogError("Screenshot: ", rgba.size(), " bytes are not a ", width, "x", height, " picture");
        return false;
    }
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // An error goes into ec instead of throwing; a missing folder then makes the write below fail.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        Debug::LogError("Screenshot: could not write '", path, "'");
        return false;
    }
    return true;
}

bool Screenshot::ReadPng(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba) {
    int channels = 0;
    // Asking for 4 channels makes stb convert any source to RGBA, whatever count lands in
    // `channels`.
    stbi_uc* px = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!px) return false;
    rgba.assign(px, px + static_cast<size_t>(width) * height * 4);
    stbi_image_free(px);
    return true;
}
