/*
 * Checks how command-line arguments become launch options. Each test feeds a list of words through
 * one helper into a fresh options object, then looks at the parsed fields or at the refusal and
 * its error text. The accepted and refused values together pin down the limits on frame and run
 * length.
 */
#include <gtest/gtest.h>

#include "platform/app/LaunchOptions.h"

namespace {

// Puts a program name in front, as argv has it, so callers list only the options. The list is
// taken by value, so the insertion leaves the caller's copy alone.
bool ParseArgs(std::vector<const char*> args, LaunchOptions& o, std::string& error) {
    args.insert(args.begin(), "game");
    return LaunchOptions::Parse(static_cast<int>(args.size()), args.data(), o, error);
}

TEST(LaunchOptions, ParsesEveryOption) {
    LaunchOptions o;
    std::string error;
    ASSERT_TRUE(ParseArgs({"--headless", "--autoplay", "--scene", "2", "--seed", "42", "--data-dir", "/tmp/d",
                           "--config", "/tmp/c.json", "--sim-seconds", "12.5", "--frame-dt", "0.02", "--screenshot",
                           "a.png", "--at", "3", "--at-frames", "5", "--log-level", "debug", "--start-on-ground", "--stats"},
                          o, error))
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.autoplay);
    EXPECT_EQ(o.scene, 2);
    EXPECT_TRUE(o.seedGiven);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.configFile, "/tmp/c.json");
    EXPECT_DOUBLE_EQ(o.simSeconds, 12.5);
    EXPECT_DOUBLE_EQ(o.frameDt, 0.02);
    EXPECT_EQ(o.screenshotFile, "a.png");
    EXPECT_DOUBLE_EQ(o.screenshotAt, 3);
    EXPECT_EQ(o.screenshotFrames, 5);
    EXPECT_EQ(o.logLevel, "debug");
    EXPECT_TRUE(o.startOnGround);
    EXPECT_TRUE(o.stats);
}

TEST(LaunchOptions, RejectsBadInput) {
    const std::vector<std::vector<const char*>> bad = {
        {"--scene"}, {"--scene", "two"}, {"--scene", "-1"}, {"--frame-dt", "0"}, {"--frame-dt", "nan"},
        {"--sim-seconds", "-3"}, {"--seed", "x"}, {"--bogus"}, {"--at", "later"}, {"--at-frames", "0"},
        // Frames so short a run never ends, longer than the engine's longest frame, spans the clock cannot hold.
        {"--frame-dt", "1e-300"}, {"--frame-dt", "1e-9"}, {"--frame-dt", "0.0009"}, {"--frame-dt", "0.34"},
        {"--sim-seconds", "1e10"}, {"--sim-seconds", "inf"},
    };
    for (const auto& args : bad) {
        // Fresh for each case, so an error text left by an earlier one cannot satisfy the check
        // below.
        LaunchOptions o;
        std::string error;
        EXPECT_FALSE(ParseArgs(args, o, error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
    }
}

// The accepted side of the limits: 0.001 passes where 0.0009 is refused, 0.3334 where 0.34 is, and
// 1e9 seconds where 1e10 is.
TEST(LaunchOptions, FrameLengthsAndRunLengthsAtTheirLimitsAreAccepted) {
    for (const char* dt : {"0.001", "0.3333333", "0.3334"}) {
        LaunchOptions o;
        std::string error;
        EXPECT_TRUE(ParseArgs({"--frame-dt", dt, "--sim-seconds", "1e9"}, o, error)) << dt << ": " << error;
    }
}

TEST(LaunchOptions, DefaultsAreAHeadlessFriendlyStart) {
    LaunchOptions o;
    std::string error;
    ASSERT_TRUE(ParseArgs({}, o, error));
    EXPECT_FALSE(o.headless);
    EXPECT_EQ(o.scene, 0);
    EXPECT_DOUBLE_EQ(o.frameDt, 1.0 / 60.0);
    // Negative means no run length was given; the option itself refuses -3.
    EXPECT_LT(o.simSeconds, 0);
}

}  // namespace
