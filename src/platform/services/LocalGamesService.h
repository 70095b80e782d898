#pragma once
// LocalGamesService: the games service kept on this machine. Saved games live as two copies under
// <data>/<folder>/ — "device/" (this device's cache) and "remote/" (the copy other devices sync
// from) — and opening a game whose copies differ settles the conflict by the caller's policy and
// writes the winner to both. Leaderboards live in "leaderboards.json". Operations complete on the
// main thread after the configured delay; the settings' switches make them fail.
#include <map>
#include <memory>
#include <string>

#include "platform/services/GamesService.h"
#include "platform/services/GamesServiceSettings.h"
#include "platform/services/SavedGameFile.h"
#include "platform/services/ServiceQueue.h"

class LocalGamesService : public GamesService {
public:
    LocalGamesService(Engine& engine, const std::string& dataFolder, const GamesServiceSettings& settings);
    ~LocalGamesService() override;

    void Activate() override;
    bool IsAuthenticated() const override { return signedIn_; }
    void Authenticate(SignInCallback done) override;
    void SignOut() override;
    std::string PlayerName() const override { return signedIn_ ? settings_.playerName : std::string(); }

    void OpenSavedGame(const std::string& name, ConflictPolicy policy, OpenCallback done) override;
    void ReadSavedGame(const SavedGame& game, ReadCallback done) override;
    void WriteSavedGame(const SavedGame& game, const std::vector<uint8_t>& data, const MetadataUpdate& update,
                        WriteCallback done) override;

    void ReportScore(const std::string& leaderboardId, int64_t score, ScoreCallback done) override;
    std::vector<LeaderboardEntry> Leaderboard(const std::string& leaderboardId) const override;
    void ShowLeaderboard(const std::string& leaderboardId) override;

    /// The behaviour switches, changeable while running (tests, the settings screen).
    GamesServiceSettings& settings() { return settings_; }
    /// Where the copies of saved game `name` live.
    std::string DevicePath(const std::string& name) const;
    std::string RemotePath(const std::string& name) const;
    /// Whether `name` is accepted as a saved-game name (letters, digits, '_', '-', at most 100).
    static bool IsValidName(const std::string& name);

private:
    void Complete(std::function<void()> fn);
    std::string BoardsPath() const;
    void LoadBoards();
    bool SaveBoards(std::string& error) const;

    ServiceQueue queue_;
    std::string root_;
    GamesServiceSettings settings_;
    bool activated_ = false;
    bool signedIn_ = false;
    uint64_t nextHandle_ = 1;
    std::map<uint64_t, std::string> open_;  // handle -> saved-game name
    // board id -> player -> best score
    std::map<std::string, std::map<std::string, int64_t>> boards_;
};
