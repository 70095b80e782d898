#pragma once
// LeaderboardScreen: the local games service's full-screen view of one or more leaderboards (rank,
// player, score) with a close button. Headless runs only log what it would show.
#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/services/GamesService.h"

class LeaderboardScreen : public Behaviour {
public:
    struct Board {
        std::string title;
        std::vector<GamesService::LeaderboardEntry> entries;
    };

    /// Opens the screen in the active scene (closing one already open); returns its object (null headless).
    static GameObject* Open(const std::vector<Board>& boards);
    /// Closes the screen.
    void Close();
};
