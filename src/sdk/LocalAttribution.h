#pragma once
// Local attribution: each call becomes one JSON line in "attribution.jsonl" in the data directory, and
// read back from it for tests (see JsonLinesLog). Parameters are written as an object in the order given:
//   {"seq":4,"type":"event","name":"af_level_achieved","params":{"af_level":"5","af_score":"120"}}
// The developer key is written masked only. Safe to call from any thread.
#include "sdk/Attribution.h"
#include "sdk/JsonLinesLog.h"
#include "sdk/SdkContext.h"

namespace sdk {

class LocalAttribution final : public Attribution {
  public:
    explicit LocalAttribution(Context context);

    void Start(const std::string& devKey, const std::string& appId) override;
    void LogEvent(std::string_view name, const AttributionParameters& parameters) override;

    std::vector<std::string> Lines() const { return log.Lines(); }
    void SetListener(JsonLinesLog::Listener listener) { log.SetListener(std::move(listener)); }

  private:
    Context context;
    JsonLinesLog log;
};

} // namespace sdk
