/*
 * Translates between layer names and bit positions through a single table of 32 strings that lasts
 * for the whole run. Mask building resolves each name through the same lookup that the renaming
 * call uses to refuse duplicates. Slots 0 to 11 are fixed, including the unnamed 3, 6 and 7, while
 * higher ones can be renamed or cleared.
 */
#include "platform/physics/LayerMask.h"

#include <array>

#include "platform/core/Log.h"

namespace {
constexpr int kLayerCount = 32;
constexpr int kFirstUserLayer = 12;

std::array<std::string, kLayerCount>& Names() {
    static std::array<std::string, kLayerCount> names = [] {
        std::array<std::string, kLayerCount> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        n[8] = "Player";
        n[9] = "Ignore Shot";
        n[10] = "Enemy";
        n[11] = "Vehicle";
        return n;
    }();
    return names;
}
}  // namespace

int LayerMask::GetMask(std::initializer_list<std::string_view> layerNames) {
    int mask = 0;
    for (std::string_view name : layerNames) {
        const int layer = NameToLayer(name);
        if (layer < 0) {
            Debug::LogWarning("LayerMask.GetMask: no layer is named '", name, "'");
            continue;
        }
        // The shift is unsigned so that layer 31 can reach the top bit. Player (8) and Enemy (10)
        // give 256 | 1024 = 1280.
        mask |= static_cast<int>(1u << layer);
    }
    return mask;
}

int LayerMask::NameToLayer(std::string_view layerName) {
    // Unnamed slots hold empty strings, so without this test an empty name would match slot 3.
    if (layerName.empty()) return -1;
    const auto& names = Names();
    for (int i = 0; i < kLayerCount; ++i)
        if (names[i] == layerName) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount) return std::string();
    return Names()[layer];
}

bool LayerMask::SetLayerName(int layer, std::string_view layerName) {
    if (layer < kFirstUserLayer || layer >= kLayerCount) {
        Debug::LogWarning("LayerMask.SetLayerName: layer ", layer, " is not a user layer (", kFirstUserLayer, "..",
                          kLayerCount - 1, ")");
        return false;
    }
    if (!layerName.empty() && NameToLayer(layerName) >= 0 && NameToLayer(layerName) != layer) {
        Debug::LogWarning("LayerMask.SetLayerName: the name '", layerName, "' is taken");
        return false;
    }
    Names()[layer] = std::string(layerName);
    return true;
}
