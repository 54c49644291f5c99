// The reminder notification: one pending reminder, eight hours after the latest start, kept in the
// stand-in's notifications.json; none at all while the player's notification switch is off.
#include "game/presentation/MobileNotification.h"

#include "engine/io/AtomicFile.h"
#include "game/core/GameManager.h"
#include "game/presentation/SoundManager.h"
#include "game/scenes/Scenes.h"
#include "game/services/ServiceHub.h"
#include "sdk/LocalNotifications.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using spire_test::TestWorld;
using std::chrono::hours;
using std::chrono::seconds;
using Clock = std::chrono::system_clock;

namespace {

// 24 December 2026, 09:00 UTC.
const Clock::time_point kMorning{seconds{1798102800}};

// Whole seconds since the epoch, the unit of fire_time in the file; the context's clock below
// counts milliseconds instead.
std::int64_t Seconds(Clock::time_point t) {
    return std::chrono::duration_cast<seconds>(t.time_since_epoch()).count();
}

// The clock keeps the pointer and reads it on each call, so a test moves time by changing its
// variable. That variable must outlive whatever holds the context.
sdk::Context ContextAt(const TestWorld& world, Clock::time_point* now) {
    sdk::Context c;
    c.dataDirectory = world.DataDir();
    c.clock = [now] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(now->time_since_epoch()).count();
    };
    return c;
}

/// The notifications the file holds, as a later run or a person would read them.
nlohmann::json Pending(const TestWorld& world) {
    // No file counts as nothing pending. A file that is not valid JSON, or has no "notifications"
    // key, throws and fails the test.
    auto text = engine::ReadTextFile(world.DataDir() / "notifications.json");
    if (!text) return nlohmann::json::array();
    return nlohmann::json::parse(*text).at("notifications");
}

/// A platform that cannot say whether a notification is scheduled.
class NoStatusNotifications final : public sdk::Notifications {
  public:
    // Forwards to a real LocalNotifications, so the file is written as usual and only the status
    // answer differs.
    explicit NoStatusNotifications(sdk::Context c) : local(std::move(c)) {}
    void RegisterChannel(const sdk::NotificationChannel& channel) override { local.RegisterChannel(channel); }
    int Schedule(const sdk::Notification& n, const std::string& channel) override {
        return local.Schedule(n, channel);
    }
    sdk::NotificationStatus Status(int) const override { return sdk::NotificationStatus::Unknown; }
    void CancelAllDisplayed() override { local.CancelAllDisplayed(); }
    void CancelAll() override { local.CancelAll(); }
    sdk::LocalNotifications local;
};

} // namespace

// Runs the starts in order against one data directory, so each meets what the previous one left.
// The start at +1 h replaces the reminder due at +8 h with one due at +9 h; by +30 h that one has
// fired, and the new one stands alone again.
TEST(MobileNotification, EachStartLeavesOneReminderEightHoursAfterIt) {
    TestWorld world;
    Clock::time_point now = kMorning;
    struct Start {
        Clock::time_point at;
        bool enabled;
        std::int64_t due; ///< 0: nothing pending afterwards
    };
    const Start starts[] = {
        {kMorning, true, Seconds(kMorning + hours(8))},
        {kMorning + hours(1), true, Seconds(kMorning + hours(9))}, // an hour later: only the new one is left
        {kMorning + hours(30), true, Seconds(kMorning + hours(38))}, // after the last one fired
        {kMorning + hours(31), false, 0},                            // switched off: cancelled, none new
        {kMorning + hours(32), false, 0},
        {kMorning + hours(33), true, Seconds(kMorning + hours(41))},
    };
    for (const Start& start : starts) {
        // Set before the notifications are built, because their clock reads this variable.
        now = start.at;
        // Every start is a new run: the stand-in reads what the last one left.
        sdk::LocalNotifications notifications(ContextAt(world, &now));
        MobileNotification::Schedule(notifications, now, start.enabled);
        const nlohmann::json pending = Pending(world);
        SCOPED_TRACE(Seconds(start.at));
        if (start.due == 0) {
            EXPECT_TRUE(pending.empty()) << pending.dump();
            continue;
        }
        ASSERT_EQ(pending.size(), 1u) << pending.dump();
        EXPECT_EQ(pending[0]["fire_time"], start.due);
        EXPECT_EQ(pending[0]["channel"], "channel_id");
        EXPECT_EQ(pending[0]["title"], "Hey! Come back!");
        EXPECT_EQ(pending[0]["text"], "The princess is waiting for your rescue.");
        EXPECT_EQ(pending[0]["small_icon"], "icon_small");
        EXPECT_EQ(pending[0]["large_icon"], "icon_large");
        // Starting again with the same data must not pile up channels either.
        ASSERT_EQ(notifications.Channels().size(), 1u);
        EXPECT_EQ(notifications.Channels()[0].name, "Notifications Channel");
        EXPECT_EQ(notifications.Channels()[0].description, "Reminder notifications");
        EXPECT_EQ(notifications.Channels()[0].importance, sdk::NotificationImportance::Default);
    }
}

// An Unknown status gives Schedule no pending reminder to recognise, so it cancels nothing and
// adds its own. Starts at 09:00 and 10:00 leave reminders for 17:00 and 18:00, the older one
// first.
TEST(MobileNotification, WithoutAStatusThePlatformKeepsTheOlderReminders) {
    TestWorld world;
    Clock::time_point now = kMorning;
    {
        // The inner scope ends the first run before the second one opens the same file.
        NoStatusNotifications platform(ContextAt(world, &now));
        MobileNotification::Schedule(platform, now, true);
    }
    now += hours(1);
    NoStatusNotifications platform(ContextAt(world, &now));
    MobileNotification::Schedule(platform, now, true);
    const nlohmann::json pending = Pending(world);
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0]["fire_time"], Seconds(kMorning + hours(8)));
    EXPECT_EQ(pending[1]["fire_time"], Seconds(kMorning + hours(9)));
}

TEST(MobileNotification, TheBootSceneArmsItOncePerStartOfTheGame) {
    for (const bool switchedOff : {false, true}) {
        TestWorld world;
        Clock::time_point now = kMorning;
        // What an earlier run left pending.
        {
            // Scheduled as if started at 07:00, so it is due at 15:00 and still pending when the
            // game starts at 09:00. The boot must remove it whether the switch is on or off.
            sdk::LocalNotifications earlier(ContextAt(world, &now));
            MobileNotification::Schedule(earlier, kMorning - hours(2), true);
        }
        // A stored 1 means switched off; with nothing stored, notifications are on.
        if (switchedOff) world.prefs().SetInt(SoundManager::NotifiKey, 1);
        ServiceHub::Options options;
        options.headless = true;
        options.clock = [&now] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
        };
        ServiceHub hub(world, sdk::SdkSettings::Defaults(), options);
        RegisterGameScenes(world);
        world.scenes().LoadSceneNow(kBootScene);
        // Replaced after the load has created the manager and before the first step, because the
        // reminder expected below is timed from this clock.
        GameManager::instance()->now = [&now] { return now; };
        world.Step();
        // The boot scene loaded again later in the run brings no second reminder.
        now += hours(1);
        world.scenes().LoadSceneNow(kBootScene);
        world.Step(2);

        const nlohmann::json pending = Pending(world);
        SCOPED_TRACE(switchedOff ? "notifications off" : "notifications on");
        if (switchedOff) {
            EXPECT_TRUE(pending.empty()) << pending.dump();
        } else {
            ASSERT_EQ(pending.size(), 1u) << pending.dump();
            // 17:00 shows that the first boot armed it: 15:00 would be the earlier run's reminder,
            // and 18:00 one armed by the second load.
            EXPECT_EQ(pending[0]["fire_time"], Seconds(kMorning + hours(8)));
        }
    }
}
