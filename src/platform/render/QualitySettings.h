#pragma once
// QualitySettings: the graphics quality levels (Low, Medium, High, Very High, Ultra) and the
// renderer switches each one sets: level-of-detail distances and the water's look. (A match also
// sets its terrain detail and physics step from the level.)
#include <string>
#include <vector>

class QualitySettings {
public:
    /// Level names by index.
    static const std::vector<std::string>& names();
    /// Applies a level; an index outside the list is clamped into it (with a log line).
    static void SetQualityLevel(int level);
    static int GetQualityLevel();
};
