#pragma once
// A panel of the home screen that lights its button's notification dot when something waits for the
// player there (the decor and outfit panels, the daily bonus). The home screen asks each of them in turn.
class HomePanel {
  public:
    virtual ~HomePanel() = default;
    virtual void CheckNotifi() = 0;
};
