#pragma once
// The reminder that brings a player back: each start of the game replaces whatever reminder was pending
// with one that fires eight hours later, so exactly one is ever waiting. A player who switched
// notifications off gets none, and what an earlier run left pending is cancelled.
#include "engine/scene/Component.h"
#include "sdk/Notifications.h"

#include <chrono>

class MobileNotification : public engine::ComponentOf<MobileNotification> {
  public:
    /// How long after the start the reminder fires.
    static constexpr std::chrono::hours kReminderDelay{8};

    /// The channel the reminder is posted on.
    static sdk::NotificationChannel Channel();
    /// The reminder as it is scheduled at `now`.
    static sdk::Notification Reminder(std::chrono::system_clock::time_point now);

    /// Re-arms the reminder on `notifications` (or cancels every notification when `enabled` is false).
    static void Schedule(sdk::Notifications& notifications, std::chrono::system_clock::time_point now,
                         bool enabled);

  protected:
    void Start() override;
};
