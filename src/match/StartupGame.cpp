/*
 * Loads scene 1 eight seconds after Start; a null `gm` is simply skipped.
 */
#include "match/StartupGame.h"

void StartupGame::Start() { StartCoroutine(Sequence()); }

Routine StartupGame::Sequence() {
    co_await WaitForSeconds(7);
    if (gm) gm->SetActive(true);
    co_await WaitForSeconds(1);
    SceneManager::LoadScene(1);
}
