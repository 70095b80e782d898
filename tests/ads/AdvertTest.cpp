// House adverts from a list on an in-process server on 127.0.0.1, and the sibling-game links.
#include <gtest/gtest.h>
#include <httplib.h>
#include <stb/stb_image_write.h>

#include <chrono>
#include <thread>

#include "ads/HouseAdList.h"
#include "ads/MyadLoader.h"
#include "ads/PromoAction.h"
#include "platform/core/Core.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/services/LinkOpener.h"
#include "support/TempDir.h"

namespace {

std::string Png() {
    // Four opaque blue pixels in RGBA order, making a 2 by 2 picture; the stride passed below is 2
    // * 4 = 8 bytes.
    const uint8_t pixels[4 * 4] = {0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    std::string png;
    // The encoder may deliver its output in pieces, so the callback appends each one to the string
    // passed as context.
    stbi_write_png_to_func(
        [](void* c, void* d, int n) { static_cast<std::string*>(c)->append(static_cast<const char*>(d), n); }, &png, 2,
        2, 4, pixels, 8);
    return png;
}

// Gives each test its own preferences folder and a local server with two working pictures and one
// that answers 404. Tests fill the list before running a loader.
class AdvertTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The shown-advert marks live in the preferences, so a temporary folder keeps one test's
        // marks out of the next.
        ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
        png = Png();
        // The handler reads the list when a request comes, so a test can set it after the server
        // has started.
        server.Get("/Ads/MyAds.txt", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(list, "text/plain");
        });
        server.Get("/ok.png", [this](const httplib::Request&, httplib::Response& res) { res.set_content(png, "image/png"); });
        server.Get("/ok2.png", [this](const httplib::Request&, httplib::Response& res) { res.set_content(png, "image/png"); });
        server.Get("/broken.png", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        // Binding before the thread starts makes the port known for Url(); the wait below then
        // holds the test until the server is running.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void TearDown() override {
        // Must come before join(), because the thread stays in listen_after_bind() until the
        // server stops.
        server.stop();
        thread.join();
        PlayerPrefs::Close();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
    std::string Line(const std::string& name, const std::string& path) const {
        // Nothing is escaped, so names and paths must not hold quotes or backslashes.
        return "{\"url\":\"" + Url(path) + "\",\"name\":\"" + name + "\"}";
    }
    /// Starts a loader and runs frames until it has finished.
    MyadLoader* RunLoader(Engine& engine) {
        GameObject* go = GameObject::Create("HouseAd");
        auto* loader = go->AddComponent<MyadLoader>();
        loader->image = GameObject::Create("Image", go->transform())->AddComponent<RawImage>();
        loader->host = Url("");
        // The cap of 3000 frames, 100 seconds of game time, keeps a stuck loader from hanging the
        // test.
        for (int i = 0; i < 3000 && !loader->finished(); ++i) {
            engine.RunFrame(1.0 / 30);
            // Frames run without pause for the first 5 game seconds, about 150 frames; after that
            // each one yields a real millisecond so the server thread can answer.
            if (Time::time() > 5.0f) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return loader;
    }

    TempDir dir;
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::string png;
    std::string list;
};

// Walks three starts over one list: the seen advert is skipped, the broken one is passed over, and
// the remaining two appear one per start.
TEST_F(AdvertTest, FirstUnseenAdvertWhosePictureLoadsIsShownOnce) {
    // The key is MyAd followed by the advert's name, and a non-zero value means it was shown.
    PlayerPrefs::SetInt("MyAdseen", 1);
    // One line ends in CR LF and the others in LF, so both endings are covered.
    list = Line("seen", "/ok.png") + "\n" + Line("broken", "/broken.png") + "\r\n" + Line("fresh", "/ok.png") + "\n" +
           Line("later", "/ok2.png") + "\n";
    {
        Engine engine;
        LogCapture log;
        MyadLoader* loader = RunLoader(engine);
        ASSERT_TRUE(loader->finished());
        EXPECT_TRUE(loader->image->gameObject()->activeSelf());
        ASSERT_NE(loader->image->texture, nullptr);
        EXPECT_EQ(loader->data.name, "fresh");
        EXPECT_EQ(PlayerPrefs::GetInt("MyAdfresh"), 1);
        EXPECT_EQ(PlayerPrefs::GetInt("MyAdbroken"), 0);  // tried again next time
        EXPECT_EQ(PlayerPrefs::GetInt("MyAdlater"), 0);   // one advert per start
        EXPECT_TRUE(log.Contains("HTTP 404"));
    }
    {
        // The earlier engine is gone by now but the preferences remain, which is what makes this a
        // second start.
        Engine engine;  // the next start: the next unseen one
        MyadLoader* loader = RunLoader(engine);
        EXPECT_TRUE(loader->image->gameObject()->activeSelf());
        EXPECT_EQ(loader->data.name, "later");
    }
    {
        Engine engine;  // every advert shown, the broken one failing again: nothing to show
        MyadLoader* loader = RunLoader(engine);
        // The data field holds the last record read, not the one displayed, so it names an advert
        // even though the image stays hidden.
        EXPECT_EQ(loader->data.name, "later");
        EXPECT_FALSE(loader->image->gameObject()->activeSelf());
        EXPECT_EQ(PlayerPrefs::GetInt("MyAdbroken"), 0);
    }
}

TEST_F(AdvertTest, ABadLineEndsTheListAndAMissingListShowsNothing) {
    // The first picture fails, so the loader moves on and meets the bad line. Advert b has a
    // working picture, which shows that reading stopped there.
    list = Line("a", "/broken.png") + "\nnot json at all\n" + Line("b", "/ok.png") + "\n";
    {
        Engine engine;
        LogCapture log;
        MyadLoader* loader = RunLoader(engine);
        EXPECT_FALSE(loader->image->gameObject()->activeSelf());
        EXPECT_EQ(PlayerPrefs::GetInt("MyAdb"), 0);
        EXPECT_TRUE(log.Contains("list ends here"));
    }
    {
        Engine engine;
        LogCapture log;
        GameObject* go = GameObject::Create("HouseAd");
        auto* loader = go->AddComponent<MyadLoader>();
        loader->image = GameObject::Create("Image", go->transform())->AddComponent<RawImage>();
        // No server is expected on port 1, so the list request itself fails.
        loader->host = "http://127.0.0.1:1";
        for (int i = 0; i < 3000 && !loader->finished(); ++i) {
            engine.RunFrame(1.0 / 30);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(loader->finished());
        EXPECT_FALSE(loader->image->gameObject()->activeSelf());
        // The failure is logged once, not repeated on later frames.
        EXPECT_EQ(log.Count("MyadLoader: "), 1);
    }
}

// Key order and extra keys do not matter, but url and name must both be present as strings, and
// the root must be an object.
TEST(AdvertListTest, LinesAreRecordsWithTwoStrings) {
    struct Case {
        const char* line;
        bool ok;
    } cases[] = {
        {R"({"url":"http://h/a.png","name":"a"})", true},
        {R"({"name":"a","url":"http://h/a.png","extra":1})", true},
        {R"({"url":"http://h/a.png"})", false},
        {R"({"url":5,"name":"a"})", false},
        {R"(["url","name"])", false},
        {R"({"url":"x","name":""})", false},
        {"", false},
    };
    for (const Case& c : cases) {
        // A new record and error for each case keep an earlier success from leaking into a later
        // one.
        myAd ad;
        std::string error;
        EXPECT_EQ(HouseAdList::ReadLine(c.line, ad, error), c.ok) << c.line;
    }
    // Gives a, b, an empty line and c: blank lines are kept, while the final newline adds no fifth
    // entry.
    EXPECT_EQ(HouseAdList::Lines("a\r\nb\n\nc\n").size(), 4u);
}

TEST(AdvertLinkTest, OnlyWebAddressesAreOpenedAndHeadlessOnlyLogged) {
    Engine engine;
    LogCapture log;
    // Success here means the address was accepted; without a display it is logged and no browser
    // starts.
    EXPECT_TRUE(LinkOpener::Open("https://market.example/details?id=game.one"));
    EXPECT_TRUE(log.Contains("would open"));
    // Covers a local file, a script, a space within the address, a line break followed by
    // option-like text, and a leading dash.
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "https://a b", "https://x\n--help", "-h"})
        EXPECT_FALSE(LinkOpener::Open(bad)) << bad;
    EXPECT_EQ(PromoAction::PageFor("game.one"), "");  // no market address configured
    // With no page to open, the action must log the reason and return normally.
    GameObject::Create("Promo")->AddComponent<PromoAction>()->OpenGame1();
    EXPECT_TRUE(log.Contains("no market address"));
}

}  // namespace
