/*
 * Keeps notification channels and scheduled notifications in memory and mirrors them to a JSON
 * file. The constructor loads that file, and each change that alters the state rewrites it whole
 * through Save. Nothing is delivered here: whether an entry counts as delivered is worked out from
 * its fire time and the current clock. Load accepts a file entirely or not at all; malformed
 * content is moved aside, while a file that cannot be read blocks saving for the run.
 */
#include "sdk/LocalNotifications.h"

#include "sdk/SdkFiles.h"

#include "base/OutsideData.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <nlohmann/json.hpp>

namespace sdk {
namespace {

// A name's position is the numeric value of its NotificationImportance: Save indexes by the enum
// and Load casts the position back. The order must therefore match the enum, with index 2 standing
// for "default".
constexpr std::array<std::string_view, 4> kImportanceNames{"none", "low", "default", "high"};

std::string UtcText(std::int64_t seconds) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    // A time whose year does not fit the tm structure gives an empty text instead of a wrong date.
    // For 0 seconds the result is 1970-01-01T00:00:00Z.
    if (!::gmtime_r(&t, &tm)) return {};
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buffer;
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    // Division truncates toward zero, so one is taken off when there is a remainder and the signs
    // differ: -1500 by 1000 gives -1 - 1 = -2, while 1500 gives 1. The divisor must not be 0.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

} // namespace

LocalNotifications::LocalNotifications(Context c)
    : context(std::move(c)), file(context.dataDirectory / "notifications.json") {
    Load();
}

std::int64_t LocalNotifications::NowSeconds() const {
    return FloorDiv(context.NowMillis(), 1000);
}

// Registering a known id replaces the whole channel in its place, so ids stay unique among the
// channels registered here and their order holds.
void LocalNotifications::RegisterChannel(const NotificationChannel& channel) {
    auto it =
        std::find_if(channels.begin(), channels.end(), [&](const auto& c) { return c.id == channel.id; });
    if (it != channels.end())
        *it = channel;
    else
        channels.push_back(channel);
    Save();
}

int LocalNotifications::Schedule(const Notification& notification, const std::string& channelId) {
    // Returns 0 for an unknown channel, which cannot be mistaken for a notification since ids
    // start at 1.
    if (std::none_of(channels.begin(), channels.end(), [&](const auto& c) { return c.id == channelId; })) {
        context.Log(LogLevel::Error,
                    "notifications: channel \"" + channelId + "\" is not registered; nothing scheduled");
        return 0;
    }
    // A fire time already past is accepted as well; Status then reports the entry as delivered at
    // once.
    entries.push_back(Entry{TakeNextId(), channelId, notification});
    context.Log(LogLevel::Info, "notifications: \"" + notification.title + "\" scheduled for " +
                                    UtcText(notification.fireTime) + " (id " +
                                    std::to_string(entries.back().id) + ")");
    Save();
    return entries.back().id;
}

NotificationStatus LocalNotifications::Status(int id) const {
    auto it = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.id == id; });
    if (it == entries.end()) return NotificationStatus::Unknown;
    // The boundary is inclusive, as in CancelAllDisplayed, so an entry reported as delivered is
    // one that call would remove. If the clock is set back, the entry counts as scheduled again.
    return it->notification.fireTime <= NowSeconds() ? NotificationStatus::Delivered
                                                     : NotificationStatus::Scheduled;
}

void LocalNotifications::CancelAllDisplayed() {
    // Read once so that all entries are judged against the same instant.
    const std::int64_t now = NowSeconds();
    auto removed = std::erase_if(entries, [&](const auto& e) { return e.notification.fireTime <= now; });
    // The file is left untouched when nothing was due.
    if (removed > 0) Save();
}

void LocalNotifications::CancelAll() {
    if (entries.empty()) return;
    // Channels and the id counter survive, so new notifications can be scheduled at once and do
    // not start over from the first id.
    entries.clear();
    Save();
}

void LocalNotifications::Save() {
    // Set when Load could not read the existing file; writing now would destroy content that may
    // be intact. Changes then live in memory only.
    if (readOnly) return;
    nlohmann::ordered_json root;
    root["next_id"] = nextId;
    root["channels"] = nlohmann::ordered_json::array();
    for (const auto& c : channels)
        root["channels"].push_back(
            {{"id", c.id},
             {"name", c.name},
             {"description", c.description},
             {"importance", kImportanceNames[static_cast<std::size_t>(c.importance)]}});
    root["notifications"] = nlohmann::ordered_json::array();
    // The fire_time_utc field is there for people reading the file; Load uses fire_time alone.
    for (const auto& e : entries)
        root["notifications"].push_back({{"id", e.id},
                                         {"channel", e.channelId},
                                         {"title", e.notification.title},
                                         {"text", e.notification.text},
                                         {"small_icon", e.notification.smallIcon},
                                         {"large_icon", e.notification.largeIcon},
                                         {"fire_time", e.notification.fireTime},
                                         {"fire_time_utc", UtcText(e.notification.fireTime)}});
    std::string error;
    // The replace handler substitutes invalid UTF-8 in a title or text, where the default handler
    // would throw. If writing fails the state in memory stands, and the next change tries again
    // with everything.
    if (!WriteTextFileAtomically(
            file, root.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n", &error))
        context.Log(LogLevel::Error, "notifications: cannot save: " + error);
}

void LocalNotifications::Load() {
    std::string error;
    base::ReadFailure failure = base::ReadFailure::None;
    auto root = base::ReadJsonFile(file, base::kSettingsBytes, &error, &failure);
    if (!root) {
        // No file yet is the normal first start: the lists stay empty and nothing is logged.
        if (failure == base::ReadFailure::Missing) return;
        // These two cases concern the content, which was reached but cannot be used, so the file
        // is moved away and saving stays enabled.
        if (failure == base::ReadFailure::None || failure == base::ReadFailure::TooLarge)
            return SetAside(error);
        // A permission, an I/O error or something that is not a file in its place: what it holds may be
        // perfectly good, so it is left as it is and nothing of this run is written over it.
        readOnly = true;
        context.Log(LogLevel::Error, "notifications: cannot read " + error +
                                         "; it is left as it is and changes in this run are not saved");
        return;
    }
    // Everything is read into locals first and moved to the members only after the whole file has
    // passed, so a fault in the last entry cannot leave half a state behind.
    std::vector<NotificationChannel> readChannels;
    std::vector<Entry> readEntries;
    int readNextId = 1;
    const bool ok = base::Guarded(file.string(), &error, [&] {
        base::ReadObject(*root, "");
        if (const auto* list = base::Member(*root, "channels")) {
            base::ReadArray(*list, "channels");
            for (std::size_t i = 0; i < list->size(); ++i) {
                const std::string where = base::Item("channels", i);
                const auto& c = base::ReadObject((*list)[i], where);
                // Optional texts: a missing key reads as empty, while one that is present must
                // pass ReadText.
                const auto text = [&](const char* key) -> std::string {
                    const auto* v = base::Member(c, key);
                    return v ? base::ReadText(*v, base::Child(where, key)) : std::string();
                };
                const auto* id = base::Member(c, "id");
                if (!id) base::Refuse(where, "has no id");
                // The importance given here stands when the file names none; an unknown name
                // refuses the file instead of falling back to it.
                NotificationChannel channel{base::ReadText(*id, base::Child(where, "id")), text("name"),
                                            text("description"), NotificationImportance::Default};
                if (const auto* v = base::Member(c, "importance")) {
                    const std::string& importance = base::ReadText(*v, base::Child(where, "importance"));
                    auto found = std::find(kImportanceNames.begin(), kImportanceNames.end(), importance);
                    if (found == kImportanceNames.end())
                        base::Refuse(base::Child(where, "importance"),
                                     "unknown importance \"" + importance + "\"");
                    channel.importance =
                        static_cast<NotificationImportance>(found - kImportanceNames.begin());
                }
                readChannels.push_back(std::move(channel));
            }
        }
        // Tracks the largest id read so the counter can be lifted above it: with ids 3 and 7 and a
        // next_id of 5, numbering resumes at 8.
        int highest = 0;
        if (const auto* list = base::Member(*root, "notifications")) {
            base::ReadArray(*list, "notifications");
            for (std::size_t i = 0; i < list->size(); ++i) {
                const std::string where = base::Item("notifications", i);
                const auto& n = base::ReadObject((*list)[i], where);
                const auto required = [&](const char* key) -> const nlohmann::json& {
                    const auto* v = base::Member(n, key);
                    // Relies on Refuse not returning, since the next line dereferences the
                    // pointer.
                    if (!v) base::Refuse(where, std::string("has no ") + key);
                    return *v;
                };
                const auto text = [&](const char* key) -> std::string {
                    const auto* v = base::Member(n, key);
                    return v ? base::ReadText(*v, base::Child(where, key)) : std::string();
                };
                Entry e;
                // The lower bound of 1 keeps out 0, which Schedule returns for failure.
                e.id = base::ReadInt<int>(required("id"), base::Child(where, "id"), 1, kMaxId);
                e.channelId = base::ReadText(required("channel"), base::Child(where, "channel"));
                e.notification = Notification{
                    text("title"), text("text"), text("small_icon"), text("large_icon"),
                    base::ReadInt<std::int64_t>(required("fire_time"), base::Child(where, "fire_time"),
                                                kEarliestFireTime, kLatestFireTime)};
                highest = std::max(highest, e.id);
                readEntries.push_back(std::move(e));
            }
        }
        if (const auto* v = base::Member(*root, "next_id"))
            readNextId = base::ReadInt<int>(*v, "next_id", 1, kMaxId);
        // Never hand out an id that a pending notification still has, whatever the file says.
        readNextId = std::max(readNextId, highest + 1);
    });
    // The members have not been touched at this point, so the run starts with the empty lists it
    // was constructed with.
    if (!ok) return SetAside(error);
    channels = std::move(readChannels);
    entries = std::move(readEntries);
    nextId = readNextId;
}

void LocalNotifications::SetAside(const std::string& fault) {
    // The content cannot be read back, so the next change would replace it: one copy is kept beside it
    // (the newest damaged file replaces an older one) for anyone looking into what went wrong.
    std::filesystem::path aside = file;
    aside += ".damaged";
    std::error_code ec;
    // The error_code overload reports a failed rename in the log message below instead of throwing
    // out of the constructor.
    std::filesystem::rename(file, aside, ec);
    context.Log(LogLevel::Error, "notifications: malformed: " + fault +
                                     (ec ? "; it could not be kept aside: " + ec.message()
                                         : "; kept it as " + aside.string()) +
                                     "; starting with no notifications");
}

int LocalNotifications::TakeNextId() {
    // Ids count up to kMaxId, then start again at the lowest one that no pending notification holds.
    if (nextId > kMaxId) nextId = 1;
    // Steps past ids still in use: with 1 and 2 held and the counter at 1, it stops at 3, returns
    // that and leaves 4 for the next call. Delivered entries hold their ids too until they are
    // cancelled.
    while (std::any_of(entries.begin(), entries.end(), [&](const Entry& e) { return e.id == nextId; }))
        nextId = nextId >= kMaxId ? 1 : nextId + 1;
    return nextId++;
}

} // namespace sdk
