/*
 * Wraps the games service behind one component reached through Instance(). Each call fetches the
 * service again and copes with there being none. A successful Login() asks SaveAndLoadCloud to
 * load, which comes back here through LoadFromCloud(); saves and loads both open the saved game
 * first and then write or read it in a nested callback. isProcessing spans that whole chain, and
 * other code polls it, so each way out of the chain has to clear it.
 */
#include "profile/PlayCloudDataManager.h"

#include "platform/app/Application.h"
#include "platform/services/GamesService.h"
#include "platform/services/GamesServiceSettings.h"
#include "profile/SaveAndLoadCloud.h"

PlayCloudDataManager* PlayCloudDataManager::instance_ = nullptr;

namespace {
// The service stores raw bytes, so the text is copied byte for byte; LoadRoutine reverses this
// with assign().
std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }
}  // namespace

PlayCloudDataManager* PlayCloudDataManager::Instance() {
    if (instance_) return instance_;
    // A component already in the scene is adopted before a new object is made, so its scene-set
    // fields, such as LoginButton, stay in use.
    if (auto* found = Object::FindObjectOfType<PlayCloudDataManager>()) return instance_ = found;
    GameObject* go = GameObject::Create("PlayGameCloudData");
    instance_ = go->AddComponent<PlayCloudDataManager>();
    return instance_;
}

void PlayCloudDataManager::Awake() {
    if (!instance_) instance_ = this;
    GamesServiceSettings settings = GamesServiceSettings::Load(Application::settingsFile());
    // Ids already set on the component win; the settings file fills only the empty ones.
    if (winsLeaderboardId.empty()) winsLeaderboardId = settings.winsLeaderboard;
    if (killsLeaderboardId.empty()) killsLeaderboardId = settings.killsLeaderboard;
    if (GamesService* service = GamesService::Get()) service->Activate();
}

void PlayCloudDataManager::OnDestroy() {
    // A second component being destroyed must not clear the pointer to the registered one.
    if (instance_ == this) instance_ = nullptr;
}

bool PlayCloudDataManager::isAuthenticated() const {
    GamesService* service = GamesService::Get();
    return service && service->IsAuthenticated();
}

void PlayCloudDataManager::Login() {
    GamesService* service = GamesService::Get();
    if (!service) return;
    // The answer may arrive after this component is gone, so the callback holds a Ref and tests it
    // before touching a member.
    Ref<PlayCloudDataManager> self(this);
    isSigningIn = true;
    service->Authenticate([self](bool signedIn) {
        if (!self) return;
        // Cleared before the result is examined, so a refused sign-in also ends the waiting state.
        self->isSigningIn = false;
        if (!signedIn) {
            Debug::Log("Fail Login");
            return;
        }
        if (self->LoginButton) self->LoginButton->SetActive(false);
        if (SaveAndLoadCloud* cloud = SaveAndLoadCloud::Instance()) cloud->loadData();
    });
}

void PlayCloudDataManager::SaveToCloud(const std::string& dataToSave) {
    GamesService* service = GamesService::Get();
    if (!service || !service->IsAuthenticated()) {
        Login();
        return;
    }
    // Held before the write is answered, so a load that brings back no text passes this newer text
    // on.
    loadedData = dataToSave;
    isProcessing = true;
    Ref<PlayCloudDataManager> self(this);
    service->OpenSavedGame(SaveName, GamesService::ConflictPolicy::LongestPlaytime,
                           [self, dataToSave](GamesService::Status status, const GamesService::SavedGame& game) {
        if (!self) return;
        GamesService* svc = GamesService::Get();
        if (status != GamesService::Status::Success || !svc) {
            Debug::LogWarning("Error opening Saved Game ", GamesService::StatusName(status));
            // No write will follow a failed open, so the flag is released here; otherwise the
            // start button would stay disabled.
            self->isProcessing = false;
            return;
        }
        svc->WriteSavedGame(game, Bytes(dataToSave), {},
                            [self](GamesService::Status written, const GamesService::SavedGame&) {
            if (!self) return;
            if (written != GamesService::Status::Success)
                Debug::LogWarning("Error Saving ", GamesService::StatusName(written));
            // Reached on success and failure alike, since the write is over in both cases.
            self->isProcessing = false;
        });
    });
}

void PlayCloudDataManager::LoadFromCloud(std::function<void(const std::string&)> afterLoadAction) {
    if (isAuthenticated() && !isProcessing) {
        StartCoroutine(LoadRoutine(std::move(afterLoadAction)));
        return;
    }
    Login();
}

// Turns the service's callbacks into a wait: the callbacks fill loadedData and drop isProcessing,
// while the coroutine checks the flag once a frame and then runs the action.
Routine PlayCloudDataManager::LoadRoutine(std::function<void(const std::string&)> afterLoadAction) {
    isProcessing = true;
    Debug::Log("Loading game progress from the cloud.");
    Ref<PlayCloudDataManager> self(this);
    GamesService* service = GamesService::Get();
    if (!service) {
        // With no service no callback will come, so the flag is dropped here and the loop below
        // ends at once.
        isProcessing = false;
    } else {
        service->OpenSavedGame(SaveName, GamesService::ConflictPolicy::LongestPlaytime,
                               [self](GamesService::Status status, const GamesService::SavedGame& game) {
            if (!self) return;
            GamesService* svc = GamesService::Get();
            if (status != GamesService::Status::Success || !svc) {
                Debug::LogWarning("Error opening Saved Game ", GamesService::StatusName(status));
                self->isProcessing = false;
                return;
            }
            svc->ReadSavedGame(game, [self](GamesService::Status read, const std::vector<uint8_t>& bytes) {
                if (!self) return;
                if (read != GamesService::Status::Success) {
                    Debug::LogWarning("Error Saving ", GamesService::StatusName(read));
                } else if (!bytes.empty()) {
                    // Only a successful, non-empty read replaces the held text; an empty one
                    // leaves it as it was.
                    self->loadedData.assign(bytes.begin(), bytes.end());
                } else {
                    Debug::Log("No Data saved to the cloud");
                }
                self->isProcessing = false;
            });
        });
    }
    while (isProcessing) co_await NextFrame();
    // Runs after failures too, with whatever text is held, which may be empty;
    // SaveAndLoadCloud::Loaded ignores texts under two characters.
    if (afterLoadAction) afterLoadAction(loadedData);
}

void PlayCloudDataManager::uploadWin(int win, std::function<void(bool)> callback) {
    GamesService* service = GamesService::Get();
    if (!service) {
        // The caller gets an answer even without a service, so it can keep its unreported total.
        if (callback) callback(false);
        return;
    }
    service->ReportScore(winsLeaderboardId, win, std::move(callback));
}

void PlayCloudDataManager::uploadKill(int kill, std::function<void(bool)> callback) {
    GamesService* service = GamesService::Get();
    if (!service) {
        if (callback) callback(false);
        return;
    }
    service->ReportScore(killsLeaderboardId, kill, std::move(callback));
}

void PlayCloudDataManager::ShowWin() {
    if (GamesService* service = GamesService::Get()) service->ShowLeaderboard(winsLeaderboardId);
}

void PlayCloudDataManager::ShowKill() {
    if (GamesService* service = GamesService::Get()) service->ShowLeaderboard(killsLeaderboardId);
}

void PlayCloudDataManager::ShowLoaderAll() {
    if (GamesService* service = GamesService::Get()) service->ShowLeaderboard("");
}
