#pragma once
// The store's in-app review as the game uses it: ask for a review ticket, then launch the review dialog
// with it. The game learns nothing of the player's rating.
#include <cstdint>
#include <functional>
#include <string>

namespace sdk {

struct ReviewTicket {
    std::uint64_t id = 0;
};

struct ReviewTicketResult {
    bool ok = false;
    ReviewTicket ticket;
    std::string error; ///< why no ticket was given; empty when ok
};

class Review {
  public:
    virtual ~Review() = default;
    /// `done` runs on the main thread.
    virtual void RequestReviewTicket(std::function<void(const ReviewTicketResult&)> done) = 0;
    /// `done` runs on the main thread once the dialog flow ended, whatever happened in it.
    virtual void LaunchReviewDialog(const ReviewTicket& ticket, std::function<void()> done) = 0;
};

} // namespace sdk
