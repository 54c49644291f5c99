#pragma once
// Local in-app review: tickets are given unless the settings say the store service is unavailable; a
// launched dialog is logged with its ticket and remembered. A ticket serves one launch. Main thread only.
#include "sdk/Review.h"
#include "sdk/SdkContext.h"
#include "sdk/SdkSettings.h"

#include <memory>
#include <set>
#include <vector>

namespace sdk {

class LocalReview final : public Review {
  public:
    LocalReview(Context context, const SdkSettings& settings);

    void RequestReviewTicket(std::function<void(const ReviewTicketResult&)> done) override;
    void LaunchReviewDialog(const ReviewTicket& ticket, std::function<void()> done) override;

    /// Tickets of the dialogs launched so far, in order.
    std::vector<std::uint64_t> LaunchedDialogs() const;

  private:
    struct Impl;
    std::shared_ptr<Impl> impl;
};

} // namespace sdk
