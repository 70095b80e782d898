#pragma once
// PlayCloudDataManager: the game's thin wrapper over the games service: sign-in, the one saved game
// read and written as text, score reports and the leaderboard screens.
#include <functional>
#include <string>

#include "platform/core/Core.h"

class PlayCloudDataManager : public Behaviour {
public:
    /// The saved game the record lives in.
    static inline const std::string SaveName = "Test_save_data";

    /// A saved-game read or write is under way.
    bool isProcessing = false;
    /// A sign-in request is waiting for its answer.
    bool isSigningIn = false;
    /// The text being saved, or the text last loaded.
    std::string loadedData;
    /// Hidden after a successful sign-in.
    Ref<GameObject> LoginButton;
    /// Leaderboard ids (settings, 18 characters each).
    std::string winsLeaderboardId;
    std::string killsLeaderboardId;

    /// The one in the scene, or a new object "PlayGameCloudData" carrying a new one.
    static PlayCloudDataManager* Instance();

    void Awake() override;
    void OnDestroy() override;

    /// The local player is signed in to the games service.
    bool isAuthenticated() const;
    /// Asks for a sign-in; success hides LoginButton and loads the record, failure logs "Fail Login".
    void Login();
    /// Writes `dataToSave` to the saved game when signed in; otherwise asks for a sign-in (the text is dropped).
    void SaveToCloud(const std::string& dataToSave);
    /// Reads the saved game and then calls `afterLoadAction` with the text held; signs in first when needed.
    void LoadFromCloud(std::function<void(const std::string&)> afterLoadAction);
    /// Report a total to the wins or kills leaderboard; the callback says whether it was accepted.
    void uploadWin(int win, std::function<void(bool)> callback);
    void uploadKill(int kill, std::function<void(bool)> callback);
    void ShowWin();
    void ShowKill();
    void ShowLoaderAll();

private:
    Routine LoadRoutine(std::function<void(const std::string&)> afterLoadAction);
    static PlayCloudDataManager* instance_;
};
