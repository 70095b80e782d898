/*
 * Turns the text of an advert list into records in two steps: Lines cuts the text into views, and
 * ReadLine checks one view and copies its strings out. The views point into the caller's text,
 * which must outlive them.
 */
#include "ads/HouseAdList.h"

#include "platform/text/Json.h"

namespace {
constexpr size_t kMaxLineBytes = 4096;
}

bool HouseAdList::ReadLine(std::string_view line, myAd& out, std::string& error) {
    // Checked before parsing, so an oversized line costs no JSON work; 4096 bytes still pass, 4097
    // do not.
    if (line.size() > kMaxLineBytes) {
        error = "line too long";
        return false;
    }
    JsonValue value;
    if (!Json::Parse(line, value, error)) return false;
    const JsonValue* url = value.IsObject() ? value.Find("url") : nullptr;
    const JsonValue* name = value.IsObject() ? value.Find("name") : nullptr;
    if (!url || !name || !url->IsString() || !name->IsString()) {
        error = "not a record with the strings \"url\" and \"name\"";
        return false;
    }
    out.url = value.GetString("url", "");
    out.name = value.GetString("name", "");
    // By now `out` is already overwritten; the earlier refusals leave it as it was.
    if (out.name.empty()) {
        error = "empty name";
        return false;
    }
    return true;
}

std::vector<std::string_view> HouseAdList::Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    // `<=` lets a text ending in a line feed yield one last empty piece, dropped below: "a\nb\n"
    // gives "a", "b", "" and returns two lines. An empty line in the middle stays.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == text.size()) break;
        start = end + 1;
    }
    // A final line feed does not start another advert.
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}
