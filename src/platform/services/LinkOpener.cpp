/*
 * Checks an address, then starts the opener program on it, or only logs it when no engine with a
 * display is running. A true result means that the process started, not that a page appeared.
 */
#include "platform/services/LinkOpener.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "platform/core/Core.h"
#include "platform/net/HttpClient.h"

extern char** environ;

bool LinkOpener::IsAllowed(std::string_view url) {
    if (!HttpClient::IsAllowedUrl(url)) return false;
    // Bytes are compared unsigned, so those from 0x80 up pass instead of counting as negative.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

bool LinkOpener::Open(const std::string& url) {
    if (!IsAllowed(url)) {
        Debug::LogWarning("link opener: refused address ", Log::Quote(url));
        return false;
    }
    Engine* engine = Engine::TryCurrent();
    if (!engine || engine->headless()) {
        Debug::Log("link opener: would open ", Log::Quote(url));
        return true;
    }
    // argv needs writable strings, hence the local copies.
    std::string prog = program;
    std::string arg = url;
    char* argv[] = {prog.data(), arg.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error number itself and leaves the reason out of errno.
    const int rc = posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        Debug::LogWarning("link opener: could not start ", prog, " (error ", rc, ")");
        return false;
    }
    // The opener ends on its own; a helper thread reaps it so no zombie is left.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    Debug::Log("link opener: opened ", Log::Quote(url));
    return true;
}
