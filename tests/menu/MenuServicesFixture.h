#pragma once
// What the reward, crate and offerwall tests stand on: the preferences in a temporary folder, a menu
// scene with the language tables and the message boxes, and the local ad, games and offerwall
// services with short delays, each installed when a test asks for it.
#include <gtest/gtest.h>

#include <memory>

#include "ads/adManager.h"
#include "content/ui/MessageBoxLayout.h"
#include "localization/LanguageManager.h"
#include "platform/core/Core.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/services/LocalAdMediationService.h"
#include "platform/services/LocalGamesService.h"
#include "platform/services/LocalOfferwallService.h"
#include "support/TempDir.h"

class MenuServicesFixture : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 30.0;

    void SetUp() override {
        ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
        SceneManager::RegisterScene(1, "Menu", [](Scene& scene) {
            content::AddLanguageManager(scene);
            content::BuildMessageLayer(scene);
        });
        engine.LoadSceneNow(1);
    }
    void TearDown() override { PlayerPrefs::Close(); }
    void Run(double seconds) { engine.RunFor(seconds, kFrame); }

    /// Adverts load in half a second and play for two.
    LocalAdMediationService* InstallAds() {
        AdMediationSettings ads;
        ads.loadSeconds = 0.5;
        ads.videoSeconds = 2.0;
        return static_cast<LocalAdMediationService*>(
            AdMediationService::Install(engine, std::make_unique<LocalAdMediationService>(engine, ads)));
    }
    /// The games service answers at once.
    LocalGamesService* InstallGames() {
        GamesServiceSettings gs;
        gs.delaySeconds = 0.0;
        return static_cast<LocalGamesService*>(
            GamesService::Install(engine, std::make_unique<LocalGamesService>(engine, dir.path(), gs)));
    }
    LocalOfferwallService* InstallOfferwall(double delaySeconds) {
        OfferwallSettings ow;
        ow.delaySeconds = delaySeconds;
        return static_cast<LocalOfferwallService*>(
            OfferwallService::Install(engine, std::make_unique<LocalOfferwallService>(engine, ow)));
    }
    /// An ad manager whose offer panel parts are plain objects.
    adManager* MakeAdManager() {
        GameObject* adRoot = GameObject::Create("AdManager");
        auto* manager = adRoot->AddComponent<adManager>();
        for (Ref<GameObject>* part : {&manager->adPanel, &manager->adStep1, &manager->adStep2, &manager->adStep3,
                                      &manager->error, &manager->Close})
            *part = GameObject::Create("part", adRoot->transform());
        return manager;
    }

    TempDir dir;
    Engine engine;
};
