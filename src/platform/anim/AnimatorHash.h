#pragma once
// Stable 32-bit name hash of the animation module (states, tags, parameters, transitions).
#include <cstdint>
#include <string_view>

/// FNV-1a over the bytes of the name, returned as a signed int (the same value on every run and
/// platform). Used for parameter ids and state, tag and transition hashes.
constexpr int AnimatorStringToHash(std::string_view name) {
    uint32_t h = 2166136261u;
    for (char c : name) {
        h ^= static_cast<uint8_t>(c);
        h *= 16777619u;
    }
    return static_cast<int>(h);
}
