/*
 * Holds the default controls and lays a JSON settings file over them. Load starts from Defaults,
 * reads the file and hands the text to Apply, which checks size, nesting and syntax before
 * touching the bindings, then replaces entries one by one. A bad entry keeps what it had, and the
 * good ones still count. The readers for key lists, stick axes and look axes report through one
 * Warnings object per Apply call. Describe turns the result back into text.
 */
#include "platform/input/InputBindings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <iterator>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

namespace {

constexpr float kMouseAxisPerPixel = 0.1f;  // "Mouse X"/"Mouse Y" units per pixel of mouse movement
// A settings file is a few kilobytes; anything far larger or deeper is damage, not settings.
constexpr uintmax_t kMaxSettingsBytes = 1u << 20;
constexpr int kMaxSettingsDepth = 32;
constexpr int kMaxWarningsPerFile = 10;

using Json = nlohmann::json;

struct DefaultButton {
    const char* name;
    std::vector<KeyCode> keys;
    std::vector<PadControl> pad;
};

// These names are also the full set of buttons a settings file can rebind, because Apply refuses a
// name it does not find in the maps. Changing a name here therefore orphans settings that use it.
// An empty pad list, as for "Change", means no gamepad control.
std::vector<DefaultButton> DefaultButtons() {
    using K = KeyCode;
    using P = PadControl;
    return {
        {"Fire1", {K::Mouse0}, {P::RightTrigger}},
        {"Aim", {K::Mouse1}, {P::LeftTrigger}},
        {"Change", {K::Tab}, {}},
        {"R", {K::R}, {P::X}},
        {"Q", {K::Q}, {P::RightShoulder}},
        {"Weapon0", {K::Alpha1}, {P::DpadLeft}},
        {"Weapon1", {K::Alpha2}, {P::DpadUp}},
        {"Weapon2", {K::Alpha3}, {P::DpadRight}},
        {"Jump", {K::Space}, {P::A}},
        {"Sprint", {K::LeftShift}, {P::LeftStick}},
        {"Cover", {K::C}, {P::B}},
        {"Aidkit", {K::H}, {P::DpadDown}},
        {"ToggelCamera", {K::V}, {P::RightStick}},
        {"Pause", {K::Escape, K::P}, {P::Start}},
        {"CarEnter", {K::E}, {P::Y}},
        {"CarExit", {K::G}, {P::Back}},
        {"Aura", {K::T}, {P::LeftShoulder}},
    };
}

void AddDefaultAxes(InputBindings::AxisMap& axes) {
    using A = InputBindings::Axis;
    using Kind = InputBindings::AxisKind;
    using S = InputBindings::StickSource;
    A h;
    h.negative = {KeyCode::A, KeyCode::LeftArrow};
    h.positive = {KeyCode::D, KeyCode::RightArrow};
    h.stick = S::LeftX;
    axes["Horizontal"] = h;
    A v;
    v.negative = {KeyCode::S, KeyCode::DownArrow};
    v.positive = {KeyCode::W, KeyCode::UpArrow};
    v.stick = S::LeftY;
    axes["Vertical"] = v;
    A mx;
    mx.kind = Kind::Look;
    mx.stick = S::RightX;
    mx.sensitivity = kMouseAxisPerPixel;
    axes["Mouse X"] = mx;
    A my = mx;
    my.stick = S::RightY;
    axes["Mouse Y"] = my;
}

constexpr size_t kPathQuoteBytes = 512;

std::string Quoted(std::string_view s) { return Log::Quote(s); }
std::string QuotedPath(std::string_view path) { return Log::Quote(path, kPathQuoteBytes); }

/// The warnings of one settings file: the first few are written, the rest counted and summed up
/// in one line, so a file full of mistakes cannot flood the log.
class Warnings {
public:
    explicit Warnings(const std::string& source) : source(source) {}
    // Runs when Apply returns, so the summary follows the individual warnings: 14 problems give 10
    // lines and then one that counts 4 more.
    ~Warnings() {
        if (hidden_ > 0)
            Debug::LogWarning("Controls: ", hidden_, " more problem(s) in ", QuotedPath(source), " not shown");
    }
    template <class... A>
    void Say(const A&... parts) {
        if (shown_ < kMaxWarningsPerFile) {
            ++shown_;
            Debug::LogWarning(parts...);
        } else {
            ++hidden_;
        }
    }
    // A reference, not a copy: the string given to the constructor must outlive this object.
    const std::string& source;

private:
    int shown_ = 0;
    int hidden_ = 0;
};

/// Deepest nesting of arrays and objects in JSON text (strings skipped), stopping early past `limit`.
int NestingDepth(std::string_view text, int limit) {
    // Works on the raw text so that an over-deep file is refused before a document is built from
    // it. {"a": [1]} gives 2. Syntax is not judged here; that is left to the parser.
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (inString) {
            // A backslash hides just the next character, so an escaped quote does not end the
            // string and the brackets after it stay uncounted.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            if (deepest > limit) break;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// Reads a list of key names (and pad names when `pad` is given); on a problem writes the warning
// and returns nothing. `label` names the entry in the warning.
std::optional<std::vector<KeyCode>> ReadKeyList(const Json& list, const std::string& label, Warnings& warn,
                                                std::vector<PadControl>* pad) {
    // One bad item rejects the whole list. By then `pad` may already hold some controls, so the
    // caller must discard it on failure. An empty list is valid and returns no keys, which leaves
    // the control without one.
    const std::string& source = warn.source;
    auto notAList = [&] {
        warn.Say("Controls: binding ", Quoted(label), " in ", QuotedPath(source),
                 " is not a list of key names; keeping its default");
        return std::nullopt;
    };
    if (!list.is_array()) return notAList();
    std::vector<KeyCode> keys;
    for (const Json& item : list) {
        if (!item.is_string()) return notAList();
        const std::string name = item.get<std::string>();
        if (auto key = KeyCodeFromName(name)) {
            keys.push_back(*key);
        } else if (auto control = pad ? PadControlFromName(name) : std::nullopt) {
            pad->push_back(*control);
        } else {
            warn.Say("Controls: binding ", Quoted(label), " in ", QuotedPath(source), " names unknown key ",
                     Quoted(name), "; keeping its default");
            return std::nullopt;
        }
    }
    return keys;
}

// {"negative": [...], "positive": [...]}; false (with a warning) when anything is wrong.
bool ReadStickAxis(const Json& entry, const std::string& name, Warnings& warn, InputBindings::Axis& axis) {
    // Writes into `axis` while reading, so it can be half changed on failure; the caller has to
    // pass a copy. A side the entry leaves out keeps its keys.
    const std::string& source = warn.source;
    bool shaped = entry.is_object();
    for (auto f = shaped ? entry.begin() : entry.end(); shaped && f != entry.end(); ++f) {
        std::vector<KeyCode>* target = f.key() == "negative" ? &axis.negative
                                       : f.key() == "positive" ? &axis.positive
                                                               : nullptr;
        if (!target) {
            shaped = false;
            break;
        }
        auto keys = ReadKeyList(f.value(), name + "." + f.key(), warn, nullptr);
        // ReadKeyList has already warned; returning here avoids a second warning for the same
        // entry.
        if (!keys) return false;
        *target = std::move(*keys);
    }
    if (!shaped)
        warn.Say("Controls: binding ", Quoted(name), " in ", QuotedPath(source),
                 " must look like {\"negative\": [...], \"positive\": [...]}; keeping its default");
    return shaped;
}

// {"sensitivity": number > 0, "invert": bool}; false (with a warning) when anything is wrong.
bool ReadLookAxis(const Json& entry, const std::string& name, Warnings& warn, InputBindings::Axis& axis) {
    // Both fields are optional, and one left out keeps its value. As in ReadStickAxis, `axis` may
    // be half changed when this returns false. The first unknown field or wrong type ends the
    // loop.
    const std::string& source = warn.source;
    bool ok = entry.is_object();
    for (auto f = ok ? entry.begin() : entry.end(); ok && f != entry.end(); ++f) {
        if (f.key() == "sensitivity" && f.value().is_number()) {
            const double s = f.value().get<double>();
            ok = std::isfinite(s) && s > 0.0;
            axis.sensitivity = static_cast<float>(s);
        } else if (f.key() == "invert" && f.value().is_boolean()) {
            axis.invert = f.value().get<bool>();
        } else {
            ok = false;
        }
    }
    if (!ok)
        warn.Say("Controls: binding ", Quoted(name), " in ", QuotedPath(source),
                 " must look like {\"sensitivity\": number above 0, \"invert\": true or false}; "
                 "keeping its default");
    return ok;
}

void Join(std::string& out, std::string_view part) {
    if (!out.empty()) out += ", ";
    out += part;
}

}  // namespace

InputBindings InputBindings::Defaults() {
    InputBindings b;
    for (auto& d : DefaultButtons()) b.buttons_[d.name] = Button{d.keys, d.pad};
    AddDefaultAxes(b.axes_);
    return b;
}

InputBindings InputBindings::Load(const std::string& path) {
    // Every early return below hands back these defaults, so the caller gets a full set of
    // bindings whatever happens to the file.
    InputBindings b = Defaults();
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (status.type() == std::filesystem::file_type::not_found) return b;  // no settings yet: fine
    // Checked before reading so that a huge regular file is not pulled into memory. Apply measures
    // the text again, which covers sources whose size cannot be asked for up front.
    if (std::filesystem::is_regular_file(status)) {
        const uintmax_t size = std::filesystem::file_size(path, ec);
        if (!ec && size > kMaxSettingsBytes) {
            Debug::LogWarning("Controls: settings file ", QuotedPath(path), " is ", size,
                              " bytes, more than a settings file can be; using the default bindings");
            return b;
        }
    }
    std::string text;
    bool readable = false;
    // On some platforms a directory can be opened as a stream and fails only on reading, so it is
    // ruled out first. An error left in ec by the checks above also counts as unreadable.
    if (!ec && !std::filesystem::is_directory(status)) {
        std::ifstream in(path, std::ios::binary);
        if (in.is_open()) {
            text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            readable = !in.bad();
        }
    }
    if (!readable) {
        Debug::LogWarning("Controls: cannot read settings file ", QuotedPath(path), "; using the default bindings");
        return b;
    }
    // The result is ignored: Apply has logged the trouble, and b keeps its defaults for whatever
    // was refused.
    b.Apply(text, path);
    return b;
}

// Returns true only when nothing was refused. A failure of the file as a whole leaves the bindings
// untouched, whereas a bad entry is skipped and the rest still apply. Entries lay over whatever
// this object holds, which is the defaults when Load calls it.
bool InputBindings::Apply(const std::string& jsonText, const std::string& source) {
    if (jsonText.size() > kMaxSettingsBytes) {
        Debug::LogWarning("Controls: settings file ", QuotedPath(source), " is ", jsonText.size(),
                          " bytes, more than a settings file can be; using the default bindings");
        return false;
    }
    if (NestingDepth(jsonText, kMaxSettingsDepth) > kMaxSettingsDepth) {
        Debug::LogWarning("Controls: settings file ", QuotedPath(source), " nests deeper than ", kMaxSettingsDepth,
                          " levels; using the default bindings");
        return false;
    }
    Json doc;
    try {
        doc = Json::parse(jsonText);
    } catch (const std::exception& e) {
        // The parser's message quotes bytes of the file: escape them like any outside text.
        Debug::LogWarning("Controls: settings file ", QuotedPath(source), " is not valid JSON (",
                          Log::Quote(e.what(), 2 * Log::kQuoteBytes), "); using the default bindings");
        return false;
    }
    if (!doc.is_object()) {
        Debug::LogWarning("Controls: settings file ", QuotedPath(source),
                          " does not hold a JSON object; using the default bindings");
        return false;
    }
    auto found = doc.find("bindings");
    // A file may hold other settings only, so having no bindings is not an error.
    if (found == doc.end()) return true;
    if (!found->is_object()) {
        Debug::LogWarning("Controls: \"bindings\" in ", QuotedPath(source), " is not an object; using the default bindings");
        return false;
    }

    bool clean = true;
    Warnings warn(source);
    for (auto it = found->begin(); it != found->end(); ++it) {
        const std::string& name = it.key();
        if (auto b = buttons_.find(name); b != buttons_.end()) {
            std::vector<PadControl> pad;
            auto keys = ReadKeyList(it.value(), name, warn, &pad);
            if (!keys) {
                clean = false;
                continue;
            }
            b->second.keys = std::move(*keys);
            // A valid list always replaces the keys, but the pad controls only when it names some.
            // Over the defaults, "Jump": ["Pad B"] leaves no key and moves the pad from A to B;
            // "Jump": [] clears the key and keeps Pad A.
            if (!pad.empty()) b->second.pad = std::move(pad);
        } else if (auto a = axes_.find(name); a != axes_.end()) {
            // The readers change this working copy as they go; it is stored back only when the
            // entire entry is good.
            Axis axis = a->second;
            const bool ok = axis.kind == AxisKind::Stick ? ReadStickAxis(it.value(), name, warn, axis)
                                                         : ReadLookAxis(it.value(), name, warn, axis);
            if (ok) a->second = axis;
            clean = clean && ok;
        } else {
            warn.Say("Controls: ", QuotedPath(source), " binds unknown control ", Quoted(name), "; ignored");
            clean = false;
        }
    }
    return clean;
}

// The pointer refers into this object's map, so it must not be kept beyond the object's life. Null
// means no button has that name.
const InputBindings::Button* InputBindings::button(std::string_view name) const {
    auto it = buttons_.find(name);
    return it == buttons_.end() ? nullptr : &it->second;
}

const InputBindings::Axis* InputBindings::axis(std::string_view name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? nullptr : &it->second;
}

// A button gives its keys in list order, then its pad controls, joined by commas. A stick axis
// gives its negative keys, a slash, then its positive keys. An unknown name, or a button with
// nothing bound, gives an empty string.
std::string InputBindings::Describe(std::string_view name) const {
    std::string out;
    if (const Button* b = button(name)) {
        for (KeyCode k : b->keys) Join(out, KeyCodeName(k));
        for (PadControl p : b->pad) Join(out, PadControlName(p));
    } else if (const Axis* a = axis(name)) {
        if (a->kind == AxisKind::Look) {
            // The wording is fixed because a settings file can change a look axis's sensitivity
            // and inversion but not its sources.
            out = a->stick == StickSource::RightX ? "Mouse left/right, Pad Right Stick"
                                                  : "Mouse up/down, Pad Right Stick";
        } else {
            std::string neg, pos;
            for (KeyCode k : a->negative) Join(neg, KeyCodeName(k));
            for (KeyCode k : a->positive) Join(pos, KeyCodeName(k));
            out = neg + " / " + pos;
            if (a->stick != StickSource::None) out += ", Pad Left Stick";
        }
    }
    return out;
}
