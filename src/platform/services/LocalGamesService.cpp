/*
 * Keeps saved games and leaderboards in files while behaving like an online service. Each request
 * is queued through Complete and tests sign-in, handles and failure switches when it runs, not
 * when it is made, so a sign-out in between makes it fail. Saved games must be opened first:
 * OpenSavedGame settles the two copies and hands out a handle, which reading and writing look up
 * in open_. Scores live in boards_, loaded by Activate and written back in full after a report.
 */
#include "platform/services/LocalGamesService.h"

#include <algorithm>
#include <filesystem>

#include "platform/core/Log.h"
#include "platform/services/LeaderboardScreen.h"
#include "platform/text/Json.h"

namespace {
constexpr size_t kMaxNameLength = 100;
}  // namespace

LocalGamesService::LocalGamesService(Engine& engine, const std::string& dataFolder,
                                     const GamesServiceSettings& settings)
    : queue_(engine), root_(dataFolder + "/" + settings.folder), settings_(settings) {
    // Indexing creates the two empty boards. Loading and reporting only look ids up, so a board
    // not created here is unknown to both.
    boards_[settings_.winsLeaderboard];
    boards_[settings_.killsLeaderboard];
}

LocalGamesService::~LocalGamesService() = default;

void LocalGamesService::Complete(std::function<void()> fn) { queue_.Post(settings_.delaySeconds, std::move(fn)); }

void LocalGamesService::Activate() {
    if (activated_) return;
    activated_ = true;
    // Needs the boards made by the constructor, because ids without a board are skipped while
    // loading.
    LoadBoards();
    if (settings_.autoSignIn && !settings_.failSignIn) signedIn_ = true;
}

void LocalGamesService::Authenticate(SignInCallback done) {
    // Ensures the stored boards are loaded even if the caller never activated the service. It may
    // also sign the player in at once, in which case the step below just reports success.
    Activate();
    Complete([this, done = std::move(done)] {
        // The refusal switch matters only for a player who is not signed in yet; one already
        // signed in still gets true.
        if (!signedIn_ && !settings_.failSignIn) {
            signedIn_ = true;
            Debug::Log("games service: signed in as ", settings_.playerName);
        } else if (!signedIn_) {
            Debug::LogWarning("games service: sign-in refused");
        }
        if (done) done(signedIn_);
    });
}

void LocalGamesService::SignOut() {
    signedIn_ = false;
    // Drops every handle, so games opened before the sign-out must be opened again after the next
    // sign-in.
    open_.clear();
}

// The name becomes part of a file path. Leaving out '/' and '.' keeps it from pointing outside the
// device and remote folders.
bool LocalGamesService::IsValidName(const std::string& name) {
    if (name.empty() || name.size() > kMaxNameLength) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

std::string LocalGamesService::DevicePath(const std::string& name) const { return root_ + "/device/" + name + ".save"; }
std::string LocalGamesService::RemotePath(const std::string& name) const { return root_ + "/remote/" + name + ".save"; }
std::string LocalGamesService::BoardsPath() const { return root_ + "/leaderboards.json"; }

void LocalGamesService::OpenSavedGame(const std::string& name, ConflictPolicy policy, OpenCallback done) {
    Complete([this, name, policy, done = std::move(done)] {
        SavedGame game;
        game.name = name;
        auto finish = [&](Status s) {
            if (done) done(s, game);
        };
        // Failures return before any file is touched, and the game passed back then carries the
        // name but no handle from this service.
        if (!signedIn_) return finish(Status::NotAuthenticated);
        if (!IsValidName(name)) return finish(Status::BadName);
        if (settings_.failOpen) return finish(Status::Failed);

        std::error_code ec;
        SavedGameFile device, remote;
        std::string error;
        const bool hasDevice = std::filesystem::exists(DevicePath(name), ec);
        const bool hasRemote = std::filesystem::exists(RemotePath(name), ec);
        // A missing copy is normal and stays silent; only one that exists but cannot be read is
        // logged. Either way the other copy can still win.
        const bool deviceOk = hasDevice && SavedGameFile::Read(DevicePath(name), device, error);
        if (hasDevice && !deviceOk) Debug::LogWarning("games service: ", error);
        const bool remoteOk = hasRemote && SavedGameFile::Read(RemotePath(name), remote, error);
        if (hasRemote && !remoteOk) Debug::LogWarning("games service: ", error);

        SavedGameFile chosen;
        if (deviceOk && remoteOk) {
            // Any difference in content, save number or played time counts as a conflict, even if
            // the data bytes match.
            const bool differ = device.data != remote.data || device.saveNumber != remote.saveNumber ||
                                device.playedTimeSeconds != remote.playedTimeSeconds;
            if (differ) {
                bool takeRemote;
                // Longest playtime looks at seconds first: remote 120 against device 90 takes the
                // remote copy. Equal times fall back to the save number, and if that is equal too,
                // the device copy stays. Any other policy compares save numbers alone, with the
                // same tie rule.
                if (policy == ConflictPolicy::LongestPlaytime)
                    takeRemote = remote.playedTimeSeconds != device.playedTimeSeconds
                                     ? remote.playedTimeSeconds > device.playedTimeSeconds
                                     : remote.saveNumber > device.saveNumber;
                else
                    takeRemote = remote.saveNumber > device.saveNumber;
                Debug::Log("games service: conflict in ", name, " settled for the ", takeRemote ? "remote" : "device",
                           " copy");
                chosen = takeRemote ? remote : device;
            } else {
                chosen = device;
            }
        } else if (deviceOk) {
            chosen = device;
        } else if (remoteOk) {
            chosen = remote;
        }
        // Both copies hold the winner from now on (a damaged copy is replaced too).
        if (deviceOk != remoteOk || (deviceOk && remoteOk)) {
            if (!SavedGameFile::Write(DevicePath(name), chosen, error) ||
                !SavedGameFile::Write(RemotePath(name), chosen, error)) {
                Debug::LogWarning("games service: ", error);
                return finish(Status::Failed);
            }
        }
        // The handle is given out only once the files are settled, so a failed open leaves nothing
        // in open_. Numbers start at 1 and are not reused.
        game.handle = nextHandle_++;
        game.playedTimeSeconds = chosen.playedTimeSeconds;
        open_[game.handle] = name;
        finish(Status::Success);
    });
}

void LocalGamesService::ReadSavedGame(const SavedGame& game, ReadCallback done) {
    Complete([this, game, done = std::move(done)] {
        // Failed reads pass this shared empty vector, so the callback gets a valid reference in
        // every case.
        static const std::vector<uint8_t> kNone;
        auto finish = [&](Status s, const std::vector<uint8_t>& data) {
            if (done) done(s, data);
        };
        if (!signedIn_) return finish(Status::NotAuthenticated, kNone);
        auto it = open_.find(game.handle);
        if (it == open_.end()) return finish(Status::NotOpen, kNone);
        if (settings_.failRead) return finish(Status::Failed, kNone);
        std::error_code ec;
        // A game that was opened but never written has no file yet. That is a success with empty
        // data, not an error.
        if (!std::filesystem::exists(DevicePath(it->second), ec)) return finish(Status::Success, kNone);
        SavedGameFile file;
        std::string error;
        // Only the device copy is read, because opening and writing put the same content in both.
        if (!SavedGameFile::Read(DevicePath(it->second), file, error)) {
            Debug::LogWarning("games service: ", error);
            return finish(Status::Failed, kNone);
        }
        finish(Status::Success, file.data);
    });
}

void LocalGamesService::WriteSavedGame(const SavedGame& game, const std::vector<uint8_t>& data,
                                       const MetadataUpdate& update, WriteCallback done) {
    // The data is copied into the queued step, so the caller may change or free its buffer
    // straight after the call.
    Complete([this, game, data, update, done = std::move(done)] {
        SavedGame written = game;
        auto finish = [&](Status s) {
            if (done) done(s, written);
        };
        if (!signedIn_) return finish(Status::NotAuthenticated);
        auto it = open_.find(game.handle);
        if (it == open_.end()) return finish(Status::NotOpen);
        if (settings_.failWrite) return finish(Status::Failed);
        if (data.size() > SavedGameFile::kMaxDataBytes) return finish(Status::TooLarge);
        const std::string& name = it->second;
        SavedGameFile previous, next;
        std::string error;
        std::error_code ec;
        // The new save follows on from the device copy: after number 4 with 90 seconds comes
        // number 5, still with 90 seconds unless the update sets a time. Without a readable copy,
        // numbering starts at 1.
        if (std::filesystem::exists(DevicePath(name), ec) && SavedGameFile::Read(DevicePath(name), previous, error)) {
            next.playedTimeSeconds = previous.playedTimeSeconds;
            next.saveNumber = previous.saveNumber + 1;
        } else {
            next.saveNumber = 1;
        }
        // A negative played time is stored as 0. A smaller time than before is accepted.
        if (update.setPlayedTime) next.playedTimeSeconds = std::max(0.0, update.playedTimeSeconds);
        next.data = data;
        if (!SavedGameFile::Write(DevicePath(name), next, error) || !SavedGameFile::Write(RemotePath(name), next, error)) {
            Debug::LogWarning("games service: ", error);
            return finish(Status::Failed);
        }
        // The returned game keeps its handle and gets the stored time, so the caller can go on
        // writing with it.
        written.playedTimeSeconds = next.playedTimeSeconds;
        finish(Status::Success);
    });
}

void LocalGamesService::ReportScore(const std::string& leaderboardId, int64_t score, ScoreCallback done) {
    Complete([this, leaderboardId, score, done = std::move(done)] {
        bool ok = false;
        auto board = boards_.find(leaderboardId);
        if (!signedIn_) Debug::LogWarning("games service: score not reported, nobody is signed in");
        else if (board == boards_.end()) Debug::LogWarning("games service: no leaderboard ", leaderboardId);
        else if (settings_.failScores) Debug::LogWarning("games service: score report to ", leaderboardId, " failed");
        else {
            // Indexing adds a player not on the board yet, starting from 0.
            int64_t& best = board->second[settings_.playerName];
            const int64_t before = best;
            // Only the best score is kept: with 7 stored, a report of 5 leaves 7 and a report of 9
            // makes it 9. Both are saved and count as successful.
            best = std::max(best, score);
            std::string error;
            ok = SaveBoards(error);
            if (!ok) {
                // Puts the old value back, so a score reported as failed does not show on the
                // board.
                best = before;
                Debug::LogWarning("games service: ", error);
            }
        }
        if (done) done(ok);
    });
}

std::vector<GamesService::LeaderboardEntry> LocalGamesService::Leaderboard(const std::string& leaderboardId) const {
    std::vector<LeaderboardEntry> out;
    auto board = boards_.find(leaderboardId);
    if (board == boards_.end()) return out;
    for (const auto& [player, score] : board->second) out.push_back({player, score});
    // The map yields players in name order and the sort is stable, so equal scores stay in name
    // order.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.score > b.score; });
    return out;
}

void LocalGamesService::ShowLeaderboard(const std::string& leaderboardId) {
    std::vector<LeaderboardScreen::Board> shown;
    // An empty id selects both boards, wins first; a known id selects just its own.
    auto add = [&](const std::string& id, const char* title) { shown.push_back({title, Leaderboard(id)}); };
    if (leaderboardId.empty() || leaderboardId == settings_.winsLeaderboard) add(settings_.winsLeaderboard, "WINS");
    if (leaderboardId.empty() || leaderboardId == settings_.killsLeaderboard) add(settings_.killsLeaderboard, "KILLS");
    if (shown.empty()) {
        Debug::LogWarning("games service: no leaderboard ", leaderboardId);
        return;
    }
    LeaderboardScreen::Open(shown);
}

void LocalGamesService::LoadBoards() {
    std::error_code ec;
    if (!std::filesystem::exists(BoardsPath(), ec)) return;
    JsonValue root;
    std::string error;
    if (!Json::LoadFile(BoardsPath(), root, error) || !root.IsObject()) {
        Debug::LogWarning("games service: leaderboards not read (", error, ")");
        return;
    }
    for (const auto& [id, players] : root.members()) {
        // Ids in the file that match no configured board are skipped, as are scores that are not
        // integers. The next save writes only what is in boards_, so skipped content is then gone
        // from the file.
        auto board = boards_.find(id);
        if (board == boards_.end() || !players.IsObject()) continue;
        for (const auto& [player, score] : players.members())
            if (score.IsInt()) board->second[player] = score.AsInt();
    }
}

bool LocalGamesService::SaveBoards(std::string& error) const {
    JsonValue root = JsonValue::MakeObject();
    for (const auto& [id, players] : boards_) {
        JsonValue board = JsonValue::MakeObject();
        for (const auto& [player, score] : players) board.Set(player, JsonValue(score));
        root.Set(id, std::move(board));
    }
    std::error_code ec;
    // The folder may not exist before the first save. An error here is not reported itself; the
    // result comes from SaveFile.
    std::filesystem::create_directories(root_, ec);
    return Json::SaveFile(BoardsPath(), root, error);
}
