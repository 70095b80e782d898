#pragma once
// LayerMask: a bit set of the 32 object layers, with the layer name table of this game.
#include <initializer_list>
#include <string>
#include <string_view>

struct LayerMask {
    int value = 0;

    LayerMask() = default;
    LayerMask(int bits) : value(bits) {}
    operator int() const { return value; }

    /// The mask of the named layers; unknown names are logged and left out.
    static int GetMask(std::initializer_list<std::string_view> layerNames);
    template <class... Names>
    static int GetMask(const Names&... layerNames) {
        return GetMask({std::string_view(layerNames)...});
    }
    /// The layer index of a name, or -1 when no layer has that name.
    static int NameToLayer(std::string_view layerName);
    /// The name of a layer 0..31, or "" when the layer has no name (or is out of range).
    static std::string LayerToName(int layer);
    /// Names an unnamed user layer (12..31) for tools and tests; built-in names stay as they are.
    static bool SetLayerName(int layer, std::string_view layerName);
};
