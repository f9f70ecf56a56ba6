#pragma once

#include <string>

// The update panel in the terminal: a progress bar with the status line while it
// unpacks, checks and downloads, and its tip as a prompt whose answer taps the tip's
// button through the event system, as a finger would (at once with autoConfirm).
class UpdateView {
  public:
    explicit UpdateView(bool autoConfirm) : autoConfirm_(autoConfirm) {}
    // Once per frame.
    void Show();

  private:
    bool autoConfirm_;
    std::string shownStatus_;
    int shownPercent_ = -1;
    bool tipShown_ = false;
    bool barOpen_ = false;
};
