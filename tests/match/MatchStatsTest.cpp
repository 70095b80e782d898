#include "match/MatchFixture.h"

#include "match/MatchStats.h"

namespace {

using MatchStatsTest = MatchFixture;

void Hit(AIController* bot, float damage, const std::string& shooter) {
    bot->TakeDamage(bot->transform()->position(), Vector3::forward(), damage, shooter, 3);
}

TEST_F(MatchStatsTest, CountsThePlayersHitsUpToWhatEachBotHadLeft) {
    Profile(2, 0, 0, 0, "Hero");
    StartMatch(49, true);
    Run(15);
    ASSERT_GE(gc->enemy.size(), 2u);
    AIController* a = gc->enemy[0].get();
    AIController* b = gc->enemy[1].get();
    MatchStats::BeginMatch();  // the bots' own fights up to here do not matter
    a->HEALTH = 100.0f;
    b->HEALTH = 100.0f;

    Hit(a, 30.0f, "Hero");
    Hit(b, 45.0f, "ShadowFang");  // another bot's shot is not the player's
    EXPECT_FLOAT_EQ(MatchStats::dealt(), 30.0f);
    Hit(a, 500.0f, "Hero");  // the finishing shot counts the 70 it took
    EXPECT_FLOAT_EQ(MatchStats::dealt(), 100.0f);
    Hit(a, 50.0f, "Hero");  // the dead feel nothing
    EXPECT_FLOAT_EQ(MatchStats::dealt(), 100.0f);

    gc->CanDie = false;  // no damage is accepted: none is counted
    Hit(b, 20.0f, "Hero");
    EXPECT_FLOAT_EQ(MatchStats::dealt(), 100.0f);
}

TEST_F(MatchStatsTest, CountsHitsOnThePlayerAndLogsOnceWhenTheMatchIsLost) {
    Profile(2, 0, 0, 0, "Hero");
    LogCapture log;
    StartMatch(49, true);
    Run(2);
    EXPECT_FLOAT_EQ(MatchStats::taken(), 0.0f) << "a new match starts from zero";
    gc->player->ExtraHelth = 50.0f;
    gc->player->TakeDamage(Vector3::zero(), Vector3::forward(), 40.0f, "ShadowFang", 4);  // on the helmet
    gc->player->TakeZoneDamage(8.0f);
    EXPECT_FLOAT_EQ(MatchStats::taken(), 48.0f);
    gc->player->ExtraHelth = 0.0f;
    gc->player->TakeDamage(Vector3::zero(), Vector3::forward(), 150.0f, "ShadowFang", 4);
    gc->player->TakeDamage(Vector3::zero(), Vector3::forward(), 30.0f, "ShadowFang", 4);  // already down
    EXPECT_FLOAT_EQ(MatchStats::taken(), 198.0f);
    Run(8);
    ASSERT_TRUE(gc->levelLose->activeSelf());
    EXPECT_EQ(log.Count("stats: "), 1);
    EXPECT_TRUE(log.Contains("stats: dealt 0 damage, took 198 damage in the match"));
}

}  // namespace
