#pragma once
// HouseAdList: reads the house-advert list: one JSON object per line with the string members "url"
// and "name". Reading stops at the first line that is not such a record.
#include <string>
#include <string_view>
#include <vector>

/// One house advert: where its picture is and what it is called.
struct myAd {
    std::string url;
    std::string name;
};

struct HouseAdList {
    /// Reads one line into `out`; false (with `error`) when it is not a record with both strings.
    static bool ReadLine(std::string_view line, myAd& out, std::string& error);
    /// The lines of `text`, split at line feeds (a carriage return before one is dropped).
    static std::vector<std::string_view> Lines(std::string_view text);
};
