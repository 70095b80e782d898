/*
 * Calls loadDefaultSetting once at Start, or nothing if `settings` is null.
 */
#include "menu/ApplySavedSettings.h"

#include "menu/Settings.h"

void ApplySavedSettings::Start() {
    if (settings) settings->loadDefaultSetting();
}
