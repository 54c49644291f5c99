#pragma once
// Asks the store's in-app review service for its dialog, so the player can rate the game without
// leaving it. A device without the service shows nothing and reports nothing.
#include "engine/scene/Component.h"
#include "sdk/Review.h"

#include <optional>
#include <string>

namespace KIVO {

class ReviewClient : public engine::ComponentOf<ReviewClient> {
  public:
    /// The app's store identifier (nothing in the game reads it).
    std::string STORE_APP_ID;
    /// The review service of the latest request.
    sdk::Review* reviewManager = nullptr;
    /// The ticket of a request, held from its arrival until the launched dialog ends.
    std::optional<sdk::ReviewTicket> playReviewInfo;

    /// Both start the review routine; a call while one runs starts a second, independent one.
    void StartRequestReview();
    void RateGame();

  private:
    engine::Routine RequestReview();
};

} // namespace KIVO
