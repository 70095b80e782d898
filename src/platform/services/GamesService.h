#pragma once
// GamesService: the device's games service as the game sees it: sign-in of the local player, saved
// games read and written whole, and leaderboards with their screens. Every operation completes
// later, on the main thread, through its callback (never from inside the call). One service is in
// use per engine: the one installed, else a local one made from the settings file on first use.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Engine;

class GamesService {
public:
    enum class Status {
        Success,
        NotAuthenticated,  // nobody is signed in
        BadName,           // a saved-game or leaderboard name the service does not accept
        NotOpen,           // the handle is not of an open saved game
        TooLarge,          // data over the service's limit
        Failed,            // the operation itself failed (storage, network, refused)
    };
    /// How a conflict between two versions of one saved game is settled when it is opened.
    enum class ConflictPolicy { LongestPlaytime, MostRecentlySaved };

    /// An open saved game. `playedTimeSeconds` is the total play time recorded with the version.
    struct SavedGame {
        std::string name;
        uint64_t handle = 0;  // 0: not open
        double playedTimeSeconds = 0.0;
        bool IsOpen() const { return handle != 0; }
    };
    /// What a write changes besides the data: nothing, or the total play time.
    struct MetadataUpdate {
        bool setPlayedTime = false;
        double playedTimeSeconds = 0.0;
    };
    struct LeaderboardEntry {
        std::string player;
        int64_t score = 0;
    };

    using SignInCallback = std::function<void(bool signedIn)>;
    using OpenCallback = std::function<void(Status, const SavedGame&)>;
    using ReadCallback = std::function<void(Status, const std::vector<uint8_t>&)>;
    using WriteCallback = std::function<void(Status, const SavedGame&)>;
    using ScoreCallback = std::function<void(bool reported)>;

    virtual ~GamesService() = default;

    /// Makes the service ready for this application (idempotent).
    virtual void Activate() = 0;
    virtual bool IsAuthenticated() const = 0;
    /// Signs the local player in (completes at once with true when already signed in).
    virtual void Authenticate(SignInCallback done) = 0;
    virtual void SignOut() = 0;
    /// Name of the signed-in player ("" when nobody is).
    virtual std::string PlayerName() const = 0;

    /// Opens the saved game `name` (made empty when missing), settling a conflict by `policy`.
    virtual void OpenSavedGame(const std::string& name, ConflictPolicy policy, OpenCallback done) = 0;
    /// Reads the whole data of an open saved game.
    virtual void ReadSavedGame(const SavedGame& game, ReadCallback done) = 0;
    /// Replaces the whole data of an open saved game; the update may set its play time.
    virtual void WriteSavedGame(const SavedGame& game, const std::vector<uint8_t>& data,
                                const MetadataUpdate& update, WriteCallback done) = 0;

    /// Reports a score; a leaderboard keeps each player's highest.
    virtual void ReportScore(const std::string& leaderboardId, int64_t score, ScoreCallback done) = 0;
    /// The entries of a leaderboard, highest first (empty for an unknown board).
    virtual std::vector<LeaderboardEntry> Leaderboard(const std::string& leaderboardId) const = 0;
    /// Shows the screen of one leaderboard, or of all of them when the id is empty.
    virtual void ShowLeaderboard(const std::string& leaderboardId) = 0;

    /// The service in use for the current engine (made from the settings on first use); null when
    /// there is no engine or it is shutting down.
    static GamesService* Get();
    /// Puts `service` in use for `engine` until the engine shuts down (replacing the one in use).
    static GamesService* Install(Engine& engine, std::unique_ptr<GamesService> service);
    static const char* StatusName(Status status);
};
