// notifications.json: any file is loaded or refused; what loads is written back and reads the same.
#include "FuzzSupport.h"
#include "sdk/LocalNotifications.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto dir = fuzz::Scratch() / "notes";
    std::error_code ec;
    // The scratch folder lasts for the whole process, so the file left by the previous input must
    // go before this one is written.
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of the statement, so the bytes are on file before the
    // store opens it.
    std::ofstream(dir / "notifications.json", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // A constant clock makes the same input give the same run.
    const sdk::Context context{{}, {}, dir, [] { return std::int64_t{1'700'000'000'000}; }};
    sdk::LocalNotifications first(context);
    first.RegisterChannel({"fuzz", "Fuzz", "", sdk::NotificationImportance::Default}); // writes the file
    const int id = first.Schedule({"t", "x", "", "", 1'700'000'100}, "fuzz");
    FUZZ_CHECK(id >= 1 && id <= sdk::LocalNotifications::kMaxId);
    // Opened while the first store is still alive, so the file must already hold the channel and
    // the entry without waiting for a destructor.
    sdk::LocalNotifications second(context);
    FUZZ_CHECK(second.Entries().size() == first.Entries().size());
    // Entries are compared by position, so their order must survive the reload too.
    for (std::size_t i = 0; i < first.Entries().size(); ++i) {
        const auto& a = first.Entries()[i];
        const auto& b = second.Entries()[i];
        FUZZ_CHECK(a.id == b.id && a.channelId == b.channelId); // the parser admits only valid UTF-8
        FUZZ_CHECK(a.notification.fireTime == b.notification.fireTime);
    }
    FUZZ_CHECK(second.Channels().size() == first.Channels().size());
    return 0;
}
