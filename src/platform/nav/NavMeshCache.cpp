/*
 * Stores a baked tile set as one file and loads it back only if every check passes. Key hashes the
 * bake input into a number that names the file through FilePath and is also written into the
 * header, so Read and Write must be given the same key. Write lays out header, then a record and
 * data per tile, in a temporary file that it renames into place; Read loads the bytes and Parse
 * validates them before filling the tile set. RemoveStaleTemporaries sweeps up temporaries whose
 * rename never happened.
 */
#include "platform/nav/NavMeshCache.h"

#include <DetourNavMesh.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"
#include "platform/nav/NavHash.h"

namespace {

constexpr char kMagic[8] = {'I', 'S', 'N', 'A', 'V', 'M', 'S', 'H'};
// Goes into both the header and Key, so a bump changes the file names as well as failing the check
// in Parse.
constexpr uint32_t kFileVersion = 2;  // 2: the checksum covers the header
// Bump when the bake pipeline changes its output for the same input.
constexpr uint32_t kBakeVersion = 1;
constexpr uint32_t kMaxTileCount = 1u << 22;
// Backstop for a process id that has been reused: past this age a live owner no longer protects a
// temporary.
constexpr auto kStaleTemporaryAge = std::chrono::hours(1);
// Must match the names Write makes: the ".bin" that ends FilePath plus Write's own ".tmp".
constexpr const char* kTemporaryMark = ".bin.tmp";
constexpr uint64_t kMaxFileBytes = 1ull << 30;  // far above any real bake; a larger file is damage

// Copied to and from disk as raw bytes, in the machine's own byte order. The fields add up to 64
// with no padding, so no stray bytes enter the file or the checksum. A layout change needs a new
// kFileVersion.
struct FileHeader {
    char magic[8];
    uint32_t version;
    uint32_t tileCount;
    uint64_t key;
    float origin[3];
    float tileWorldSize;
    int32_t maxTiles;
    int32_t maxPolysPerTile;
    uint64_t payloadBytes;
    uint64_t checksum;  // of the whole file, this field taken as zero
};
static_assert(sizeof(FileHeader) == 64, "cache header layout");

struct TileRecord {
    int32_t x;
    int32_t y;
    uint32_t size;
};
static_assert(sizeof(TileRecord) == 12, "cache tile record layout");

/// Hash of the header (its checksum field taken as zero) and the payload.
uint64_t Checksum(FileHeader header, const uint8_t* payload, size_t size) {
    // The header came by value, so the caller's stored checksum survives for the comparison.
    header.checksum = 0;
    NavHash h;
    h.Add(&header, sizeof(header));
    h.Add(payload, size);
    return h.value();
}

/// The writer's process id in "<key>.bin.tmp<pid>-<n>", or -1 when the name is not ours.
long TemporaryOwner(const std::string& name) {
    // For "2a.bin.tmp4242-7" the rest is "4242-7"; strtol stops at the dash and 4242 is returned.
    // A finished "2a.bin" has no mark and gives -1, which keeps it out of the sweep.
    const size_t mark = name.find(kTemporaryMark);
    if (mark == std::string::npos) return -1;
    const std::string rest = name.substr(mark + std::strlen(kTemporaryMark));
    char* end = nullptr;
    errno = 0;
    const long pid = std::strtol(rest.c_str(), &end, 10);
    if (errno != 0 || end == rest.c_str() || *end != '-' || pid <= 0) return -1;
    return pid;
}

// Signal 0 delivers nothing and only tests whether the process exists. EPERM means it does exist
// but belongs to another user.
bool ProcessIsAlive(long pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM; }

}  // namespace

uint64_t NavMeshCache::Key(const NavBuildInput& input, const NavMeshBuildSettings& s) {
    NavHash h;
    h.AddValue(kFileVersion);
    h.AddValue(kBakeVersion);
    h.AddValue(static_cast<int32_t>(DT_NAVMESH_VERSION));
    // A new setting that changes the bake must be added to one of these arrays, or files baked
    // with its old value would still be found.
    const float fs[] = {s.agentRadius, s.agentHeight, s.agentClimb, s.agentMaxSlope, s.cellSize, s.cellHeight,
                        s.edgeMaxLength, s.edgeMaxError, s.detailSampleDistance, s.detailSampleMaxError};
    h.Add(fs, sizeof(fs));
    const int32_t is[] = {s.tileSize, s.minRegionCells, s.mergeRegionCells};
    h.Add(is, sizeof(is));
    // Each array is preceded by its length, so values moved from the end of one to the start of
    // the next cannot give the same byte stream.
    h.AddValue(static_cast<uint64_t>(input.vertices.size()));
    static_assert(sizeof(Vector3) == 12, "vertices are hashed as packed floats");
    h.Add(input.vertices.data(), input.vertices.size() * sizeof(Vector3));
    h.AddValue(static_cast<uint64_t>(input.indices.size()));
    h.Add(input.indices.data(), input.indices.size() * sizeof(int));
    h.AddValue(static_cast<uint64_t>(input.links.size()));
    for (const NavOffMeshLinkDef& l : input.links) {
        // Fields are copied into plain arrays so that padding inside the link struct never reaches
        // the hash.
        const float v[6] = {l.start.x, l.start.y, l.start.z, l.end.x, l.end.y, l.end.z};
        h.Add(v, sizeof(v));
        const int32_t w[3] = {l.bidirectional ? 1 : 0, l.area, static_cast<int32_t>(l.userId)};
        h.Add(w, sizeof(w));
    }
    const float b[6] = {input.bounds.center.x,  input.bounds.center.y,  input.bounds.center.z,
                        input.bounds.extents.x, input.bounds.extents.y, input.bounds.extents.z};
    h.Add(b, sizeof(b));
    return h.value();
}

std::string NavMeshCache::FilePath(const std::string& cacheRoot, uint64_t key) {
    char name[32];
    // Zero-padded to 16 digits: key 0x2a becomes "000000000000002a.bin", 20 characters, which fits
    // the buffer.
    std::snprintf(name, sizeof(name), "%016" PRIx64 ".bin", key);
    return (std::filesystem::path(cacheRoot) / "navmesh" / name).string();
}

NavMeshCache::ReadResult NavMeshCache::Read(const std::string& path, uint64_t key, NavTileSet& out) {
    // Cleared first because the Missing return and the early failures in ReadFile leave it
    // untouched.
    out = NavTileSet{};
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return ReadResult::Missing;
    std::string why;
    const ReadResult result = ReadFile(path, key, out, why);
    if (result == ReadResult::Damaged)
        Debug::LogWarning("navmesh: cache file ", path, " is damaged (", why, "); it is ignored");
    return result;
}

NavMeshCache::ReadResult NavMeshCache::ReadFile(const std::string& path, uint64_t key, NavTileSet& out,
                                                std::string& why) {
    // Opened at the end so that tellg gives the file size, which is checked before any memory is
    // allocated for it.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        why = "cannot be opened";
        return ReadResult::Damaged;
    }
    const std::streamoff fileSize = in.tellg();
    if (fileSize < 0 || static_cast<uint64_t>(fileSize) > kMaxFileBytes) {
        why = "too large";
        return ReadResult::Damaged;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(fileSize));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        why = "unreadable";
        return ReadResult::Damaged;
    }
    return Parse(bytes.data(), bytes.size(), key, out, why);
}

NavMeshCache::ReadResult NavMeshCache::Parse(const uint8_t* bytes, size_t size, uint64_t key, NavTileSet& out,
                                             std::string& why) {
    out = NavTileSet{};
    // Also drops tiles already parsed, so a Damaged result never carries half a set.
    auto damaged = [&](const char* reason) {
        why = reason;
        out = NavTileSet{};
        return ReadResult::Damaged;
    };
    if (size < sizeof(FileHeader)) return damaged("truncated header");
    FileHeader header;
    std::memcpy(&header, bytes, sizeof(header));
    if (std::memcmp(header.magic, kMagic, sizeof(kMagic)) != 0) return damaged("bad magic");
    if (header.version != kFileVersion) return damaged("unknown version");
    if (header.key != key) return damaged("key mismatch");
    // Cannot wrap, since size is at least 64 here. A 200-byte file must declare a payload of 136.
    if (header.payloadBytes != size - sizeof(FileHeader)) return damaged("truncated");
    // The checksum covers the header too: a flipped tile count or grid size must never reach the
    // navigation library.
    if (Checksum(header, bytes + sizeof(FileHeader), size - sizeof(FileHeader)) != header.checksum)
        return damaged("checksum mismatch");

    out.origin = {header.origin[0], header.origin[1], header.origin[2]};
    out.tileWorldSize = header.tileWorldSize;
    out.maxTiles = header.maxTiles;
    out.maxPolysPerTile = header.maxPolysPerTile;
    // A count of zero is refused too, so a set without tiles does not load from the cache. The
    // upper limits hold before reserve uses the count.
    if (header.tileCount == 0 || header.tileCount > kMaxTileCount || !out.GridIsSound()) return damaged("bad sizes");
    if (static_cast<int64_t>(header.tileCount) > out.maxTiles) return damaged("bad sizes");
    out.tiles.reserve(header.tileCount);
    const uint8_t* payload = bytes + sizeof(FileHeader);
    const size_t payloadSize = size - sizeof(FileHeader);
    size_t at = 0;
    for (uint32_t i = 0; i < header.tileCount; ++i) {
        TileRecord rec;
        // The offset never passes payloadSize, so the subtraction cannot wrap. With 24 bytes of
        // payload, a record takes 12 and leaves 12, so a tile size of 12 fits and 13 is refused.
        if (payloadSize - at < sizeof(rec)) return damaged("truncated tile record");
        // Copied rather than cast, because tile data of any length may leave the next record
        // unaligned.
        std::memcpy(&rec, payload + at, sizeof(rec));
        at += sizeof(rec);
        if (rec.size == 0 || payloadSize - at < rec.size) return damaged("truncated tile");
        NavTile tile;
        tile.x = rec.x;
        tile.y = rec.y;
        tile.data.assign(payload + at, payload + at + rec.size);
        at += rec.size;
        out.tiles.push_back(std::move(tile));
    }
    if (at != payloadSize) return damaged("trailing bytes");
    return ReadResult::Ok;
}

bool NavMeshCache::Write(const std::string& path, uint64_t key, const NavTileSet& tiles) {
    size_t total = 0;
    for (const NavTile& t : tiles.tiles) total += sizeof(TileRecord) + t.data.size();
    std::vector<uint8_t> payload;
    payload.reserve(total);
    for (const NavTile& t : tiles.tiles) {
        const TileRecord rec{t.x, t.y, static_cast<uint32_t>(t.data.size())};
        const auto* r = reinterpret_cast<const uint8_t*>(&rec);
        payload.insert(payload.end(), r, r + sizeof(rec));
        payload.insert(payload.end(), t.data.begin(), t.data.end());
    }
    FileHeader header;
    std::memset(&header, 0, sizeof(header));
    std::memcpy(header.magic, kMagic, sizeof(kMagic));
    header.version = kFileVersion;
    header.tileCount = static_cast<uint32_t>(tiles.tiles.size());
    header.key = key;
    header.origin[0] = tiles.origin.x;
    header.origin[1] = tiles.origin.y;
    header.origin[2] = tiles.origin.z;
    header.tileWorldSize = tiles.tileWorldSize;
    header.maxTiles = tiles.maxTiles;
    header.maxPolysPerTile = tiles.maxPolysPerTile;
    header.payloadBytes = payload.size();
    // Filled in last, as it covers all the other header fields.
    header.checksum = Checksum(header, payload.data(), payload.size());

    std::error_code ec;
    const std::filesystem::path target(path);
    // An error here is not checked; it shows up when the temporary cannot be opened.
    std::filesystem::create_directories(target.parent_path(), ec);
    // A name of our own per writer, so two processes baking the same input do not interleave.
    static std::atomic<unsigned> counter{0};
    // The counter separates writes within this process. The temporary sits beside the target, so
    // the rename stays on one file system.
    const std::string temp = path + ".tmp" + std::to_string(static_cast<long>(::getpid())) + "-" +
                             std::to_string(counter.fetch_add(1));
    {
        std::ofstream outFile(temp, std::ios::binary | std::ios::trunc);
        if (outFile) {
            outFile.write(reinterpret_cast<const char*>(&header), sizeof(header));
            outFile.write(reinterpret_cast<const char*>(payload.data()), static_cast<std::streamsize>(payload.size()));
            // Pushes buffered data out now, so that a full disk is seen by the check below and not
            // lost when the stream closes.
            outFile.flush();
        }
        if (!outFile) {
            Debug::LogWarning("navmesh: cannot write cache file ", temp);
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    // The stream is closed by the end of its scope. The rename replaces an existing file in one
    // step, so a reader sees the old file or the new one, never a part.
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        Debug::LogWarning("navmesh: cannot move cache file into place at ", path, ": ", ec.message());
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

int NavMeshCache::RemoveStaleTemporaries(const std::string& cacheRoot) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path folder = fs::path(cacheRoot) / "navmesh";
    fs::directory_iterator it(folder, ec);
    if (ec) return 0;  // no cache folder yet
    const auto now = fs::file_time_type::clock::now();
    int removed = 0;
    for (const fs::directory_entry& entry : it) {
        // Takes this process's own id as left by an earlier process with the same number, so the
        // sweep belongs before this process starts any Write.
        const long owner = TemporaryOwner(entry.path().filename().string());
        if (owner < 0 || !entry.is_regular_file(ec)) continue;
        const auto written = entry.last_write_time(ec);
        // If the time cannot be read, the file does not count as old and only its owner decides.
        const bool old = !ec && now - written > kStaleTemporaryAge;
        // A live foreign writer keeps a 10-minute-old file but loses a 90-minute-old one; a dead
        // writer's file goes at any age.
        if (ProcessIsAlive(owner) && owner != static_cast<long>(::getpid()) && !old) continue;  // still being written
        // False when another process removed the file first, so the count holds only what this
        // call deleted.
        if (fs::remove(entry.path(), ec)) ++removed;
    }
    if (removed > 0) Debug::Log("navmesh: removed ", removed, " unfinished cache file(s) from ", folder.string());
    return removed;
}
