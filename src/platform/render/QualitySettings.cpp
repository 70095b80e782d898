/*
 * Keeps a fixed table of graphics levels and the index of the current one. Choosing a level pushes
 * its values into switches shared by all detail groups and all water, so it acts globally. The
 * index starts at the default, but its values are pushed only by a SetQualityLevel call.
 */
#include "platform/render/QualitySettings.h"

#include "platform/core/Log.h"
#include "platform/math/Mathf.h"
#include "platform/render/LODGroup.h"
#include "platform/render/WaterRenderer.h"

namespace {
struct Level {
    const char* name;
    float lodBias;  // multiplies the distances at which detail levels switch
    WaterQuality water;
};
// The position in this table is the level number, and names() keeps the same order.
constexpr Level kLevels[] = {
    {"Low", 0.6f, WaterQuality::Simple},        {"Medium", 0.8f, WaterQuality::Simple},
    {"High", 1.0f, WaterQuality::Simple},       {"Very High", 1.2f, WaterQuality::Reflective},
    {"Ultra", 1.5f, WaterQuality::Refractive},
};
constexpr int kLevelCount = static_cast<int>(sizeof(kLevels) / sizeof(kLevels[0]));
constexpr int kDefaultLevel = 2;
int gLevel = kDefaultLevel;
}  // namespace

const std::vector<std::string>& QualitySettings::names() {
    static const std::vector<std::string> n = [] {
        std::vector<std::string> v;
        for (const Level& l : kLevels) v.emplace_back(l.name);
        return v;
    }();
    return n;
}

void QualitySettings::SetQualityLevel(int level) {
    if (level < 0 || level >= kLevelCount) {
        // For example, 7 becomes 4 (Ultra) and -1 becomes 0 (Low).
        Debug::LogWarning("Quality level ", level, " does not exist; using ", Mathf::Clamp(level, 0, kLevelCount - 1));
        level = Mathf::Clamp(level, 0, kLevelCount - 1);
    }
    gLevel = level;
    LODGroup::lodBias = kLevels[level].lodBias;
    WaterRenderer::SetQualityForAll(kLevels[level].water);
}

int QualitySettings::GetQualityLevel() { return gLevel; }
