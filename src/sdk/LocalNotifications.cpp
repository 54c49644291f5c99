#include "sdk/LocalNotifications.h"

#include "sdk/SdkFiles.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <nlohmann/json.hpp>

namespace sdk {
namespace {

constexpr std::array<std::string_view, 4> kImportanceNames{"none", "low", "default", "high"};

std::string UtcText(std::int64_t seconds) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    if (!::gmtime_r(&t, &tm)) return {};
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buffer;
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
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
    if (std::none_of(channels.begin(), channels.end(), [&](const auto& c) { return c.id == channelId; })) {
        context.Log(LogLevel::Error,
                    "notifications: channel \"" + channelId + "\" is not registered; nothing scheduled");
        return 0;
    }
    entries.push_back(Entry{nextId++, channelId, notification});
    context.Log(LogLevel::Info, "notifications: \"" + notification.title + "\" scheduled for " +
                                    UtcText(notification.fireTime) + " (id " +
                                    std::to_string(entries.back().id) + ")");
    Save();
    return entries.back().id;
}

NotificationStatus LocalNotifications::Status(int id) const {
    auto it = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.id == id; });
    if (it == entries.end()) return NotificationStatus::Unknown;
    return it->notification.fireTime <= NowSeconds() ? NotificationStatus::Delivered
                                                     : NotificationStatus::Scheduled;
}

void LocalNotifications::CancelAllDisplayed() {
    const std::int64_t now = NowSeconds();
    auto removed = std::erase_if(entries, [&](const auto& e) { return e.notification.fireTime <= now; });
    if (removed > 0) Save();
}

void LocalNotifications::CancelAll() {
    if (entries.empty()) return;
    entries.clear();
    Save();
}

void LocalNotifications::Save() {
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
    if (!WriteTextFileAtomically(
            file, root.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n", &error))
        context.Log(LogLevel::Error, "notifications: cannot save: " + error);
}

void LocalNotifications::Load() {
    std::string error;
    bool missing = false;
    auto text = ReadTextFile(file, &error, &missing);
    if (!text) {
        if (!missing) context.Log(LogLevel::Error, "notifications: " + error);
        return;
    }
    auto fail = [&](const std::string& fault) {
        context.Log(LogLevel::Error, "notifications: " + file.string() + " is malformed: " + fault +
                                         "; starting with no notifications");
        channels.clear();
        entries.clear();
        nextId = 1;
    };
    auto root = nlohmann::json::parse(*text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) return fail("not a JSON object");
    try {
        for (const auto& c : root.value("channels", nlohmann::json::array())) {
            NotificationChannel channel{c.at("id").get<std::string>(), c.value("name", ""),
                                        c.value("description", ""), NotificationImportance::Default};
            auto importance = c.value("importance", std::string("default"));
            auto found = std::find(kImportanceNames.begin(), kImportanceNames.end(), importance);
            if (found == kImportanceNames.end())
                return fail("channel \"" + channel.id + "\": unknown importance");
            channel.importance = static_cast<NotificationImportance>(found - kImportanceNames.begin());
            channels.push_back(std::move(channel));
        }
        int highest = 0;
        for (const auto& n : root.value("notifications", nlohmann::json::array())) {
            Entry e;
            e.id = n.at("id").get<int>();
            e.channelId = n.at("channel").get<std::string>();
            e.notification =
                Notification{n.value("title", ""), n.value("text", ""), n.value("small_icon", ""),
                             n.value("large_icon", ""), n.at("fire_time").get<std::int64_t>()};
            highest = std::max(highest, e.id);
            entries.push_back(std::move(e));
        }
        // Never hand out an id that a pending notification still has, whatever the file says.
        nextId = std::max(root.value("next_id", 1), highest + 1);
    } catch (const nlohmann::json::exception& e) {
        fail(e.what());
    }
}

} // namespace sdk
