#pragma once
// A picture for the interface: a name and, once drawn or loaded, its pixels (RGBA8).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct Sprite {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4, rows from the top

    static std::shared_ptr<Sprite> Named(std::string name) {
        auto s = std::make_shared<Sprite>();
        s->name = std::move(name);
        return s;
    }
};
using SpritePtr = std::shared_ptr<Sprite>;
