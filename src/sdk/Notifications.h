#pragma once
// Local notifications as the game uses them: register a channel, schedule a notification for a fire
// time, ask for a scheduled notification's status, remove what is displayed or everything.
#include <cstdint>
#include <string>

namespace sdk {

enum class NotificationImportance { None, Low, Default, High };

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    NotificationImportance importance = NotificationImportance::Default;
};

struct Notification {
    std::string title;
    std::string text;
    std::string smallIcon;
    std::string largeIcon;
    std::int64_t fireTime = 0; ///< seconds since 1970-01-01 UTC
};

enum class NotificationStatus {
    Unknown,   ///< never scheduled, cancelled, or removed after display
    Scheduled, ///< waiting for its fire time
    Delivered, ///< its fire time has passed; it is displayed
};

class Notifications {
  public:
    virtual ~Notifications() = default;
    /// Registering an existing channel again updates it.
    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    /// Returns the new notification's id (above 0), or 0 when the channel was never registered.
    virtual int Schedule(const Notification& notification, const std::string& channelId) = 0;
    virtual NotificationStatus Status(int id) const = 0;
    /// Removes the notifications that are displayed; scheduled ones stay.
    virtual void CancelAllDisplayed() = 0;
    /// Removes every notification, scheduled or displayed.
    virtual void CancelAll() = 0;
};

} // namespace sdk
