#pragma once
// Pieces shared by the fuzz programs: a quiet log and a private scratch folder for readers that
// take files.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Log.h"

namespace fuzz {

/// Log lines are still built (their formatting is part of what is fuzzed) but not printed.
inline void QuietLog() {
    Log::SetEcho(false);
    Log::SetLevel(LogLevel::Debug);
}

/// A folder of this process's own, in memory when the machine has /dev/shm; removed at exit.
inline const std::string& ScratchFolder() {
    static const std::string folder = [] {
        const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        std::string pattern = std::string(base) + "/islandstrike-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data())) std::abort();
        static const std::string keep = pattern;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(keep, ec);
        });
        return pattern;
    }();
    return folder;
}

inline void WriteBytes(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace fuzz
