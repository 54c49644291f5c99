#include "game/presentation/MobileNotification.h"

#include "engine/scene/World.h"
#include "game/core/GameManager.h"
#include "game/presentation/SoundManager.h"
#include "game/services/ServiceHub.h"

sdk::NotificationChannel MobileNotification::Channel() {
    return {"channel_id", "Notifications Channel", "Reminder notifications",
            sdk::NotificationImportance::Default};
}

sdk::Notification MobileNotification::Reminder(std::chrono::system_clock::time_point now) {
    const auto fire = std::chrono::floor<std::chrono::seconds>(now + kReminderDelay);
    return {"Hey! Come back!", "The princess is waiting for your rescue.", "icon_small", "icon_large",
            fire.time_since_epoch().count()};
}

void MobileNotification::Schedule(sdk::Notifications& notifications,
                                  std::chrono::system_clock::time_point now, bool enabled) {
    if (!enabled) {
        notifications.CancelAll();
        return;
    }
    notifications.CancelAllDisplayed();
    const sdk::NotificationChannel channel = Channel();
    notifications.RegisterChannel(channel);
    const sdk::Notification reminder = Reminder(now);
    const int id = notifications.Schedule(reminder, channel.id);
    // Where the platform can tell that the new reminder is waiting, everything older goes and the same
    // reminder is scheduled once more, so exactly one is pending. Where it cannot, the new one stays
    // beside whatever was there.
    if (notifications.Status(id) == sdk::NotificationStatus::Scheduled) {
        notifications.CancelAll();
        notifications.Schedule(reminder, channel.id);
    }
}

void MobileNotification::Start() {
    ServiceHub* hub = ServiceHub::Current();
    if (!hub) return;
    const GameManager* manager = GameManager::instance();
    const auto now = manager && manager->now ? manager->now() : std::chrono::system_clock::now();
    // Read from the store directly: the switch holds whether or not the sound manager has woken yet.
    const bool enabled = world()->prefs().GetInt(SoundManager::NotifiKey, 0) == 0;
    Schedule(hub->Notifications(), now, enabled);
}
