#pragma once
// HttpClient: plain GET downloads (text files, pictures) done by libcurl on worker threads, with
// the results handed back on the thread that polls the client (the main thread: the shared client
// is polled at the start of every frame).
//
// Safety: only http:// and https:// addresses are fetched (redirects too, at most 5); TLS peers
// and host names are always verified; every request has a connect time-out, a total time-out and
// a size cap, so a server that never answers or answers too much ends in an error, never a hang.
//
//   HttpClient::Shared().Get({url}, [self = Ref<MyComponent>(this)](const HttpResponse& r) {
//       if (!self) return;            // the component may be gone by the time the reply comes
//       if (r.ok) use(r.body); else Debug::LogWarning(r.error);
//   });
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

struct HttpRequest {
    std::string url;
    /// Seconds to establish the connection.
    double connectTimeout = 5.0;
    /// Seconds for the whole request, connection included.
    double timeout = 15.0;
    /// Largest reply body accepted, in bytes; a longer reply fails.
    size_t maxBytes = 4u << 20;
};

struct HttpResponse {
    std::string url;
    /// True only for a complete reply with a 2xx status.
    bool ok = false;
    /// The HTTP status (0 when no reply came).
    int status = 0;
    std::string body;
    std::string contentType;
    /// Why it failed ("" when ok): the refused address, the network error, "HTTP 404", the size cap.
    std::string error;
};

class HttpClient {
public:
    using Callback = std::function<void(const HttpResponse&)>;
    using RequestId = uint64_t;

    HttpClient();
    /// Aborts what is still running (its callbacks are never called) and joins the workers.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    /// Starts a GET. A refused address completes at the next Poll with ok = false. The callback runs
    /// inside Poll on the polling thread.
    RequestId Get(HttpRequest request, Callback done);
    /// Runs the callbacks of the requests finished since the last call, in the order they finished.
    /// Returns how many ran.
    int Poll();
    /// Drops a request: its callback will not run (a transfer in flight is aborted).
    void Cancel(RequestId id);
    /// Requests started and not yet delivered.
    size_t pending() const;

    /// Whether the client would fetch this address: http:// or https:// followed by a host.
    static bool IsAllowedUrl(std::string_view url);

    /// The client of the running engine, polled at the start of each of its frames (made on first
    /// use; released when the engine shuts down). Without an engine, a client polled by nobody.
    static HttpClient& Shared();

private:
    struct State;
    std::shared_ptr<State> state_;
};
