#include "game/services/ReviewClient.h"

#include "game/services/ServiceHub.h"

#include <memory>

namespace KIVO {

void ReviewClient::StartRequestReview() {
    StartRoutine(RequestReview());
}

void ReviewClient::RateGame() {
    StartRoutine(RequestReview());
}

engine::Routine ReviewClient::RequestReview() {
    ServiceHub* hub = ServiceHub::Current();
    if (!hub) co_return;
    reviewManager = &hub->Review();
    // The answers are kept apart from the component: they may come after it is gone. The waits look at
    // them through plain pointers; the routine's own frame keeps them alive meanwhile.
    auto ticket = std::make_shared<std::optional<sdk::ReviewTicketResult>>();
    reviewManager->RequestReviewTicket([ticket](const sdk::ReviewTicketResult& result) { *ticket = result; });
    co_await engine::WaitUntil([answer = ticket.get()] { return answer->has_value(); });
    if (!(*ticket)->ok) co_return;

    playReviewInfo = (*ticket)->ticket;
    auto launched = std::make_shared<bool>(false);
    reviewManager->LaunchReviewDialog(*playReviewInfo, [launched] { *launched = true; });
    co_await engine::WaitUntil([ended = launched.get()] { return *ended; });
    playReviewInfo.reset();
}

} // namespace KIVO
