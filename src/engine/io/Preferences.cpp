/*
 * Keeps typed values in a map that is filled from a JSON file on first use and written back whole
 * on each change. Every public call goes through EnsureLoaded first, directly or by way of Put, so
 * the file is not touched at construction. Load decides between three outcomes: use the values,
 * set a damaged file aside, or turn saving off for the run. Setters meet in Put, which skips
 * values that are already stored, and Save does the writing.
 */
#include "engine/io/Preferences.h"

#include "base/OutsideData.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/DataDirectory.h"
#include "engine/io/Log.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <system_error>
#include <vector>

namespace engine {

Preferences::Preferences(std::filesystem::path file) : file_(std::move(file)) {}

// Loads first because the default path is only filled in then.
const std::filesystem::path& Preferences::File() {
    EnsureLoaded();
    return file_;
}

void Preferences::EnsureLoaded() {
    if (loaded_) return;
    // Set before loading, so there is one attempt per object: a failed read is not repeated, and a
    // data directory chosen after the first use is not picked up.
    loaded_ = true;
    if (file_.empty() && !DataDirectory::Path().empty()) file_ = DataDirectory::Path() / "prefs.json";
    if (file_.empty()) {
        Log::Warning("no data directory: preferences are kept in memory only");
        return;
    }
    Load();
}

void Preferences::Load() {
    std::string error;
    base::ReadFailure failure = base::ReadFailure::None;
    auto text = ReadTextFile(file_, &error, base::kSettingsBytes, &failure);
    if (!text) {
        // The store stays empty but writable, so the first change creates the file.
        if (failure == base::ReadFailure::Missing) return; // first start
        if (failure == base::ReadFailure::TooLarge) return SetAside(error);
        // Unreadable is not damaged: the player's switches may all be in there. Leave the file alone and
        // keep this run's changes in memory, so that no change of this run replaces it.
        readOnly_ = true;
        Log::Error("cannot read preferences: " + error + "; changes in this run are not saved");
        return;
    }
    // Collected apart from values_, so a fault halfway through the file does not leave half of its
    // values in the store.
    std::map<std::string, Value> values;
    std::string fault;
    const bool ok = base::Guarded("", &fault, [&] {
        const nlohmann::json doc = base::ParseJson(*text);
        base::ReadObject(doc, "");
        for (auto it = doc.begin(); it != doc.end(); ++it) {
            const nlohmann::json& v = it.value();
            const std::string where = "key \"" + it.key() + "\"";
            // The JSON form decides the type: 3 is loaded as an int and 3.0 as a float. Anything
            // else, such as true, null or a list, makes the whole file count as damaged.
            if (v.is_number_integer())
                values[it.key()] = base::ReadInt<int>(v, where);
            else if (v.is_number_float())
                values[it.key()] = base::ReadFloat(v, where); // beyond float range is refused, not infinite
            else if (v.is_string())
                values[it.key()] = v.get<std::string>();
            else
                base::Refuse(where, "holds neither a number nor a text");
        }
    });
    if (!ok) {
        // Guarded puts ": " before the place; the file itself is named by SetAside.
        SetAside(fault.starts_with(": ") ? fault.substr(2) : fault);
        return;
    }
    values_ = std::move(values);
}

// Renames the file to the next free number, drops the oldest copies and empties the store. With
// copies 1, 2 and 4 present the new one is 5; of those four, the three highest stay and 1 is
// removed.
void Preferences::SetAside(const std::string& fault) {
    namespace fs = std::filesystem;
    std::string prefix = file_.filename().string() + ".damaged-";
    fs::path folder = file_.parent_path();
    std::vector<int> existing;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        std::string digits = name.substr(prefix.size());
        // At most nine digits keeps both stoi and the n + 1 below within int. Names with other
        // endings are not ours to count or remove.
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos ||
            digits.size() > 9)
            continue;
        existing.push_back(std::stoi(digits));
    }
    int next = 1;
    for (int n : existing)
        next = std::max(next, n + 1);
    fs::path aside = folder / (prefix + std::to_string(next));
    fs::rename(file_, aside, ec);
    if (ec) {
        Log::Error("preferences file " + file_.string() + " is damaged (" + fault +
                   "); it could not be kept aside: " + ec.message() + "; starting with empty preferences");
    } else {
        Log::Error("preferences file " + file_.string() + " is damaged (" + fault + "); kept it as " +
                   aside.string() + " and started with empty preferences");
    }
    // Only the most recent few damaged copies are worth keeping.
    existing.push_back(next);
    // Sorted as numbers, since by name 10 would come before 9 and the wrong copy would go.
    std::sort(existing.begin(), existing.end());
    // Written as a sum because size() is unsigned: subtracting from it would wrap around when
    // fewer copies exist than are kept.
    for (std::size_t i = 0; i + kKeptDamagedFiles < existing.size(); ++i)
        fs::remove(folder / (prefix + std::to_string(existing[i])), ec);
    values_.clear();
}

void Preferences::Save() {
    // Without a file, or with one that could not be read, changes stay in values_ and still serve
    // this run.
    if (file_.empty() || readOnly_) return;
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : values_) {
        if (auto* i = std::get_if<int>(&value))
            doc[key] = *i;
        else if (auto* f = std::get_if<float>(&value))
            doc[key] = static_cast<double>(*f);
        else
            doc[key] = std::get<std::string>(value);
    }
    std::string text;
    // dump throws type_error on text that is not valid UTF-8. The file then keeps its last
    // contents, while the new value remains in memory.
    try {
        text = doc.dump(2);
    } catch (const nlohmann::json::type_error& e) {
        Log::Error(std::string("cannot write preferences: ") + e.what());
        return;
    }
    text += '\n';
    std::string error;
    if (!WriteFileAtomically(file_, text, &error)) Log::Error("cannot write preferences: " + error);
}

void Preferences::Put(const std::string& key, Value value) {
    EnsureLoaded();
    auto it = values_.find(key);
    // Variants compare equal only when they hold the same type, so replacing int 1 with float 1.0
    // is a change and is saved, while setting int 1 twice writes once.
    if (it != values_.end() && it->second == value) return;
    values_[key] = std::move(value);
    Save();
}

// There is no conversion between kinds: a key holding 2.0 gives the default here, just like a
// missing key. GetFloat and GetString follow the same rule.
int Preferences::GetInt(const std::string& key, int defaultValue) {
    EnsureLoaded();
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

float Preferences::GetFloat(const std::string& key, float defaultValue) {
    EnsureLoaded();
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string Preferences::GetString(const std::string& key, const std::string& defaultValue) {
    EnsureLoaded();
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : defaultValue;
}

void Preferences::SetInt(const std::string& key, int value) {
    Put(key, value);
}

void Preferences::SetFloat(const std::string& key, float value) {
    // JSON has no form for NaN or infinity; the library would write null, which Load refuses, and
    // the whole file would be set aside at the next start.
    if (!std::isfinite(value)) {
        Log::Error("preference \"" + key + "\" not stored: the value is not a finite number");
        return;
    }
    Put(key, value);
}

void Preferences::SetString(const std::string& key, const std::string& value) {
    Put(key, value);
}

bool Preferences::HasKey(const std::string& key) {
    EnsureLoaded();
    return values_.count(key) != 0;
}

void Preferences::DeleteKey(const std::string& key) {
    EnsureLoaded();
    // Deleting an absent key does not write the file.
    if (values_.erase(key)) Save();
}

// The file is not removed but rewritten as an empty object.
void Preferences::DeleteAll() {
    EnsureLoaded();
    values_.clear();
    Save();
}

} // namespace engine
