#pragma once
// Local analytics: every call becomes one JSON line in "analytics.jsonl" in the data directory, in call
// order, with names and typed values exactly as given (see JsonLinesLog for numbering and rotation):
//   {"seq":1,"type":"dependency_check","result":"Available"}
//   {"seq":2,"type":"event","name":"level_start","params":[{"name":"level","type":"string","value":"005"}]}
//   {"seq":3,"type":"user_property","name":"level","value":"5"}
// Parameter types are "string", "int" and "double". Safe to call from any thread.
#include "sdk/Analytics.h"
#include "sdk/JsonLinesLog.h"
#include "sdk/SdkContext.h"

namespace sdk {

class LocalAnalytics final : public Analytics {
  public:
    LocalAnalytics(Context context, const SdkSettings& settings);

    void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override;
    void LogEvent(std::string_view name) override;
    void LogEvent(std::string_view name, const std::optional<std::string>& parameterName,
                  const std::optional<std::string>& parameterValue) override;
    void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) override;
    void LogAppOpen() override;
    void SetUserProperty(std::string_view name, std::string_view value) override;

    /// Every line written so far in this run (read back from the file).
    std::vector<std::string> Lines() const { return log.Lines(); }
    void SetListener(JsonLinesLog::Listener listener) { log.SetListener(std::move(listener)); }

  private:
    Context context;
    DependencyStatus dependency;
    JsonLinesLog log;
};

} // namespace sdk
