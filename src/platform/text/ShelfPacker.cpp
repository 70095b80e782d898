#include "platform/text/ShelfPacker.h"

#include <algorithm>

namespace {
// A shelf is reused for a shorter rectangle while it wastes at most this share of its height.
constexpr float kShelfWaste = 0.35f;
}  // namespace

ShelfPacker::ShelfPacker(int width, int height) : width_(std::max(width, 0)), height_(std::max(height, 0)) {}

void ShelfPacker::Grow(int width, int height) {
    width_ = std::max(width_, width);
    height_ = std::max(height_, height);
}

void ShelfPacker::Clear() {
    shelves_.clear();
    top_ = 0;
}

bool ShelfPacker::Pack(int width, int height, AtlasRect& out) {
    if (width <= 0 || height <= 0 || width > width_ || height > height_) return false;
    // Best shelf: the lowest one tall enough that does not waste too much, with room left in it.
    Shelf* best = nullptr;
    Shelf* anyFit = nullptr;
    for (Shelf& shelf : shelves_) {
        if (shelf.height < height || shelf.cursor + width > width_) continue;
        if (!anyFit || shelf.height < anyFit->height) anyFit = &shelf;
        bool snug = static_cast<float>(shelf.height - height) <= kShelfWaste * static_cast<float>(shelf.height);
        if (snug && (!best || shelf.height < best->height)) best = &shelf;
    }
    if (!best) {
        if (top_ + height <= height_) {
            shelves_.push_back({top_, height, 0});
            top_ += height;
            best = &shelves_.back();
        } else {
            best = anyFit;  // page nearly full: accept a taller shelf rather than fail
        }
    }
    if (!best) return false;
    out = {best->cursor, best->y, width, height};
    best->cursor += width;
    return true;
}
