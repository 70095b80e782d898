/*
 * Looks scenes up in the current engine's registry and passes load requests on by build index. A
 * name is resolved to its index first, so both forms meet in RequestLoad. A plain load passes a
 * null operation there, while an asynchronous one passes the AsyncOperation its caller also holds.
 */
#include "platform/core/SceneManager.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

void SceneManager::RegisterScene(int buildIndex, const std::string& name, Builder builder) {
    Engine::Current().sceneRegistry()[buildIndex] = Engine::SceneEntry{name, std::move(builder)};
}

int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(Engine::Current().sceneRegistry().size()); }

bool SceneManager::HasScene(int buildIndex) { return Engine::Current().sceneRegistry().count(buildIndex) > 0; }

std::string SceneManager::SceneName(int buildIndex) {
    auto& reg = Engine::Current().sceneRegistry();
    auto it = reg.find(buildIndex);
    return it == reg.end() ? std::string() : it->second.name;
}

namespace {
// Scans the registry in its own order and returns the first match; names are not checked for
// duplicates when registered. A result of -1 means none.
int IndexOf(const std::string& name) {
    for (const auto& [index, entry] : Engine::Current().sceneRegistry())
        if (entry.name == name) return index;
    return -1;
}
}  // namespace

// The index goes on unchecked here, whereas LoadSceneAsync tests it with HasScene first.
void SceneManager::LoadScene(int buildIndex) { Engine::Current().RequestLoad(buildIndex, nullptr); }

void SceneManager::LoadScene(const std::string& name) {
    const int index = IndexOf(name);
    if (index < 0) {
        Debug::LogError("LoadScene: no scene named '", name, "' is registered");
        return;
    }
    LoadScene(index);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    auto op = std::make_shared<AsyncOperation>();
    if (!HasScene(buildIndex)) {
        Debug::LogError("LoadSceneAsync: no scene with build index ", buildIndex, " is registered");
        // This operation never reaches the engine, so its progress stays 0 and isDone stays false.
        return op;
    }
    Engine::Current().RequestLoad(buildIndex, op);
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    const int index = IndexOf(name);
    if (index < 0) {
        Debug::LogError("LoadSceneAsync: no scene named '", name, "' is registered");
        return std::make_shared<AsyncOperation>();
    }
    return LoadSceneAsync(index);
}

Scene* SceneManager::GetActiveScene() { return Engine::Current().activeScene(); }
