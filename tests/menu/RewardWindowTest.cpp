// The menu's rewards in a real window, as a player goes through them: the house advert served by a
// local web server, the lucky wheel unlocked by a watched rewarded advert and spun, and a crate
// bought for an advert and opened. Each step waits for what it needs on screen; pictures are taken
// on the way (REWARD_SHOTS=<folder> keeps them).
#include <gtest/gtest.h>
#include <httplib.h>
#include <stb/stb_image_write.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ads/adManager.h"
#include "content/scenes/MenuScene.h"
#include "content/scenes/SceneList.h"
#include "menu/BuyCrate.h"
#include "menu/GiveReward.h"
#include "menu/ItemUiSample.h"
#include "menu/LootCrateManager.h"
#include "menu/MesaageBox.h"
#include "menu/MsgBoxData.h"
#include "menu/SpinWheelManager.h"
#include "menu/StoreItem.h"
#include "platform/app/Application.h"
#include "platform/core/Core.h"
#include "platform/input/Controls.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Graphics.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "profile/SaveAndLoadCloud.h"
#include "profile/SavePlayerData.h"
#include "support/TempDir.h"
#include "support/WindowGame.h"

namespace {

// Plays the menu by a script of waits and taps, and judges the result only after the game has
// quit. The fixture serves an advert list and its picture from a web server on a second thread,
// and the test writes a settings file that points the game at it. The Tour component queues its
// steps in Start, works through them in Update and notes what it sees in the shared gTour. The
// last step, or a step that waits too long, asks the engine to quit. Then the test body compares
// the notes with what a player should have seen.
constexpr int kSettleFrames = 12;     // frames after a step before the next one looks
constexpr int kStepFrameLimit = 4000;  // a step that waits longer than this has failed
constexpr int kAdSide = 64;

/// A green house-advert picture, as PNG bytes.
std::string AdvertPng() {
    // Four bytes a pixel, red, green, blue and alpha: 64 * 64 * 4 = 16384 bytes.
    std::vector<uint8_t> pixels(kAdSide * kAdSide * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        // Red 20 and green 200 lie well inside the limits of the pixel check in the test (red
        // under 80, green over 150), so small changes from scaling or blending do not matter.
        pixels[i] = 20;
        pixels[i + 1] = 200;
        pixels[i + 2] = 60;
        pixels[i + 3] = 255;
    }
    std::string png;
    // The writer may hand over the file in several pieces, so the callback appends. It has to be a
    // plain function pointer and cannot capture, which is why the string travels as the context
    // argument. The last argument is the row length in bytes, 64 * 4 = 256.
    stbi_write_png_to_func(
        [](void* c, void* d, int n) { static_cast<std::string*>(c)->append(static_cast<const char*>(d), n); }, &png,
        kAdSide, kAdSide, 4, pixels.data(), kAdSide * 4);
    return png;
}

// What the tour saw, kept until the game has ended. Defaults such as slice -1 and error 1e9 fail
// their checks if the step that fills them never ran.
struct TourLog {
    std::string folder;
    // Paths in the order taken. The test reads entry 0 back as the house-advert picture, so that
    // shot has to stay the first.
    std::vector<std::string> shots;
    // Empty unless a step ran out of time. The finished flag is set in that case too, so both have
    // to be looked at to tell a full tour from a stuck one.
    std::string failedStep;
    bool finished = false;
    // House advert.
    bool advertShown = false;
    int advertWidth = 0;
    Rect advertRect;
    bool advertMarked = false;
    bool brokenAdvertUnmarked = false;
    // Wheel.
    bool wheelLockedFirst = false;
    bool videoCountdownSeen = false;
    bool wheelUnlockedByAdvert = false;
    int chancesAfterSpin = -1;
    int selectedSlice = -1;
    float landingError = 1e9f;
    std::string winBox;
    // Taken just before the spin and again while the win box is open, so their difference is the
    // wheel's prize.
    int goldBefore = 0, goldAfter = 0, diamondsBefore = 0, diamondsAfter = 0, cratesBefore = 0, cratesAfter = 0;
    // Crate.
    std::string shopCaption;
    int ownedAfterPurchase = 0;
    bool openingViewShown = false;
    int rewardTiles = 0;
    int grantedOwned = 0;
    int numberedItems = 0;  // item tiles (not gold or diamond packs) that show a number
    int ownedAfterOpening = -1;
};
// Global because the engine creates the Tour without arguments. The test resets it before the run
// and reads it once the game has returned.
TourLog gTour;

/// Walks the rewards: each step waits until its condition holds, then acts once.
class Tour : public Behaviour {
public:
    void Start() override { Build(); }
    // Runs at most one step per frame. The frame count covers both the settling time and the wait,
    // and starts again with each step.
    void Update() override {
        if (next >= steps.size() || gTour.finished) return;
        // After an action the next condition is first asked on the twelfth following Update, so a
        // step does not judge a screen that is still changing.
        if (++frames < kSettleFrames) return;
        Step& s = steps[next];
        if (s.ready && !s.ready()) {
            // Reached only while the condition is still false, so a step that becomes ready late
            // still goes on.
            if (frames > kStepFrameLimit) {
                gTour.failedStep = s.name;
                // Set on a timeout as well, so the test reports the stuck step instead of skipping
                // for a missing display.
                gTour.finished = true;
                Engine::Current().Quit();
            }
            return;
        }
        // The counter and the index move on before the action runs. The action must not call Add:
        // s refers into the vector, and growth could move the step while it runs.
        frames = 0;
        ++next;
        if (s.act) s.act();
    }

private:
    struct Step {
        std::string name;
        std::function<bool()> ready;
        std::function<void()> act;
    };
    // Finds an object by its path and returns null if it is missing or hidden by itself or by a
    // parent, so a closed panel counts as absent.
    static GameObject* Shown(const std::string& path) {
        GameObject* go = GameObject::Find(path);
        return go && go->activeInHierarchy() ? go : nullptr;
    }
    // Taps the screen point at the centre of the object through the event system instead of
    // calling a handler. Null is ignored, and the tour then gets stuck at the next step that
    // needed the tap.
    static void Tap(GameObject* go) {
        if (go) EventSystem::Tap(go->GetComponent<RectTransform>()->screenRect().center());
    }
    static void Tap(const std::string& path) { Tap(Shown(path)); }
    // The last of the open message boxes, or null if there is no box or no box manager yet.
    static MsgBoxData* NewestBox() {
        auto boxes = MesaageBox::Instance() ? MesaageBox::Instance()->OpenBoxes() : std::vector<MsgBoxData*>{};
        return boxes.empty() ? nullptr : boxes.back();
    }
    void Shot(const std::string& name) {
        // The number is taken before the path is stored, so the files count from 1: the first is
        // 1_house_advert.png.
        const std::string path = gTour.folder + "/" + std::to_string(gTour.shots.size() + 1) + "_" + name + ".png";
        Screenshot::Capture(path);
        gTour.shots.push_back(path);
    }
    void Add(std::string name, std::function<bool()> ready, std::function<void()> act) {
        steps.push_back({std::move(name), std::move(ready), std::move(act)});
    }
    /// Accepts the open offer, waits for the video's countdown to run out and closes the video.
    void WatchAdvert(const std::string& what) {
        Add(what + ": offer", [] { return Shown("MenuCanvas/AdPanel/Box/Step1/Watch") != nullptr; },
            [] { Tap("MenuCanvas/AdPanel/Box/Step1/Watch"); });
        Add(what + ": video",
            [] {
                GameObject* c = Shown("AdVideoScreen/Panel/Countdown");
                // Searching backwards from position 0 can only match at the start, so this tests
                // for the prefix "Reward in".
                return c && c->GetComponent<Text>()->text().rfind("Reward in", 0) == 0;
            },
            [this, what] {
                // The name is captured by value because this action runs many frames after
                // WatchAdvert has returned.
                gTour.videoCountdownSeen = true;
                Shot(what + "_video");
            });
        Add(what + ": video ends",
            [] {
                // Waits for the text that replaces the countdown, so the video is never closed
                // before it reports the reward as earned.
                GameObject* c = Shown("AdVideoScreen/Panel/Countdown");
                return c && c->GetComponent<Text>()->text().find("Reward earned") != std::string::npos;
            },
            [] { Tap("AdVideoScreen/Panel/AdClose"); });
    }
    /// Closes the offer panel (its close button) once the video is gone.
    void CloseOffer(const std::string& what) {
        // Asks Find and not Shown for the video, so a video screen that is still found holds the
        // step back even when it is inactive.
        Add(what + ": offer closed",
            [] { return !GameObject::Find("AdVideoScreen") && Shown("MenuCanvas/AdPanel/Box/Close"); },
            [] { Tap("MenuCanvas/AdPanel/Box/Close"); });
    }
    // The order of the calls is the order of play. Each step starts from the screen that the step
    // before it left, so moving one breaks those after it.
    void Build() {
        // The house advert: the list's broken picture is skipped, the next one is shown.
        Add("house advert", [] { return Shown("MenuCanvas/HouseAdvert") != nullptr; }, [this] {
            GameObject* ad = Shown("MenuCanvas/HouseAdvert");
            auto* picture = ad->transform()->Find("Picture")->gameObject()->GetComponent<RawImage>();
            gTour.advertShown = picture->texture != nullptr;
            gTour.advertWidth = picture->texture ? picture->texture->width : 0;
            gTour.advertRect = picture->GetComponent<RectTransform>()->screenRect();
            // The key is "MyAd" followed by the name in the served list, here "tower" and
            // "broken".
            gTour.advertMarked = PlayerPrefs::GetInt("MyAdtower") == 1;
            gTour.brokenAdvertUnmarked = PlayerPrefs::GetInt("MyAdbroken") == 0;
            Shot("house_advert");
            // The advert has to go first: the next step waits until it is no longer shown.
            Tap("MenuCanvas/HouseAdvert/HouseAdClose");
        });

        // The wheel: locked until a rewarded advert is watched, then one spin.
        Add("wheel entry", [] { return !Shown("MenuCanvas/HouseAdvert") && Shown("MenuCanvas/Main/WheelButton"); },
            [] { Tap("MenuCanvas/Main/WheelButton"); });
        // A wheel that started unlocked would leave this step waiting until it times out, so
        // getting here proves the lock was there.
        Add("wheel locked", [] { return Shown("MenuCanvas/WheelPanel/WheelSide/WheelLock/WheelUnlock") != nullptr; },
            [this] {
                gTour.wheelLockedFirst = true;
                Shot("wheel_locked");
                Tap("MenuCanvas/WheelPanel/WheelSide/WheelLock/WheelUnlock");
            });
        WatchAdvert("wheel");
        CloseOffer("wheel");
        Add("wheel unlocked",
            [] { return !Shown("MenuCanvas/AdPanel") && !Shown("MenuCanvas/WheelPanel/WheelSide/WheelLock"); },
            [this] {
                gTour.wheelUnlockedByAdvert = true;
                // Read after the advert and before the spin, so anything the advert itself changed
                // is not taken for the wheel's prize.
                gTour.goldBefore = PlayerPrefs::GetInt("GoldCoin");
                gTour.diamondsBefore = SaveAndLoadCloud::Instance() ? SaveAndLoadCloud::Instance()->Money : 0;
                gTour.cratesBefore = PlayerPrefs::GetInt("CrateData0");
                Shot("wheel_unlocked");
                Tap("MenuCanvas/WheelPanel/WheelSide/SpinButton");
            });
        // The wheel must still be turning when the settling frames are over, or this step would
        // wait in vain.
        Add("wheel spins", [] {
            auto* wheel = Object::FindObjectOfType<SpinWheelManager>();
            return wheel && wheel->IsWheelSpinning();
        }, [this] { Shot("wheel_spinning"); });
        // Needs both a wheel at rest and an open box, since the action reads the prize text from
        // that box.
        Add("wheel stops", [] {
            auto* wheel = Object::FindObjectOfType<SpinWheelManager>();
            return wheel && !wheel->IsWheelSpinning() && NewestBox();
        }, [this] {
            auto* wheel = Object::FindObjectOfType<SpinWheelManager>();
            gTour.selectedSlice = wheel->selectedItem;
            gTour.landingError = std::abs(wheel->rotationSpin - wheel->finalRotation);
            MsgBoxData* box = NewestBox();
            gTour.winBox = box->title->text() + " / " + box->msg->text();
            gTour.goldAfter = PlayerPrefs::GetInt("GoldCoin");
            gTour.diamondsAfter = SaveAndLoadCloud::Instance() ? SaveAndLoadCloud::Instance()->Money : 0;
            gTour.cratesAfter = PlayerPrefs::GetInt("CrateData0");
            gTour.chancesAfterSpin = PlayerPrefs::GetInt("SpinChance");
            Shot("wheel_won");
            // The tap comes last because it dismisses the box whose texts were just read. The next
            // step waits for it to be gone.
            Tap(box->OkButton.get());
        });
        Add("wheel back", [] { return NewestBox() == nullptr; }, [] { Tap("MenuCanvas/WheelPanel/WheelBack"); });

        // A crate: bought for a watched advert, then opened.
        Add("crate entry", [] { return Shown("MenuCanvas/Main/CratesButton") != nullptr; },
            [] { Tap("MenuCanvas/Main/CratesButton"); });
        // Waits for at least one tile, because the action takes the first without asking again.
        Add("crate shop", [] {
            auto* shop = Object::FindObjectOfType<BuyCrate>();
            return Shown("MenuCanvas/CratePanel") && shop && !shop->tiles().empty();
        }, [this] {
            ItemUiSample* tile = Object::FindObjectOfType<BuyCrate>()->tiles()[0].get();
            gTour.shopCaption = tile->priceText->text();
            Shot("crate_shop");
            Tap(tile->button->gameObject());
        });
        WatchAdvert("crate");
        // Unlike on the wheel, a message box comes up after this video. It is confirmed before the
        // offer panel behind it is closed.
        Add("crate bought", [] { return NewestBox() && !GameObject::Find("AdVideoScreen"); },
            [] { Tap(NewestBox()->OkButton.get()); });
        CloseOffer("crate");
        Add("crate owned", [] {
            auto* crates = Object::FindObjectOfType<LootCrateManager>();
            return !Shown("MenuCanvas/AdPanel") && crates && crates->UICrate[0] &&
                   crates->UICrate[0]->gameObject()->activeInHierarchy();
        }, [this] {
            auto* crates = Object::FindObjectOfType<LootCrateManager>();
            // The count of owned crates of the first kind. With none left after the spin, it
            // should be 1 here and 0 again after opening.
            gTour.ownedAfterPurchase = crates->loot1[0];
            Tap(crates->UICrate[0]->button->gameObject());
        });
        Add("crate chosen", [] { return Shown("MenuCanvas/CratePanel/CrateMain/Owned/OpenCrate") != nullptr; },
            [this] {
                Shot("crate_chosen");
                Tap("MenuCanvas/CratePanel/CrateMain/Owned/OpenCrate");
            });
        Add("crate opening", [] { return Shown("MenuCanvas/CratePanel/CrateOpening") != nullptr; }, [this] {
            gTour.openingViewShown = true;
            Shot("crate_opening");
        });
        // The Collect button marks the end of the opening view. The draw and its tiles are
        // compared while both are still on screen.
        Add("crate items", [] { return Shown("MenuCanvas/CratePanel/CrateRewards/Box/Collect") != nullptr; }, [this] {
            auto* crates = Object::FindObjectOfType<LootCrateManager>();
            gTour.rewardTiles = GameObject::Find("MenuCanvas/CratePanel/CrateRewards/Box/Items")->transform()->childCount();
            Transform* items = GameObject::Find("MenuCanvas/CratePanel/CrateRewards/Box/Items")->transform();
            const std::vector<Ref<StoreItem>>& draw = crates->lastDraw();
            for (size_t i = 0; i < draw.size(); ++i) {
                const StoreItem* item = draw[i].get();
                // Gold and diamonds are amounts and not things to own, so they count as granted
                // without a lookup. Other items must have their own key set to 1.
                const bool pack = item->type == StoreItemType::Gold || item->type == StoreItemType::Diamond;
                if (pack || PlayerPrefs::GetInt(item->OwnKey()) == 1) ++gTour.grantedOwned;
                ItemUiSample* tile = nullptr;
                // With fewer tiles than drawn items the tile stays null and its number check is
                // left out. The comparison of the two counts in the test then shows the
                // difference.
                if (i < static_cast<size_t>(items->childCount()))
                    tile = items->GetChild(static_cast<int>(i))->GetComponent<ItemUiSample>();
                if (!pack && tile && tile->priceText && tile->priceText->gameObject()->activeInHierarchy())
                    ++gTour.numberedItems;
            }
            // Read before Collect is tapped, so the crate has to be used up by the opening itself.
            gTour.ownedAfterOpening = crates->loot1[0];
            Shot("crate_items");
            Tap("MenuCanvas/CratePanel/CrateRewards/Box/Collect");
        });
        Add("collected", [] { return NewestBox() != nullptr; }, [this] {
            Shot("collected");
            gTour.finished = true;
            Engine::Current().Quit();
        });
    }

    std::vector<Step> steps;
    size_t next = 0;
    int frames = 0;
};

// Holds the web server for one test. Its request handlers run on the server's thread and read png
// and port, which stay unchanged once the server listens.
class RewardWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        png = AdvertPng();
        // The list is put together on request, not here, because the port is still 0 until the
        // server is bound.
        server.Get("/Ads/MyAds.txt", [this](const httplib::Request&, httplib::Response& res) {
            // The broken entry comes first, so the game has to get past a failed download to reach
            // the picture that loads.
            res.set_content(Line("broken", "/broken.png") + "\n" + Line("tower", "/tower.png") + "\n", "text/plain");
        });
        server.Get("/tower.png", [this](const httplib::Request&, httplib::Response& res) { res.set_content(png, "image/png"); });
        server.Get("/broken.png", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        // Takes a free port, so the test does not collide with another program or a second run.
        port = server.bind_to_any_port("127.0.0.1");
        // Listening blocks until the server is stopped, hence the thread. SetUp then waits until
        // it runs, so the game's first request finds it.
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Stop has to come before join, since the thread only ends when listening does. A thread still
    // joinable when destroyed would end the program.
    void TearDown() override {
        server.stop();
        thread.join();
    }
    std::string Line(const std::string& name, const std::string& path) const {
        return "{\"url\":\"http://127.0.0.1:" + std::to_string(port) + path + "\",\"name\":\"" + name + "\"}";
    }

    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::string png;
};

TEST_F(RewardWindowTest, HouseAdvertWheelSpinAndCrateOpeningAsAPlayer) {
    TempDir dir;
    gTour = TourLog{};
    gTour.folder = windowgame::ShotsFolder("REWARD_SHOTS", dir.path() + "/shots");
    {
        // The inner block closes the file, and so writes it out, before the game starts and reads
        // it.
        std::ofstream settings(dir.path() + "/settings.json");
        settings << R"({"endpoints":{"houseAdsHost":"http://127.0.0.1:)" << port
                 << R"("},"adMediation":{"loadSeconds":0.5,"videoSeconds":2,"interstitialSeconds":1}})";
    }
    std::vector<std::string> args = {"game", "--data-dir", dir.path(), "--scene", "1", "--seed", "5"};
    const int code =
        windowgame::PlayMenu(args, [](Scene& scene) { scene.CreateGameObject("Tour")->AddComponent<Tour>(); });
    ASSERT_EQ(code, 0);
    // Skips only if the tour did not end and there is no display. A tour that did end is judged
    // either way.
    if (!gTour.finished && Application::NoDisplay()) GTEST_SKIP() << "no display";
    ASSERT_TRUE(gTour.finished) << "the tour did not run to its end";
    ASSERT_EQ(gTour.failedStep, "") << "waited too long at this step";

    // The house advert: the unseen picture that loads, marked as seen; the broken one stays unmarked.
    EXPECT_TRUE(gTour.advertShown);
    EXPECT_EQ(gTour.advertWidth, kAdSide);
    EXPECT_TRUE(gTour.advertMarked);
    EXPECT_TRUE(gTour.brokenAdvertUnmarked);
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(Screenshot::ReadPng(gTour.shots[0], w, h, rgba)) << gTour.shots[0];
    const Vector2 c = gTour.advertRect.center();
    // Screen positions count upwards from the bottom, picture rows downwards from the top. With a
    // 1280 x 720 picture and centre (100, 200) the row is 719 - 200 = 519 and the index (519 *
    // 1280 + 100) * 4 = 2657680.
    const size_t at = (static_cast<size_t>(h - 1 - static_cast<int>(c.y)) * w + static_cast<int>(c.x)) * 4;
    EXPECT_GT(rgba[at + 1], 150) << "the advert's green picture is on screen";
    EXPECT_LT(rgba[at], 80);

    // The wheel: locked, opened by the watched video (its countdown on screen), spun once, stopped
    // in the middle of the drawn slice, which paid its prize.
    EXPECT_TRUE(gTour.wheelLockedFirst);
    EXPECT_TRUE(gTour.videoCountdownSeen);
    EXPECT_TRUE(gTour.wheelUnlockedByAdvert);
    EXPECT_EQ(gTour.chancesAfterSpin, 5);
    ASSERT_GE(gTour.selectedSlice, 0);
    EXPECT_LT(gTour.landingError, 0.01f);
    EXPECT_EQ(gTour.winBox.rfind("Reward / You got ", 0), 0u) << gTour.winBox;
    // The drawn slice decides which of the three grows, so one is enough.
    const bool paid = gTour.goldAfter > gTour.goldBefore || gTour.diamondsAfter > gTour.diamondsBefore ||
                      gTour.cratesAfter > gTour.cratesBefore;
    EXPECT_TRUE(paid) << gTour.winBox;

    // The crate: the advert crate's tile, bought by the watched video, opened after its view, its
    // items shown one tile each and granted, and the crate used up.
    EXPECT_EQ(gTour.shopCaption, "WatchVideo");
    EXPECT_EQ(gTour.ownedAfterPurchase, gTour.cratesAfter + 1);
    EXPECT_TRUE(gTour.openingViewShown);
    EXPECT_GE(gTour.rewardTiles, 1);
    // Equal only if every drawn item was granted and each has exactly one tile.
    EXPECT_EQ(gTour.grantedOwned, gTour.rewardTiles);
    EXPECT_EQ(gTour.numberedItems, 0) << "an outfit or skin tile shows a number";
    EXPECT_EQ(gTour.ownedAfterOpening, gTour.cratesAfter);
}

}  // namespace
