/*
 * Gives cloud save tests a running scene whose preferences and games service both live in one
 * temporary folder. SetUp opens the preferences, installs the service and only then loads the
 * scene, whose builder fills in the component pointers. Tests sign in, advance time with Run, and
 * plant or read the saved record directly through its files.
 */
#pragma once
// A menu-like scene with the profile, the cloud save and its wrapper over a local games service
// kept in a temporary folder.
#include <gtest/gtest.h>

#include "platform/app/Application.h"
#include "platform/core/Core.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/services/LocalGamesService.h"
#include "platform/services/SavedGameFile.h"
#include "profile/PlayCloudDataManager.h"
#include "profile/SaveAndLoadCloud.h"
#include "profile/SavePlayerData.h"
#include "support/TempDir.h"

class CloudFixture : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    void SetUp() override {
        LaunchOptions options;
        options.dataDir = dir.path();
        options.headless = true;
        Application::SetOptionsForTest(options);
        ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
        // Written before the scene loads, so the key is already there when SavePlayerData is
        // created.
        PlayerPrefs::SetInt(SavePlayerData::InitString, 1);
        // Has to be set before the service is constructed with these settings.
        settings.delaySeconds = 0.1;
        // The engine's service is handed over by unique_ptr, so this pointer does not own it.
        service = static_cast<LocalGamesService*>(
            GamesService::Install(engine, std::make_unique<LocalGamesService>(engine, dir.path(), settings)));
        SceneManager::RegisterScene(0, "Cloud", [this](Scene& s) {
            profile = s.CreateGameObject("PlayerData")->AddComponent<SavePlayerData>();
            GameObject* go = s.CreateGameObject("Cloud");
            cloud = go->AddComponent<SaveAndLoadCloud>();
            wrapper = go->AddComponent<PlayCloudDataManager>();
            BuildMore(s);
        });
        engine.LoadSceneNow(0);
        Run(0.1);
    }
    void TearDown() override {
        // TearDown runs before the members are destroyed, so the preferences close while their
        // folder still exists.
        PlayerPrefs::Close();
        Application::SetOptionsForTest(LaunchOptions{});
    }
    /// More objects for derived fixtures.
    virtual void BuildMore(Scene&) {}

    // The default is one simulated second, ten times the service's configured delay.
    void Run(double seconds = 1.0) { engine.RunFor(seconds, kFrame); }
    void SignIn() {
        wrapper->Login();
        Run();
        ASSERT_TRUE(wrapper->isAuthenticated());
    }
    /// Puts a record text in the saved game, as another device would have left it.
    void StoreRecord(const std::string& text) {
        SavedGameFile file{std::vector<uint8_t>(text.begin(), text.end()), 60.0, 1};
        std::string error;
        ASSERT_TRUE(SavedGameFile::Write(service->DevicePath(PlayCloudDataManager::SaveName), file, error));
        ASSERT_TRUE(SavedGameFile::Write(service->RemotePath(PlayCloudDataManager::SaveName), file, error));
    }
    // Reads the device copy only; a failed read and an empty record both give "".
    std::string StoredRecord() {
        SavedGameFile file;
        std::string error;
        if (!SavedGameFile::Read(service->DevicePath(PlayCloudDataManager::SaveName), file, error)) return "";
        return std::string(file.data.begin(), file.data.end());
    }

    // Declared before the engine so that it is destroyed after it.
    TempDir dir;
    Engine engine;
    GamesServiceSettings settings;
    LocalGamesService* service = nullptr;
    SavePlayerData* profile = nullptr;
    SaveAndLoadCloud* cloud = nullptr;
    PlayCloudDataManager* wrapper = nullptr;
};
