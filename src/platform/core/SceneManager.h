#pragma once
// Scene registry and loading. Scenes are registered by build index and name with a builder; loads
// take effect at the end of the current frame.
#include <functional>
#include <memory>
#include <string>

class Scene;

/// Progress of an asynchronous scene load.
class AsyncOperation {
public:
    /// 0..1: 0.9 once every load step has run, 1 when the scene is active.
    float progress() const { return progress_; }
    bool isDone() const { return done_; }

private:
    friend class Engine;
    float progress_ = 0.0f;
    bool done_ = false;
};

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    /// Registers (or replaces) the scene with this build index and name.
    static void RegisterScene(int buildIndex, const std::string& name, Builder builder);
    static int sceneCountInBuildSettings();
    static bool HasScene(int buildIndex);
    static std::string SceneName(int buildIndex);

    /// Replaces the loaded scenes with this one at the end of the frame. An unknown index or name
    /// logs an error and changes nothing.
    static void LoadScene(int buildIndex);
    static void LoadScene(const std::string& name);
    /// Builds the scene one load step per frame while the current scene runs, then swaps.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);

    /// The scene new objects go to (the one most recently loaded).
    static Scene* GetActiveScene();
};
