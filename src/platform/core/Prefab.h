#pragma once
// Prefab: a named template whose builder fills a fresh object tree. Instantiate builds a copy.
#include <functional>
#include <memory>
#include <string>

class GameObject;

struct Prefab {
    std::string name;
    /// Fills the root (named after the prefab) with components and children. Runs while the copy is
    /// under construction: Awake and OnEnable come only after the builder returns.
    std::function<void(GameObject& root)> build;

    static std::shared_ptr<const Prefab> Make(std::string name, std::function<void(GameObject&)> build) {
        return std::make_shared<const Prefab>(Prefab{std::move(name), std::move(build)});
    }
};
using PrefabRef = std::shared_ptr<const Prefab>;
