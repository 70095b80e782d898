/*
 * Adds entries directly to the kill feed and checks their log lines and how long a reused row
 * stays. Matches without bots keep other kills out of the feed.
 */
#include "match/MatchFixture.h"

#include "match/KillFEED.h"
#include "match/Killer.h"

namespace {

using KillFeedTest = MatchFixture;

TEST_F(KillFeedTest, EveryEntryIsOneLogLine) {
    Profile(2);
    StartMatch(0, false);
    LogCapture log;
    gc->killFeed->addFeed("ShadowFang", "Hero", 3, Color::clear(), Color::clear(), false);
    gc->killFeed->addFeed("ZONE", "NightRaven", 100, Color::clear(), Color::clear(), false);
    EXPECT_EQ(log.Count("kill: "), 2);
    EXPECT_TRUE(log.Contains("kill: ShadowFang -> Hero weapon 3"));
    EXPECT_TRUE(log.Contains("kill: ZONE -> NightRaven weapon 100"));
}

TEST_F(KillFeedTest, AReusedRowHidesWhenItsFirstTimerRunsOut) {
    Profile(2);
    StartMatch(0, false);
    Killer* feed = gc->killFeed.get();
    // Fills all seven rows, so the next entry has to reuse one.
    for (int n = 0; n < 7; ++n) feed->addFeed("A" + std::to_string(n), "B", 1, Color::clear(), Color::clear(), false);
    Run(3.0);
    feed->addFeed("Late", "B", 1, Color::clear(), Color::clear(), false);  // overwrites the last row
    KillFEED* last = feed->KillFeed.back().get();
    EXPECT_EQ(last->name1->text(), "Late");
    // Reuse doesn't restart the 4 s timer: "Late" arrives at 3 s and is gone by 4.2 s.
    Run(1.2);  // 4.2 s after the row was first shown
    EXPECT_FALSE(last->gameObject()->activeSelf());
}

}  // namespace
