#include "platform/nav/NavMeshCache.h"

#include <DetourNavMesh.h>
#include <unistd.h>

#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"
#include "platform/nav/NavHash.h"

namespace {

constexpr char kMagic[8] = {'I', 'S', 'N', 'A', 'V', 'M', 'S', 'H'};
constexpr uint32_t kFileVersion = 1;
// Bump when the bake pipeline changes its output for the same input.
constexpr uint32_t kBakeVersion = 1;
constexpr uint32_t kMaxTileCount = 1u << 22;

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
    uint64_t payloadChecksum;
};
static_assert(sizeof(FileHeader) == 64, "cache header layout");

struct TileRecord {
    int32_t x;
    int32_t y;
    uint32_t size;
};
static_assert(sizeof(TileRecord) == 12, "cache tile record layout");

uint64_t Checksum(const std::vector<uint8_t>& bytes) {
    NavHash h;
    h.Add(bytes.data(), bytes.size());
    return h.value();
}

}  // namespace

uint64_t NavMeshCache::Key(const NavBuildInput& input, const NavMeshBuildSettings& s) {
    NavHash h;
    h.AddValue(kFileVersion);
    h.AddValue(kBakeVersion);
    h.AddValue(static_cast<int32_t>(DT_NAVMESH_VERSION));
    const float fs[] = {s.agentRadius, s.agentHeight, s.agentClimb, s.agentMaxSlope, s.cellSize, s.cellHeight,
                        s.edgeMaxLength, s.edgeMaxError, s.detailSampleDistance, s.detailSampleMaxError};
    h.Add(fs, sizeof(fs));
    const int32_t is[] = {s.tileSize, s.minRegionCells, s.mergeRegionCells};
    h.Add(is, sizeof(is));
    h.AddValue(static_cast<uint64_t>(input.vertices.size()));
    static_assert(sizeof(Vector3) == 12, "vertices are hashed as packed floats");
    h.Add(input.vertices.data(), input.vertices.size() * sizeof(Vector3));
    h.AddValue(static_cast<uint64_t>(input.indices.size()));
    h.Add(input.indices.data(), input.indices.size() * sizeof(int));
    h.AddValue(static_cast<uint64_t>(input.links.size()));
    for (const NavOffMeshLinkDef& l : input.links) {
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
    std::snprintf(name, sizeof(name), "%016" PRIx64 ".bin", key);
    return (std::filesystem::path(cacheRoot) / "navmesh" / name).string();
}

NavMeshCache::ReadResult NavMeshCache::Read(const std::string& path, uint64_t key, NavTileSet& out) {
    out = NavTileSet{};
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return ReadResult::Missing;
    auto damaged = [&](const char* why) {
        Debug::LogWarning("navmesh: cache file ", path, " is damaged (", why, "); it is ignored");
        out = NavTileSet{};
        return ReadResult::Damaged;
    };
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return damaged("cannot be opened");
    const std::streamoff fileSize = in.tellg();
    if (fileSize < static_cast<std::streamoff>(sizeof(FileHeader))) return damaged("truncated header");
    in.seekg(0);
    FileHeader header;
    if (!in.read(reinterpret_cast<char*>(&header), sizeof(header))) return damaged("unreadable header");
    if (std::memcmp(header.magic, kMagic, sizeof(kMagic)) != 0) return damaged("bad magic");
    if (header.version != kFileVersion) return damaged("unknown version");
    if (header.key != key) return damaged("key mismatch");
    if (header.tileCount > kMaxTileCount || header.maxTiles <= 0 || header.maxPolysPerTile <= 0 ||
        !(header.tileWorldSize > 0.0f))
        return damaged("bad sizes");
    if (header.payloadBytes != static_cast<uint64_t>(fileSize) - sizeof(FileHeader)) return damaged("truncated");
    std::vector<uint8_t> payload(header.payloadBytes);
    if (!in.read(reinterpret_cast<char*>(payload.data()), static_cast<std::streamsize>(payload.size())))
        return damaged("truncated");
    if (Checksum(payload) != header.payloadChecksum) return damaged("checksum mismatch");

    out.origin = {header.origin[0], header.origin[1], header.origin[2]};
    out.tileWorldSize = header.tileWorldSize;
    out.maxTiles = header.maxTiles;
    out.maxPolysPerTile = header.maxPolysPerTile;
    out.tiles.reserve(header.tileCount);
    size_t at = 0;
    for (uint32_t i = 0; i < header.tileCount; ++i) {
        TileRecord rec;
        if (payload.size() - at < sizeof(rec)) return damaged("truncated tile record");
        std::memcpy(&rec, payload.data() + at, sizeof(rec));
        at += sizeof(rec);
        if (rec.size == 0 || payload.size() - at < rec.size) return damaged("truncated tile");
        NavTile tile;
        tile.x = rec.x;
        tile.y = rec.y;
        tile.data.assign(payload.begin() + static_cast<std::ptrdiff_t>(at),
                         payload.begin() + static_cast<std::ptrdiff_t>(at + rec.size));
        at += rec.size;
        out.tiles.push_back(std::move(tile));
    }
    if (at != payload.size()) return damaged("trailing bytes");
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
    header.payloadChecksum = Checksum(payload);

    std::error_code ec;
    const std::filesystem::path target(path);
    std::filesystem::create_directories(target.parent_path(), ec);
    // A name of our own per writer, so two processes baking the same input do not interleave.
    static std::atomic<unsigned> counter{0};
    const std::string temp = path + ".tmp" + std::to_string(static_cast<long>(::getpid())) + "-" +
                             std::to_string(counter.fetch_add(1));
    {
        std::ofstream outFile(temp, std::ios::binary | std::ios::trunc);
        if (outFile) {
            outFile.write(reinterpret_cast<const char*>(&header), sizeof(header));
            outFile.write(reinterpret_cast<const char*>(payload.data()), static_cast<std::streamsize>(payload.size()));
            outFile.flush();
        }
        if (!outFile) {
            Debug::LogWarning("navmesh: cannot write cache file ", temp);
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        Debug::LogWarning("navmesh: cannot move cache file into place at ", path, ": ", ec.message());
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}
