/*
 * Hands out numbered review tickets and lets each one open a single dialog. Both requests are
 * posted to the context's executor, where a ticket's id enters the unused set when given and moves
 * to the launched list when spent. The tasks hold the state weakly, so one that runs after the
 * object is gone does nothing, not even call done.
 */
#include "sdk/LocalReview.h"

namespace sdk {

struct LocalReview::Impl {
    Context context;
    bool available = true;
    std::uint64_t lastTicket = 0;
    std::set<std::uint64_t> unused;
    std::vector<std::uint64_t> launched;
    std::weak_ptr<Impl> self;
};

LocalReview::LocalReview(Context context, const SdkSettings& settings) : impl(std::make_shared<Impl>()) {
    impl->context = std::move(context);
    impl->available = settings.reviewServiceAvailable;
    impl->self = impl;
}

void LocalReview::RequestReviewTicket(std::function<void(const ReviewTicketResult&)> done) {
    impl->context.Post([weak = impl->self, done = std::move(done)] {
        auto s = weak.lock();
        if (!s) return;
        ReviewTicketResult result;
        if (s->available) {
            result.ok = true;
            // Ids start at 1, so a default-constructed ticket, whose id is 0, is never accepted.
            result.ticket.id = ++s->lastTicket;
            s->unused.insert(result.ticket.id);
        } else {
            result.error = "the store service is not available on this device";
            s->context.Log(LogLevel::Warning, "review: no ticket: " + result.error);
        }
        if (done) done(result);
    });
}

void LocalReview::LaunchReviewDialog(const ReviewTicket& ticket, std::function<void()> done) {
    impl->context.Post([weak = impl->self, id = ticket.id, done = std::move(done)] {
        auto s = weak.lock();
        if (!s) return;
        // Erasing both checks and spends the ticket: a second launch with the same id finds
        // nothing and only logs a warning.
        if (s->unused.erase(id)) {
            s->launched.push_back(id);
            s->context.Log(LogLevel::Info,
                           "review: review dialog launched with ticket " + std::to_string(id));
        } else {
            s->context.Log(LogLevel::Warning, "review: ticket " + std::to_string(id) +
                                                  " was never given or already used; no dialog");
        }
        if (done) done();
    });
}

std::vector<std::uint64_t> LocalReview::LaunchedDialogs() const {
    return impl->launched;
}

} // namespace sdk
