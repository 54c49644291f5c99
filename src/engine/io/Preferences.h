#pragma once
// The key-value preferences store (switches, counters, remote values): integer, float and text values
// by key, kept in one small JSON file, "prefs.json" in the data directory. Every change is written at
// once, atomically, so a crash never loses or half-writes the store. A damaged file is logged with its
// path and the fault, kept aside as "prefs.json.damaged-<n>" (the last few are kept), and the store
// starts empty. A file that exists but cannot be read (permissions, an I/O error) is not damaged: it is
// left as it is and the store keeps this run's changes in memory only, so nothing the player set is lost.
// A key holds one kind of value; setting another kind replaces it.
#include <filesystem>
#include <map>
#include <string>
#include <variant>

namespace engine {

class Preferences {
  public:
    /// Uses `file`; when empty, "prefs.json" in DataDirectory::Path() at first use.
    explicit Preferences(std::filesystem::path file = {});

    int GetInt(const std::string& key, int defaultValue = 0);
    float GetFloat(const std::string& key, float defaultValue = 0.0f);
    std::string GetString(const std::string& key, const std::string& defaultValue = "");
    void SetInt(const std::string& key, int value);
    /// Non-finite values cannot be stored (logged and refused).
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key);
    void DeleteKey(const std::string& key);
    void DeleteAll();

    /// The file in use (empty when there is no data directory: the store then lives in memory only).
    const std::filesystem::path& File();
    /// How many damaged files are kept aside.
    static constexpr int kKeptDamagedFiles = 3;

  private:
    using Value = std::variant<int, float, std::string>;
    void EnsureLoaded();
    void Load();
    void SetAside(const std::string& fault);
    void Save();
    void Put(const std::string& key, Value value);

    std::filesystem::path file_;
    std::map<std::string, Value> values_;
    bool loaded_ = false;
    bool readOnly_ = false; ///< the file could not be read: it is never written over in this run
};

} // namespace engine
