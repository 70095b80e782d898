/*
 * Runs the ok callback, if set, for an authenticated player and shows a login message otherwise.
 */
#include "profile/LoginAButton.h"

#include "menu/StoreManager.h"
#include "profile/PlayCloudDataManager.h"

void LoginAButton::onClick() {
    if (PlayCloudDataManager::Instance()->isAuthenticated()) {
        if (ok) ok();
        return;
    }
    StoreManager::ShowText("MSG_7_TITLE", "MSG_LOGIN_TXT", true, true, true);
}
