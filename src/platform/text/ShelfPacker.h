#pragma once
// Packs rectangles into a page row by row ("shelves"); the page can be enlarged without moving
// what is already placed.
#include <vector>

/// A rectangle of whole pixels; x, y is the top-left corner (rows counted from the top).
struct AtlasRect {
    int x = 0, y = 0, width = 0, height = 0;

    bool Overlaps(const AtlasRect& o) const {
        return x < o.x + o.width && o.x < x + width && y < o.y + o.height && o.y < y + height;
    }
};

class ShelfPacker {
public:
    ShelfPacker(int width, int height);

    /// Finds room for a width x height rectangle; false (out untouched) when the page has none.
    bool Pack(int width, int height, AtlasRect& out);
    /// Enlarges the page; smaller sizes are ignored. Placed rectangles keep their positions.
    void Grow(int width, int height);
    /// Forgets every placed rectangle.
    void Clear();

    int width() const { return width_; }
    int height() const { return height_; }
    /// Rows used from the top, in pixels.
    int usedHeight() const { return top_; }

private:
    struct Shelf {
        int y, height, cursor;
    };
    int width_, height_;
    int top_ = 0;
    std::vector<Shelf> shelves_;
};
