#pragma once
// Local notifications kept in "notifications.json" in the data directory, rewritten after every change,
// so a later start and a person can see what is pending. A notification counts as delivered once the
// injected clock passes its fire time. Main thread only.
#include "sdk/Notifications.h"
#include "sdk/SdkContext.h"

#include <filesystem>
#include <vector>

namespace sdk {

class LocalNotifications final : public Notifications {
  public:
    struct Entry {
        int id = 0;
        std::string channelId;
        Notification notification;
    };

    /// Ids run from 1 to kMaxId, then start again at the lowest free one.
    static constexpr int kMaxId = 1'000'000'000;
    /// Fire times a file may hold, in seconds since 1970: the years 0 to 9999, which every clock and
    /// calendar conversion handles.
    static constexpr std::int64_t kEarliestFireTime = -62'167'219'200;
    static constexpr std::int64_t kLatestFireTime = 253'402'300'799;

    /// Reads what an earlier run left. A malformed file (or one holding values beyond the ranges above) is
    /// reported with the place and the fault, moved aside as "notifications.json.damaged", and the state
    /// starts empty. A file that cannot be read at all (a permission, an I/O error, a folder in its place)
    /// is left as it is: the state starts empty and no change of this run is written.
    explicit LocalNotifications(Context context);

    void RegisterChannel(const NotificationChannel& channel) override;
    int Schedule(const Notification& notification, const std::string& channelId) override;
    NotificationStatus Status(int id) const override;
    void CancelAllDisplayed() override;
    void CancelAll() override;

    const std::vector<NotificationChannel>& Channels() const { return channels; }
    /// Every notification not removed yet, scheduled or delivered, in scheduling order.
    const std::vector<Entry>& Entries() const { return entries; }
    const std::filesystem::path& File() const { return file; }

  private:
    std::int64_t NowSeconds() const;
    void Load();
    void Save();
    void SetAside(const std::string& fault);
    int TakeNextId();

    Context context;
    std::filesystem::path file;
    std::vector<NotificationChannel> channels;
    std::vector<Entry> entries;
    int nextId = 1;
    bool readOnly = false; ///< the file could not be read, so it is never written over in this run
};

} // namespace sdk
