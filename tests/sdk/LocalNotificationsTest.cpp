/*
 * Runs the notification store against a clock the test moves by hand, and against files written
 * before the store is built. A channel has to be registered before a reminder can be scheduled on
 * it; the reminder then moves from Scheduled to Delivered by the clock alone. Changes are saved to
 * notifications.json, so a second store built on the same Harness plays the part of the next run.
 * The later tests give the constructor damaged or unreadable files and check what is kept, what is
 * logged and whether saving goes on.
 */
#include "sdk/LocalNotifications.h"
#include "sdk/SdkTestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

namespace {

using sdk::NotificationStatus;

const sdk::NotificationChannel kChannel{"channel_id", "Notifications Channel", "Reminder notifications",
                                        sdk::NotificationImportance::Default};

// fireTime is in seconds since 1970, while the test clock counts milliseconds, so callers divide
// the clock by 1000 first.
sdk::Notification Reminder(std::int64_t fireTime) {
    return {"Hey! Come back!", "The princess is waiting for your rescue.", "icon_small", "icon_large",
            fireTime};
}

TEST(LocalNotifications, StatusFollowsTheClockAndCancelling) {
    sdktest::Harness h;
    sdk::LocalNotifications notes(h.Context());
    notes.RegisterChannel(kChannel);
    // The checks below, exact to the millisecond, hold because the clock starts on a whole second;
    // a remainder lost in this division would bring the delivery forward by that much.
    const std::int64_t now = h.clock.now / 1000;
    int soon = notes.Schedule(Reminder(now + 60), "channel_id");
    int later = notes.Schedule(Reminder(now + 8 * 3600), "channel_id");
    ASSERT_GT(soon, 0);
    ASSERT_GT(later, soon);
    EXPECT_EQ(notes.Status(soon), NotificationStatus::Scheduled);
    // Ids grow, so the one after the latest has not been given out yet.
    EXPECT_EQ(notes.Status(later + 1), NotificationStatus::Unknown);

    h.clock.now += 59'999;
    EXPECT_EQ(notes.Status(soon), NotificationStatus::Scheduled);
    // One more millisecond makes 60 000, exactly the fire time: a reminder counts as delivered at
    // that second, not after it.
    h.clock.now += 1;
    EXPECT_EQ(notes.Status(soon), NotificationStatus::Delivered);
    EXPECT_EQ(notes.Status(later), NotificationStatus::Scheduled);

    // This removes what has been delivered and leaves what is still pending; CancelAll below takes
    // the pending ones too.
    notes.CancelAllDisplayed();
    EXPECT_EQ(notes.Status(soon), NotificationStatus::Unknown);
    EXPECT_EQ(notes.Status(later), NotificationStatus::Scheduled);
    notes.CancelAll();
    EXPECT_EQ(notes.Status(later), NotificationStatus::Unknown);
    EXPECT_TRUE(notes.Entries().empty());
}

TEST(LocalNotifications, SchedulingOnAnUnknownChannelIsRefused) {
    sdktest::Harness h;
    sdk::LocalNotifications notes(h.Context());
    // Ids are above 0, which leaves 0 free to tell the caller that nothing was scheduled.
    EXPECT_EQ(notes.Schedule(Reminder(h.clock.now / 1000 + 60), "channel_id"), 0);
    EXPECT_TRUE(notes.Entries().empty());
    EXPECT_TRUE(h.log.Has(sdk::LogLevel::Error, {"channel_id", "not registered"}));
}

TEST(LocalNotifications, PendingNotificationsSurviveARestart) {
    sdktest::Harness h;
    const std::int64_t fire = h.clock.now / 1000 + 8 * 3600;
    // Declared outside the block because the id has to outlive the store that gave it.
    int first = 0;
    {
        sdk::LocalNotifications notes(h.Context());
        notes.RegisterChannel(kChannel);
        notes.RegisterChannel(kChannel); // again: still one channel
        first = notes.Schedule(Reminder(fire), "channel_id");
    }
    // A person reading the file sees what is pending and when.
    auto file = nlohmann::json::parse(h.dir.Read("notifications.json"));
    EXPECT_EQ(file["notifications"][0]["title"], "Hey! Come back!");
    // The clock starts at 22:13:20 UTC on 14 November 2023, and eight hours later is 06:13:20 on
    // the next day.
    EXPECT_EQ(file["notifications"][0]["fire_time_utc"], "2023-11-15T06:13:20Z");

    // This store is given no channel and no reminder; whatever it knows below was read back from
    // the file.
    sdk::LocalNotifications again(h.Context());
    ASSERT_EQ(again.Channels().size(), 1u);
    EXPECT_EQ(again.Channels()[0].name, "Notifications Channel");
    EXPECT_EQ(again.Channels()[0].description, "Reminder notifications");
    EXPECT_EQ(again.Channels()[0].importance, sdk::NotificationImportance::Default);
    ASSERT_EQ(again.Entries().size(), 1u);
    const auto& entry = again.Entries()[0];
    EXPECT_EQ(entry.id, first);
    EXPECT_EQ(entry.channelId, "channel_id");
    EXPECT_EQ(entry.notification.text, "The princess is waiting for your rescue.");
    EXPECT_EQ(entry.notification.smallIcon, "icon_small");
    EXPECT_EQ(entry.notification.largeIcon, "icon_large");
    EXPECT_EQ(entry.notification.fireTime, fire);
    EXPECT_EQ(again.Status(first), NotificationStatus::Scheduled);
    // The registered channel is restored as well, or this call would return 0.
    EXPECT_GT(again.Schedule(Reminder(fire), "channel_id"), first) << "ids are never reused";
}

TEST(LocalNotifications, MalformedFileIsReportedAndStartsEmpty) {
    // Each text breaks a different rule: broken syntax, missing fields, an unknown importance, an
    // id that leaves no room for the next one, and times or a next id outside the integer range.
    for (const char* text :
         {"{not json", R"({"notifications": [{"id": 1}]})",
          R"({"channels": [{"id": "c", "importance": "loud"}]})",
          // Beyond the ranges of ids and times: these used to overflow or convert out of range.
          R"({"notifications": [{"id": 2147483647, "channel": "c", "fire_time": 0}]})",
          R"({"notifications": [{"id": 1, "channel": "c", "fire_time": 1e300}]})",
          R"({"notifications": [{"id": 1, "channel": "c", "fire_time": 18446744073709551615}]})",
          R"({"next_id": 18446744073709551615})", R"({"next_id": 1e400})"}) {
        SCOPED_TRACE(text);
        sdktest::Harness h;
        h.dir.Write("notifications.json", text);
        sdk::LocalNotifications notes(h.Context());
        // A file is taken whole or not at all: one bad entry leaves both lists empty.
        EXPECT_TRUE(notes.Entries().empty());
        EXPECT_TRUE(notes.Channels().empty());
        EXPECT_TRUE(h.log.Has(sdk::LogLevel::Error, {"notifications.json", "malformed"}));
        // The damaged file is kept beside, whole, and the next change writes a fresh one.
        EXPECT_EQ(h.dir.Read("notifications.json.damaged"), text);
        EXPECT_TRUE(h.log.Has(sdk::LogLevel::Error, {"notifications.json.damaged"})) << h.log.All();
        // A change after the failed load saves again, and the next store must be able to read the
        // result, with this one channel in it.
        notes.RegisterChannel(kChannel);
        sdk::LocalNotifications again(h.Context());
        ASSERT_EQ(again.Channels().size(), 1u);
        EXPECT_EQ(h.dir.Read("notifications.json.damaged"), text) << "the kept copy is not touched again";
    }
}

// A file that cannot be read (a FIFO or a folder in its place: the tests run as root, where a permission
// never refuses a read) may hold good reminders: it stays as it is and no change of the run replaces it.
TEST(LocalNotifications, UnreadableFileIsNeverWrittenOver) {
    for (const bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "a FIFO" : "a folder");
        sdktest::Harness h;
        // The special file has to be in place before the store is built, since the constructor is
        // what reads it.
        const auto path = h.dir.path / "notifications.json";
        if (fifo)
            ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
        else
            std::filesystem::create_directory(path);
        sdk::LocalNotifications notes(h.Context());
        EXPECT_TRUE(
            h.log.Has(sdk::LogLevel::Error, {"notifications.json", "not a regular file", "not saved"}))
            << h.log.All();
        // Both this call and Schedule would normally save, so they are the ones that could replace
        // the path.
        notes.RegisterChannel(kChannel);
        const int id = notes.Schedule(Reminder(h.clock.now / 1000 + 60), "channel_id");
        EXPECT_GT(id, 0) << "the run still schedules, in memory";
        EXPECT_EQ(notes.Status(id), NotificationStatus::Scheduled);
        // Looking at the type does not open the path; opening a FIFO to read it would wait for a
        // writer.
        const auto kind = std::filesystem::symlink_status(path).type();
        EXPECT_EQ(kind, fifo ? std::filesystem::file_type::fifo : std::filesystem::file_type::directory);
        // Unlike a malformed file, one that could not be read is not copied or moved aside.
        EXPECT_FALSE(std::filesystem::exists(h.dir.path / "notifications.json.damaged"));
    }
}

TEST(LocalNotifications, IdsStartAgainAtTheLowestFreeOneAfterTheLast) {
    sdktest::Harness h;
    // The fire time is the start of the year 2100, far beyond the test clock, so the reminder with
    // id 1 is still pending and its id is taken.
    h.dir.Write("notifications.json", R"({"next_id": 1000000000, "channels": [{"id": "c"}],
        "notifications": [{"id": 1, "channel": "c", "fire_time": 4102444800}]})");
    sdk::LocalNotifications notes(h.Context());
    // The stored next id is the last one allowed. It is given out, and the search then starts
    // again from 1: 1 is in use, so the following reminder gets 2.
    EXPECT_EQ(notes.Schedule({"a", "", "", "", 4102444800}, "c"), sdk::LocalNotifications::kMaxId);
    EXPECT_EQ(notes.Schedule({"b", "", "", "", 4102444800}, "c"), 2); // 1 is still pending
}

} // namespace
