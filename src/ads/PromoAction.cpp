/*
 * Builds a store page address from the settings file and hands it to LinkOpener; the file is
 * loaded anew on each press, so no address is kept here.
 */
#include "ads/PromoAction.h"

#include "platform/app/Application.h"
#include "platform/services/EndpointSettings.h"
#include "platform/services/LinkOpener.h"

// The id is appended with no separator, so the market address must already end where the id
// begins. Empty means that either part is missing, and OpenId then only warns.
std::string PromoAction::PageFor(const std::string& id) {
    const EndpointSettings s = EndpointSettings::Load(Application::settingsFile());
    if (s.marketUrl.empty() || id.empty()) return {};
    return s.marketUrl + id;
}

void PromoAction::OpenId(const std::string& id) {
    const std::string page = PageFor(id);
    if (page.empty()) {
        Debug::LogWarning("PromoAction: no market address or game id set (endpoints.marketUrl, game1Id, game2Id)");
        return;
    }
    LinkOpener::Open(page);
}

void PromoAction::OpenGame1() { OpenId(EndpointSettings::Load(Application::settingsFile()).game1Id); }
void PromoAction::OpenGame2() { OpenId(EndpointSettings::Load(Application::settingsFile()).game2Id); }
