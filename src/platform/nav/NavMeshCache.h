#pragma once
// NavMeshCache: baked navigation tiles on disk, one file per input, named by a hash of the input
// geometry, links and settings. Files carry a header and a checksum; writes are atomic.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/nav/NavBuildInput.h"
#include "platform/nav/NavMeshBuildSettings.h"
#include "platform/nav/NavTileSet.h"

class NavMeshCache {
public:
    enum class ReadResult { Missing, Damaged, Ok };

    /// Hash of everything that shapes the baked mesh (geometry bytes, links, bounds, settings and
    /// the format versions).
    static uint64_t Key(const NavBuildInput& input, const NavMeshBuildSettings& settings);
    /// `<cacheRoot>/navmesh/<key as 16 hex digits>.bin`.
    static std::string FilePath(const std::string& cacheRoot, uint64_t key);
    /// Reads the file; Damaged (with a warning naming the file) when the magic, version, key, sizes
    /// or checksum are wrong; Missing without a log line when there is no file.
    static ReadResult Read(const std::string& path, uint64_t key, NavTileSet& out);
    /// The same checks on a file's bytes in memory; `why` says what is wrong when Damaged.
    static ReadResult Parse(const uint8_t* bytes, size_t size, uint64_t key, NavTileSet& out, std::string& why);
    /// Writes through a temporary file and a rename; false (with a warning) on failure.
    static bool Write(const std::string& path, uint64_t key, const NavTileSet& tiles);
    /// Removes the temporary files that writers killed mid-write left in `<cacheRoot>/navmesh`:
    /// those whose writing process is gone, or older than an hour. Returns how many went.
    static int RemoveStaleTemporaries(const std::string& cacheRoot);

private:
    static ReadResult ReadFile(const std::string& path, uint64_t key, NavTileSet& out, std::string& why);
};
