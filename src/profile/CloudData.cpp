/*
 * Converts the record to JSON text and back. Reading is strict about types but lenient about
 * absence: a missing or null member keeps its default, while a wrong type stops the read with a
 * message. The member names are the same strings in both directions, so renaming one here loses
 * that value from saved records.
 */
#include "profile/CloudData.h"

#include <cstdint>
#include <limits>

#include "platform/text/Json.h"

namespace {
bool ReadInt(const JsonValue& o, const char* key, int& out, std::string& error) {
    const JsonValue* v = o.Find(key);
    if (!v || v->IsNull()) return true;
    // The range is checked before the cast below: 2147483648 is refused instead of being narrowed
    // to another number.
    if (!v->IsInt() || v->AsInt() < std::numeric_limits<int32_t>::min() ||
        v->AsInt() > std::numeric_limits<int32_t>::max()) {
        error = std::string("member ") + key + " is not a 32-bit integer";
        return false;
    }
    out = static_cast<int>(v->AsInt());
    return true;
}
}  // namespace

std::string CloudData::ToJson() const {
    JsonValue o = JsonValue::MakeObject();
    o.Set("Name", Name);
    o.Set("rank1", rank1);
    o.Set("Rate", Rate);
    o.Set("Money", Money);
    o.Set("Hash", Hash);
    o.Set("VC", VC);
    o.Set("GoldCoin", GoldCoin);
    JsonValue characters = JsonValue::MakeArray();
    for (bool owned : Character) characters.Push(owned);
    o.Set("Character", std::move(characters));
    o.Set("TotalWin", TotalWin);
    o.Set("TotalKill", TotalKill);
    return Json::Write(o, -1);
}

bool CloudData::FromJson(std::string_view text, CloudData& out, std::string& error) {
    // Checked first, so an oversized text is never parsed.
    if (text.size() > kMaxTextBytes) {
        error = "record of " + std::to_string(text.size()) + " bytes is over the limit";
        return false;
    }
    JsonValue root;
    if (!Json::Parse(text, root, error)) return false;
    if (!root.IsObject()) {
        error = "record is not a JSON object";
        return false;
    }
    CloudData r;
    if (const JsonValue* name = root.Find("Name"); name && !name->IsNull()) {
        if (!name->IsString()) {
            error = "member Name is not a string";
            return false;
        }
        r.Name = name->StringRef();
    }
    // The chain stops at the first failure, so the error names the first bad member in this order.
    if (!ReadInt(root, "rank1", r.rank1, error) || !ReadInt(root, "Rate", r.Rate, error) ||
        !ReadInt(root, "Money", r.Money, error) || !ReadInt(root, "Hash", r.Hash, error) ||
        !ReadInt(root, "VC", r.VC, error) || !ReadInt(root, "GoldCoin", r.GoldCoin, error) ||
        !ReadInt(root, "TotalWin", r.TotalWin, error) || !ReadInt(root, "TotalKill", r.TotalKill, error))
        return false;
    if (const JsonValue* chars = root.Find("Character"); chars && !chars->IsNull()) {
        if (!chars->IsArray()) {
            error = "member Character is not an array";
            return false;
        }
        // The default already holds 25 entries; without the clear, loaded flags would be appended
        // after them. An array of 3 flags gives length 3, an empty one length 0.
        r.Character.clear();
        for (const JsonValue& flag : chars->items()) {
            if (!flag.IsBool()) {
                error = "member Character holds a value that is not a boolean";
                return false;
            }
            r.Character.push_back(flag.AsBool());
        }
    }
    // Parsed values gather in r until every check has passed, so a failed read leaves out as it
    // was.
    out = std::move(r);
    return true;
}
