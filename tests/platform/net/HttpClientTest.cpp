// The HTTP client against in-process servers on 127.0.0.1: one that answers, one that never
// answers, one that answers too much.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/core/Core.h"
#include "platform/net/HttpClient.h"

namespace {

// Runs the HTTP client against real httplib servers on the loopback address and checks what its
// callbacks receive. The server here listens on its own thread while the test thread issues
// requests and then polls, since replies are delivered only from a poll. The first test runs a
// table of requests at once, the second covers a time-out and refused addresses, and the third
// covers cancelling and the shared client driven by engine frames. Counters captured by reference
// tell the polling loops when to stop.
class TestServer {
public:
    TestServer() {
        server.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello world", "text/plain");
        });
        server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no", "text/plain");
        });
        server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(64 * 1024, 'x'), "text/plain");
        });
        server.Get("/endless", [](const httplib::Request&, httplib::Response& res) {
            // Streamed without a length: the cap has to stop it while it comes in.
            res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
                // Static, so the 16 KB block is built once and reused for each piece sent.
                static const std::string chunk(16 * 1024, 'y');
                // The provider never marks the stream as done, so it ends only when a write fails
                // or the connection closes.
                return sink.write(chunk.data(), chunk.size());
            });
        });
        server.Get("/redirect-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/hostname");
        });
        server.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            // Holds the reply for up to 3 s (300 waits of 10 ms), but checks the flag each time so
            // that shutdown need not wait that long.
            for (int i = 0; i < 300 && !stop; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            res.set_content("late", "text/plain");
        });
        // Binding happens before the thread starts, so the port the system picked is already known
        // when a URL is built.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~TestServer() {
        // Set before stopping the server: a handler still stalling must return before the
        // listening thread can be joined.
        stop = true;
        server.stop();
        thread.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    httplib::Server server;
    std::thread thread;
    // Atomic because the destructor writes it while a handler on a server thread reads it.
    std::atomic<bool> stop{false};
    int port = 0;
};

/// Polls until `count` callbacks have run (bounded: 10 s of real time).
void WaitFor(HttpClient& client, const int& count, int target) {
    for (int i = 0; i < 1000 && count < target; ++i) {
        client.Poll();
        // Skips the wait when the poll just delivered the last callback.
        if (count < target) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

TEST(HttpClientTest, RepliesErrorsAndTheSizeCapComeBackOnThePollingThread) {
    TestServer server;
    HttpClient client;
    struct Case {
        std::string path;
        size_t maxBytes;
        bool ok;
        int status;
        std::string body;
        std::string errorPart;
    };
    // The two /big rows pin the cap's edge: 65536 bytes pass under a cap of exactly 65536, but
    // fail under 1024 with status 200 kept. The redirect is reported as a plain 302 failure, not
    // followed.
    const std::vector<Case> cases = {
        {"/hello", 1024, true, 200, "hello world", ""},
        {"/missing", 1024, false, 404, "no", "HTTP 404"},
        {"/big", 1024, false, 200, "", "larger than 1024 bytes"},
        {"/big", 64 * 1024, true, 200, std::string(64 * 1024, 'x'), ""},
        {"/endless", 100 * 1024, false, 200, "", "larger than"},
        {"/redirect-file", 1024, false, 302, "", ""},
    };
    std::vector<HttpResponse> replies(cases.size());
    int done = 0;
    const auto mainThread = std::this_thread::get_id();
    for (size_t i = 0; i < cases.size(); ++i) {
        HttpRequest r;
        r.url = server.Url(cases[i].path);
        r.maxBytes = cases[i].maxBytes;
        // The index is captured by value because the callback runs after the loop has moved on;
        // replies may finish in any order and still land in their own slot.
        client.Get(r, [&, i](const HttpResponse& reply) {
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
            replies[i] = reply;
            ++done;
        });
    }
    WaitFor(client, done, static_cast<int>(cases.size()));
    ASSERT_EQ(done, static_cast<int>(cases.size()));
    EXPECT_EQ(client.pending(), 0u);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].path);
        EXPECT_EQ(replies[i].ok, cases[i].ok) << replies[i].error;
        EXPECT_EQ(replies[i].status, cases[i].status);
        // A failed case without an expected body skips this comparison; the size check below still
        // applies to it.
        if (!cases[i].body.empty() || cases[i].ok) EXPECT_EQ(replies[i].body, cases[i].body);
        EXPECT_NE(replies[i].error.find(cases[i].errorPart), std::string::npos) << replies[i].error;
        EXPECT_LE(replies[i].body.size(), cases[i].maxBytes);
    }
    EXPECT_EQ(replies[0].contentType, "text/plain");
}

TEST(HttpClientTest, ASilentServerTimesOutAndBadAddressesAreNeverFetched) {
    // A listening socket that accepts and never answers.
    httplib::Server silent;
    std::atomic<bool> release{false};
    silent.Get("/", [&](const httplib::Request&, httplib::Response& res) {
        for (int i = 0; i < 500 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        res.set_content("too late", "text/plain");
    });
    const int port = silent.bind_to_any_port("127.0.0.1");
    std::thread t([&] { silent.listen_after_bind(); });
    while (!silent.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    HttpClient client;
    int done = 0;
    HttpResponse late;
    HttpRequest r;
    r.url = "http://127.0.0.1:" + std::to_string(port) + "/";
    // Far below the 5 s the handler can hold the request, so the time-out comes first.
    r.timeout = 0.3;
    client.Get(r, [&](const HttpResponse& reply) {
        late = reply;
        ++done;
    });
    WaitFor(client, done, 1);
    ASSERT_EQ(done, 1);
    EXPECT_FALSE(late.ok);
    EXPECT_EQ(late.status, 0);
    // Ended by the time-out: the server, still holding the request, would have answered 200.
    EXPECT_NE(late.error.find("imed out"), std::string::npos) << late.error;
    // Frees the waiting handler first, so the join does not sit out the rest of its 5 s.
    release = true;
    silent.stop();
    t.join();

    std::vector<std::string> refused = {"file:///etc/passwd", "ftp://127.0.0.1/", "gopher://x", "http://",
                                        "https:///path", "http://a b", "", "javascript:alert(1)"};
    for (const auto& url : refused) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(HttpClient::IsAllowedUrl(url));
        HttpResponse reply;
        int n = 0;
        client.Get({url}, [&](const HttpResponse& rr) {
            reply = rr;
            ++n;
        });
        // One poll straight after the request is enough: a refusal is already queued and still
        // arrives through the callback.
        EXPECT_EQ(client.Poll(), 1);
        EXPECT_EQ(n, 1);
        EXPECT_FALSE(reply.ok);
        EXPECT_NE(reply.error.find("refused address"), std::string::npos);
    }
    EXPECT_TRUE(HttpClient::IsAllowedUrl("HTTPS://example.org/a.png"));
}

TEST(HttpClientTest, CancelledRequestsNeverCallBackAndTheEngineClientIsPolledEachFrame) {
    TestServer server;
    Engine engine;
    int calls = 0;
    HttpClient& shared = HttpClient::Shared();
    EXPECT_EQ(&shared, &HttpClient::Shared());
    // Adds 100 rather than 1, so a callback that ran despite the cancel would show in the final
    // count.
    const auto cancelled = shared.Get({server.Url("/stall")}, [&](const HttpResponse&) { calls += 100; });
    shared.Cancel(cancelled);
    HttpResponse reply;
    shared.Get({server.Url("/hello")}, [&](const HttpResponse& r) {
        reply = r;
        ++calls;
    });
    for (int i = 0; i < 1000 && calls == 0; ++i) {
        // Nothing here polls the client directly; the reply can arrive only if running a frame
        // does so.
        engine.RunFrame(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(reply.body, "hello world");
    EXPECT_EQ(shared.pending(), 0u);
}

}  // namespace
