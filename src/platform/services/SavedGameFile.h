#pragma once
// SavedGameFile: one stored version of a saved game (its data, total play time and save number) in
// one file. Writes go to a temporary file beside the target, are flushed to disk and then renamed
// over it, so a reader sees the old version or the new one, never a mix.
#include <cstdint>
#include <string>
#include <vector>

struct SavedGameFile {
    /// Largest data a saved game holds.
    static constexpr size_t kMaxDataBytes = 3 * 1024 * 1024;

    std::vector<uint8_t> data;
    double playedTimeSeconds = 0.0;
    /// Grows by one with every save of the game (the later save of two has the higher number).
    uint64_t saveNumber = 0;

    /// Reads a version; false (with `error`) when missing, damaged or over the limit.
    static bool Read(const std::string& path, SavedGameFile& out, std::string& error);
    /// Writes atomically (temporary file, flush, rename); false (with `error`) when it failed, in
    /// which case the previous version is untouched.
    static bool Write(const std::string& path, const SavedGameFile& file, std::string& error);
};
