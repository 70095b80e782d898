/*
 * Runs each GET as a blocking libcurl transfer on its own thread and carries the result back to
 * the polling thread through a queue under a mutex. Get records a job and starts a worker, Fetch
 * fills a response, the worker queues it, and Poll takes it off and runs the callback with the
 * lock released. Cancel and the destructor stop a transfer through an abort flag shared with its
 * worker. Shared keeps one client for the current engine and ties its release to that engine's
 * shutdown hook.
 */
#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace {
constexpr long kMaxRedirects = 5;
constexpr const char* kUserAgent = "IslandStrike/1.0";

std::once_flag gCurlInit;

struct Transfer {
    HttpResponse response;
    size_t maxBytes = 0;
    bool tooLarge = false;
    std::atomic<bool>* abort = nullptr;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    // The cap counts the bytes held plus the new chunk: with maxBytes 10 and 8 held, 2 more fit
    // and 3 are refused.
    if (t->response.body.size() + n > t->maxBytes) {
        t->tooLarge = true;
        return 0;  // ends the transfer with a write error
    }
    t->response.body.append(data, n);
    return n;
}

// A non-zero return makes libcurl give up the transfer, so an abort takes effect at the next
// progress call.
int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->abort->load() ? 1 : 0;
}

// Never below 1, because libcurl reads 0 as no total limit, or as its own default for connecting:
// 0.0002 s gives 1 ms, 15 s gives 15000.
long Millis(double seconds) { return static_cast<long>(std::max(1.0, seconds * 1000.0)); }

HttpResponse Fetch(const HttpRequest& request, std::atomic<bool>& abort) {
    Transfer t;
    t.response.url = request.url;
    t.maxBytes = request.maxBytes;
    t.abort = &abort;
    CURL* curl = curl_easy_init();
    if (!curl) {
        t.response.error = "the HTTP library could not start a request";
        return t.response;
    }
    // Zeroed so that an empty buffer after a failure means libcurl wrote no detail, and the
    // generic text for the code is used.
    char errors[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    // Get checks only the first address; these two options also hold libcurl to http and https, on
    // redirects too.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps libcurl from using signals for time-outs, which does not work with transfers on
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, Millis(request.connectTimeout));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, Millis(request.timeout));
    // Fails early when the server announces a length over the cap; WriteBody counts the bytes that
    // really arrive.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBytes));
    curl_easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    // libcurl calls the progress function only with this switched off; without it an abort would
    // go unseen.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errors);
    const CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    t.response.status = static_cast<int>(status);
    char* type = nullptr;
    // The string belongs to the curl handle, so it is copied before the cleanup below.
    if (curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type) t.response.contentType = type;
    curl_easy_cleanup(curl);

    // Tested before the general error, since a stop by WriteBody would otherwise be reported as a
    // plain write failure.
    if (t.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
        t.response.error = "the reply is larger than " + std::to_string(request.maxBytes) + " bytes";
        t.response.body.clear();
    } else if (rc != CURLE_OK) {
        t.response.error = errors[0] ? errors : curl_easy_strerror(rc);
        t.response.body.clear();
    } else if (status < 200 || status > 299) {
        // The body is kept here, unlike in the two cases above, so a caller can still read the
        // server's error page.
        t.response.error = "HTTP " + std::to_string(status);
    } else {
        t.response.ok = true;
    }
    return t.response;
}

class HttpPump;
HttpPump* gPump = nullptr;
}  // namespace

// The mutex guards every field. Workers hold the state weakly while they download.
struct HttpClient::State {
    struct Job {
        Callback done;
        // Shared with the worker, so the flag outlives the job entry that Cancel erases.
        std::shared_ptr<std::atomic<bool>> abort = std::make_shared<std::atomic<bool>>(false);
        std::thread worker;
    };
    mutable std::mutex mutex;
    RequestId next = 1;
    std::unordered_map<RequestId, Job> jobs;
    std::deque<std::pair<RequestId, HttpResponse>> finished;
    std::vector<std::thread> retired;  // workers whose results were delivered, joined on the next poll
};

HttpClient::HttpClient() : state_(std::make_shared<State>()) {
    // libcurl's global set-up has to come before any transfer, and once serves all clients.
    std::call_once(gCurlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpClient::~HttpClient() {
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        for (auto& [id, job] : state_->jobs) {
            job.abort->store(true);
            if (job.worker.joinable()) threads.push_back(std::move(job.worker));
        }
        state_->jobs.clear();
        for (auto& t : state_->retired) threads.push_back(std::move(t));
        state_->retired.clear();
    }
    // Joined with the lock released: a worker may need the mutex for its last step, and waiting
    // for it under the lock would deadlock.
    for (auto& t : threads) t.join();
}

bool HttpClient::IsAllowedUrl(std::string_view url) {
    std::string lower(url.substr(0, std::min<size_t>(url.size(), 8)));
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    size_t rest = 0;
    if (lower.rfind("http://", 0) == 0) rest = 7;
    else if (lower.rfind("https://", 0) == 0) rest = 8;
    else return false;
    if (url.size() <= rest || url[rest] == '/') return false;  // no host
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;  // spaces and control characters
    return true;
}

// The lock is held until the worker is stored in its job, so even a very fast transfer cannot
// queue its result before then.
HttpClient::RequestId HttpClient::Get(HttpRequest request, Callback done) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    const RequestId id = state_->next++;
    State::Job& job = state_->jobs[id];
    job.done = std::move(done);
    if (!IsAllowedUrl(request.url)) {
        HttpResponse refused;
        refused.url = request.url;
        refused.error = "refused address (only http and https are fetched): " + request.url;
        // Queued like a real reply, so the callback never runs inside Get. This job has no thread,
        // hence the joinable checks elsewhere.
        state_->finished.emplace_back(id, std::move(refused));
        return id;
    }
    std::weak_ptr<State> weak = state_;
    auto abort = job.abort;
    job.worker = std::thread([weak, id, abort, request = std::move(request)] {
        HttpResponse response = Fetch(request, *abort);
        if (auto state = weak.lock()) {
            std::lock_guard<std::mutex> lock(state->mutex);
            // Cancel and the destructor set the flag under this same mutex, so nothing is queued
            // once they have set it.
            if (!abort->load()) state->finished.emplace_back(id, std::move(response));
        }
    });
    return id;
}

int HttpClient::Poll() {
    std::vector<std::pair<Callback, HttpResponse>> ready;
    std::vector<std::thread> joinable;
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        joinable.swap(state_->retired);
        while (!state_->finished.empty()) {
            auto [id, response] = std::move(state_->finished.front());
            state_->finished.pop_front();
            auto it = state_->jobs.find(id);
            // The request was cancelled after its result was queued.
            if (it == state_->jobs.end()) continue;
            ready.emplace_back(std::move(it->second.done), std::move(response));
            // The worker may still be on its way out of its function, so its join waits for the
            // next Poll.
            if (it->second.worker.joinable()) state_->retired.push_back(std::move(it->second.worker));
            state_->jobs.erase(it);
        }
    }
    for (auto& t : joinable) t.join();  // finished last time: these return at once
    // Run without the lock, so a callback may itself call Get or Cancel.
    for (auto& [done, response] : ready)
        if (done) done(response);
    return static_cast<int>(ready.size());
}

void HttpClient::Cancel(RequestId id) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    auto it = state_->jobs.find(id);
    if (it == state_->jobs.end()) return;
    it->second.abort->store(true);
    // The worker stops at its next progress check and then only touches its own captures (and the
    // state through a weak handle): it need not be waited for.
    if (it->second.worker.joinable()) it->second.worker.detach();
    state_->jobs.erase(it);
}

// A finished request still counts until Poll takes it or Cancel drops it.
size_t HttpClient::pending() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->jobs.size();
}

namespace {
/// Polls the shared client at the start of every frame of one engine.
class HttpPump : public EngineModule {
public:
    explicit HttpPump(Engine* e) : engine(e) {}
    void BeginFrame() override { client.Poll(); }
    int order() const override { return 10; }
    Engine* engine;
    HttpClient client;
};
}  // namespace

HttpClient& HttpClient::Shared() {
    Engine* engine = Engine::TryCurrent();
    if (!engine) {
        // Results gather here until some caller runs Poll itself.
        static HttpClient unpolled;
        return unpolled;
    }
    if (gPump && gPump->engine == engine) return gPump->client;
    if (gPump) {
        delete gPump;  // left over from an engine that did not shut down cleanly
        gPump = nullptr;
    }
    auto* pump = new HttpPump(engine);
    gPump = pump;
    engine->AddModule(pump);
    // The module is removed before it is deleted, so the engine does not keep a dangling pointer;
    // deleting it destroys the client, which aborts and joins its workers.
    engine->AddShutdownHook([engine, pump] {
        engine->RemoveModule(pump);
        if (gPump == pump) gPump = nullptr;
        delete pump;
    });
    return pump->client;
}
