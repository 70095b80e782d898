#pragma once
// PromoAction: buttons that open the app-market pages of the two sibling games.
#include <string>

#include "platform/core/Core.h"

class PromoAction : public Behaviour {
public:
    void OpenGame1();
    void OpenGame2();
    /// The address opened for a store id (the settings' market prefix followed by the id).
    static std::string PageFor(const std::string& id);

private:
    static void OpenId(const std::string& id);
};
