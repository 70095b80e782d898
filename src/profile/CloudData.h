#pragma once
// CloudData: the record kept in the cloud saved game: name, rank, rating, the two cloud currencies,
// gold, the owned characters and the reported totals. Written as one JSON object whose members keep
// the order below.
#include <string>
#include <string_view>
#include <vector>

class CloudData {
public:
    /// Number of entries the `Character` array is written with.
    static constexpr int kCharacterCount = 25;
    /// A record text longer than this is refused (a real one is a few hundred bytes).
    static constexpr size_t kMaxTextBytes = 64 * 1024;

    std::string Name;
    int rank1 = 0;
    int Rate = 0;
    int Money = 0;
    int Hash = 0;
    int VC = 0;
    int GoldCoin = 0;
    std::vector<bool> Character = std::vector<bool>(kCharacterCount, false);
    int TotalWin = 0;
    int TotalKill = 0;

    /// The record as one line of JSON, members in declaration order, no white space.
    std::string ToJson() const;
    /// Reads a record into `out` (members absent from the text keep their defaults; `Character`
    /// keeps the loaded length). Refuses, leaving `out` untouched and saying why in `error`, a text
    /// that is too long, not JSON, not an object, or has a member of the wrong type or range.
    static bool FromJson(std::string_view text, CloudData& out, std::string& error);
};
