// The web picture panel against an in-process server on 127.0.0.1, through the engine's HTTP client.
#include <gtest/gtest.h>
#include <httplib.h>
#include <stb/stb_image_write.h>

#include <chrono>
#include <thread>

#include "menu/InternetMsg.h"
#include "platform/core/Core.h"

namespace {

// Encodes a 2x2 opaque red picture in memory, four bytes RGBA per pixel, so the expected size and
// colour are known exactly.
std::string RedPng() {
    const uint8_t pixels[2 * 2 * 4] = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
    std::string png;
    // The writer passes the string back as context, and appending keeps the result right however
    // many pieces arrive. Rows are 2 * 4 = 8 bytes apart.
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
        },
        &png, 2, 2, 4, pixels, 2 * 4);
    return png;
}

TEST(InternetMsgTest, ThePictureShowsOnlyWhenAPictureArrived) {
    httplib::Server server;
    const std::string png = RedPng();
    server.Get("/news.png", [&](const httplib::Request&, httplib::Response& res) { res.set_content(png, "image/png"); });
    server.Get("/gone.png", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    // This reply succeeds with status 200, so only what it carries can keep the picture hidden.
    server.Get("/page.png", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html>not a picture</html>", "text/html");
    });
    // The system picks a free port, and binding before the thread starts makes the number known
    // for the addresses below.
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread t([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    Engine engine;
    LogCapture log;
    auto make = [&](const std::string& path) {
        GameObject* panel = GameObject::Create("Panel");
        auto* msg = panel->AddComponent<InternetMsg>();
        // The picture sits on a child object, so hiding it leaves the panel active.
        msg->image = GameObject::Create("Image", panel->transform())->AddComponent<RawImage>();
        msg->url = "http://127.0.0.1:" + std::to_string(port) + path;
        return msg;
    };
    InternetMsg* ok = make("/news.png");
    InternetMsg* missing = make("/gone.png");
    InternetMsg* page = make("/page.png");
    InternetMsg* refused = make("");
    refused->url = "file:///etc/hostname";
    engine.RunFrame(1.0 / 60);  // Start hides the pictures and asks for them
    EXPECT_FALSE(ok->image->gameObject()->activeSelf());
    // Replies travel in real time while frames advance a simulated clock, hence the sleep. A
    // thousand rounds of 5 ms allow at least 5 s before giving up.
    for (int i = 0; i < 1000 && !ok->image->gameObject()->activeSelf(); ++i) {
        engine.RunFrame(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    for (int i = 0; i < 40; ++i) engine.RunFrame(1.0 / 60);  // the other replies are in by now too
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    engine.RunFrame(1.0 / 60);
    ASSERT_TRUE(ok->image->gameObject()->activeSelf());
    ASSERT_NE(ok->image->texture, nullptr);
    EXPECT_EQ(ok->image->texture->width, 2);
    EXPECT_EQ(ok->image->texture->GetPixel(0, 0), Color(1, 0, 0, 1));
    EXPECT_FALSE(missing->image->gameObject()->activeSelf());
    EXPECT_FALSE(page->image->gameObject()->activeSelf());
    EXPECT_FALSE(refused->image->gameObject()->activeSelf());
    // A hidden picture could also mean a reply still on its way; the log shows that these two
    // failures were handled.
    EXPECT_TRUE(log.Contains("HTTP 404"));
    EXPECT_TRUE(log.Contains("refused address"));
    // Stopping ends the listening call on the other thread; joining first would wait forever.
    server.stop();
    t.join();
}

}  // namespace
