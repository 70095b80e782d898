// The navigation-mesh cache. Even first byte: the rest is a cache file as read from disk (header,
// checksum, tile records). Odd: the same layout read without the checks, its grid and tiles handed
// straight to the mesh as a file with a sound checksum but odd contents would; the mesh is then
// queried.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "platform/nav/NavCorridor.h"
#include "platform/nav/NavMeshCache.h"
#include "platform/nav/NavMeshData.h"
#include "platform/nav/NavMeshHit.h"
#include "platform/nav/NavMeshPath.h"

namespace {
constexpr int kAllAreas = -1;
constexpr size_t kKeyOffset = 16;  // where the file keeps its key
constexpr size_t kHeaderBytes = 64;
constexpr uint32_t kMaxDirectTiles = 16;

void Query(const NavMeshData& mesh, FuzzedDataProvider& in) {
    auto point = [&] {
        return Vector3(in.ConsumeFloatingPointInRange(-200.0f, 200.0f), in.ConsumeFloatingPointInRange(-50.0f, 50.0f),
                       in.ConsumeFloatingPointInRange(-200.0f, 200.0f));
    };
    const Vector3 a = point(), b = point();
    NavMeshHit hit;
    mesh.SamplePosition(a, hit, 10.0f, kAllAreas);
    mesh.Raycast(a, b, hit, kAllAreas);
    NavMeshPath path;
    mesh.CalculatePath(a, b, kAllAreas, path);
    (void)mesh.RegionOf(b, kAllAreas);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const bool direct = data[0] & 1;
    ++data;
    --size;
    NavTileSet tiles;
    if (!direct) {
        uint64_t key = 0;
        if (size >= kKeyOffset + sizeof(key)) std::memcpy(&key, data + kKeyOffset, sizeof(key));
        std::string why;
        if (NavMeshCache::Parse(data, size, key, tiles, why) != NavMeshCache::ReadResult::Ok) return 0;
        NavMeshData mesh;
        mesh.Create(tiles);
        return 0;
    }
    // The file's own layout, read without its checks: the grid at bytes 24-47, the tile count at
    // 12, tile records from 64 on.
    if (size < kHeaderBytes) return 0;
    auto read = [&](size_t at, auto& value) { std::memcpy(&value, data + at, sizeof(value)); };
    float grid[4];
    int32_t capacity[2];
    uint32_t count = 0;
    read(24, grid);
    read(40, capacity);
    read(12, count);
    tiles.origin = Vector3(grid[0], grid[1], grid[2]);
    tiles.tileWorldSize = grid[3];
    tiles.maxTiles = capacity[0];
    tiles.maxPolysPerTile = capacity[1];
    size_t at = kHeaderBytes;
    for (uint32_t i = 0; i < count && i < kMaxDirectTiles && size - at >= 12; ++i) {
        int32_t xy[2];
        uint32_t bytes = 0;
        read(at, xy);
        read(at + 8, bytes);
        at += 12;
        bytes = static_cast<uint32_t>(std::min<size_t>(bytes, size - at));
        tiles.tiles.push_back(NavTile{xy[0], xy[1], std::vector<uint8_t>(data + at, data + at + bytes)});
        at += bytes;
    }
    NavMeshData mesh;
    if (mesh.Create(tiles)) {
        FuzzedDataProvider probe(data, size);  // query points from the same bytes
        Query(mesh, probe);
    }
    return 0;
}
