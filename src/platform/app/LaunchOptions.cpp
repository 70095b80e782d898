/*
 * Turns the command line into a LaunchOptions value. Parse goes through the words from left to
 * right; a flag sets its field, and other options take the next word as their value, with numbers
 * converted strictly and checked against a range. It stops at the first bad option with a message,
 * leaving the earlier options stored. When an option is repeated, the last one wins. Parse resets
 * neither the options nor the error text, so the caller passes both in fresh.
 */
#include "platform/app/LaunchOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {
constexpr double kMinFrameDt = 0.001;
// The bound is about 0.33343, so 0.3334 passes and 0.334 is refused.
constexpr double kMaxFrameDt = 1.0 / 3.0 + 1e-4;  // the engine's longest frame, with room for "0.3334"
constexpr double kMaxSimSeconds = 1e9;           // well inside what the engine clock holds

// Accepts a word only when all of it is a finite number: "1.5s" stops at the s, "1e999" sets
// errno, and "inf" and "nan" convert but fail the last test. errno is cleared first because a
// successful strtod leaves an old value there. `out` is written even on failure.
bool ToDouble(const std::string& s, double& out) {
    char* end = nullptr;
    errno = 0;
    out = std::strtod(s.c_str(), &end);
    return errno == 0 && end && *end == '\0' && !s.empty() && std::isfinite(out);
}
// Base 10 and whole words only: "0x10" stops at the x and "2.0" at the point, so both fail. Values
// beyond long long set errno and fail too.
bool ToLong(const std::string& s, long long& out) {
    char* end = nullptr;
    errno = 0;
    out = std::strtoll(s.c_str(), &end, 10);
    return errno == 0 && end && *end == '\0' && !s.empty();
}
}  // namespace

// Written by hand, so a new option needs a line here as well as a branch in Parse.
std::string LaunchOptions::Usage() {
    return "usage: game [options]\n"
           "  --headless            no window, no sound device; time is simulated\n"
           "  --autoplay            the autopilot plays the human player's part\n"
           "  --scene N             start at scene N (0 start-up, 1 menu, 2..7 matches)\n"
           "  --seed N              seed of the run's random numbers\n"
           "  --data-dir DIR        folder of the saves and settings\n"
           "  --config FILE         settings file (default: settings.json in the data folder)\n"
           "  --sim-seconds S       headless: stop after S simulated seconds\n"
           "  --frame-dt S          headless: frame length in seconds, 0.001 to 1/3 (default 1/60)\n"
           "  --screenshot FILE     windowed: save a screenshot to FILE ...\n"
           "  --at S                ... after S seconds\n"
           "  --at-frames N         ... and not before frame N (default 1)\n"
           "  --log-level L         debug, info, warning or error\n"
           "  --start-on-ground     matches start with the player on the ground (skips the drop)\n"
           "  --stats               print frame time and draw calls\n"
           "  --mode N              autoplay: the mode it picks in the menu (0 battle royale, 1 team deathmatch)\n"
           "  --difficulty N        autoplay: the difficulty it picks in the menu (0 easy, 1 normal, 2 hard)\n"
           "  --help                this text\n";
}

bool LaunchOptions::Parse(int argc, const char* const* argv, LaunchOptions& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Fetches the option's value and moves i past it, so the loop does not read it as an
        // option. The word is taken as it stands, even with a leading dash, which is how "--seed
        // -5" works.
        auto value = [&](std::string& v) {
            if (i + 1 >= argc) {
                error = "option " + a + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") o.headless = true;
        else if (a == "--autoplay") o.autoplay = true;
        else if (a == "--start-on-ground") o.startOnGround = true;
        else if (a == "--stats") o.stats = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--scene") {
            long long n = 0;
            if (!value(v) || !ToLong(v, n) || n < 0 || n > 1000) {
                // If the value was missing, value() has already set a more fitting message; the
                // test keeps it. The branches below do the same, and it relies on `error` being
                // empty on entry.
                if (error.empty()) error = "--scene needs a scene number, got '" + v + "'";
                return false;
            }
            // The range check makes the cast fit. Whether the scene exists is settled in
            // Application::Main, once scenes are registered.
            o.scene = static_cast<int>(n);
        } else if (a == "--seed") {
            long long n = 0;
            if (!value(v) || !ToLong(v, n)) {
                if (error.empty()) error = "--seed needs an integer, got '" + v + "'";
                return false;
            }
            // A negative seed wraps round: -1 becomes 18446744073709551615.
            o.seed = static_cast<unsigned long long>(n);
            // Tells an explicit "--seed 1" from the default of 1, which Main may replace with a
            // clock value.
            o.seedGiven = true;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return false;
        } else if (a == "--config") {
            if (!value(o.configFile)) return false;
        } else if (a == "--sim-seconds") {
            // Negative numbers are refused because a negative simSeconds means that no limit was
            // given; 0 is allowed.
            if (!value(v) || !ToDouble(v, o.simSeconds) || o.simSeconds < 0 || o.simSeconds > kMaxSimSeconds) {
                if (error.empty()) error = "--sim-seconds needs a number from 0 to 1e9, got '" + v + "'";
                return false;
            }
        } else if (a == "--frame-dt") {
            // Shorter frames would take forever to get anywhere; longer ones are cut to 1/3 s anyway.
            if (!value(v) || !ToDouble(v, o.frameDt) || !(o.frameDt >= kMinFrameDt) || !(o.frameDt <= kMaxFrameDt)) {
                if (error.empty()) error = "--frame-dt needs a number from 0.001 to 0.3334, got '" + v + "'";
                return false;
            }
        } else if (a == "--screenshot") {
            if (!value(o.screenshotFile)) return false;
        } else if (a == "--at") {
            if (!value(v) || !ToDouble(v, o.screenshotAt) || o.screenshotAt < 0) {
                if (error.empty()) error = "--at needs a non-negative number, got '" + v + "'";
                return false;
            }
        } else if (a == "--at-frames") {
            long long n = 0;
            if (!value(v) || !ToLong(v, n) || n < 1 || n > 1'000'000) {
                if (error.empty()) error = "--at-frames needs a frame number from 1, got '" + v + "'";
                return false;
            }
            o.screenshotFrames = static_cast<int>(n);
        } else if (a == "--mode" || a == "--difficulty") {
            long long n = 0;
            // Both options share this branch and differ only in upper bound and field:
            // "--difficulty 3" fails with "needs a number from 0 to 2, got '3'".
            const long long top = a == "--mode" ? 5 : 2;
            if (!value(v) || !ToLong(v, n) || n < 0 || n > top) {
                if (error.empty()) error = a + " needs a number from 0 to " + std::to_string(top) + ", got '" + v + "'";
                return false;
            }
            (a == "--mode" ? o.autoplayMode : o.autoplayDifficulty) = static_cast<int>(n);
        } else if (a == "--log-level") {
            // Any word passes here; Main checks it and carries on with a notice when the level is
            // unknown.
            if (!value(o.logLevel)) return false;
        } else {
            // Words without dashes end up here too, as does the "--scene=3" form, since values
            // must be separate words.
            error = "unknown option '" + a + "'";
            return false;
        }
    }
    return true;
}
