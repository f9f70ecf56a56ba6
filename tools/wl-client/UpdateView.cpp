/*
 * Shows the update panel of the running scene as terminal text and lets the terminal answer its
 * tip. Show looks the panel up afresh in each call, so it copes with the panel coming and going.
 * An open tip takes precedence over the progress bar and is prompted for once per opening; the bar
 * is redrawn only when its status or percentage has changed. A confirmed tip goes through Tap,
 * which queues a click for the event system instead of calling the panel directly.
 */
#include "UpdateView.h"

#include <cstdio>
#include <iostream>

#include <unistd.h>

#include "CheckUpdate.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/ScreenPoint.h"

namespace {
// A finger on the object: a press and a release at its screen point, which the event
// system hands out in the next frame's Input stage.
void Tap(const platform::scene::GameObject& go) {
    auto* events = platform::ui::EventSystem::current();
    const auto point = platform::ui::ScreenPointOf(go);
    if (events == nullptr || !point) {
        std::printf("  (no event system takes the press)\n");
        return;
    }
    events->input().Click(*point);
}
}  // namespace

void UpdateView::Show() {
    platform::scene::GameObject* panel =
        platform::scene::GameObject::Find("Canvas/panelRoot/CheckUpdate");
    CheckUpdate* flow = panel != nullptr ? panel->GetComponent<CheckUpdate>() : nullptr;
    // Without the panel there is nothing to show; a bar still open gets its line ended once, so
    // that later output starts on a line of its own.
    if (flow == nullptr) {
        if (barOpen_) {
            std::printf("\n");
            barOpen_ = false;
        }
        return;
    }
    const bool tipOpen = flow->tipsGo && flow->tipsGo->activeSelf();
    if (tipOpen && !tipShown_) {
        tipShown_ = true;
        const std::string text = flow->tipsMsg ? flow->tipsMsg->text() : std::string();
        std::printf("%s\n  %s\n  [OK] ", barOpen_ ? "\n" : "", text.c_str());
        barOpen_ = false;
        bool press = autoConfirm_;
        if (press) {
            std::printf("(--yes)\n");
        } else if (isatty(STDIN_FILENO) != 0) {
            // The prompt ends without a newline, so it has to be flushed to be seen. Reading the
            // answer holds up the frame loop; any line confirms, an empty one too, while end of
            // input does not.
            std::fflush(stdout);
            std::string answer;
            press = static_cast<bool>(std::getline(std::cin, answer));
        } else {
            std::printf("(waiting; run with --yes to confirm)\n");
        }
        std::fflush(stdout);
        if (press && flow->tipsBtn) {
            Tap(*flow->tipsBtn->gameObject());
        }
        return;
    }
    // Forgetting the closed tip lets the next one prompt again.
    if (!tipOpen) {
        tipShown_ = false;
    }
    const std::string status = flow->msg ? flow->msg->text() : std::string();
    const float value = flow->slider ? flow->slider->value() : 0.0f;
    // Adding a half rounds to the nearest whole percent: 0.456 gives 46, which fills 46 * 30 / 100
    // = 13 of the 30 places.
    const int percent = static_cast<int>(value * 100.0f + 0.5f);
    if (status == shownStatus_ && percent == shownPercent_) {
        return;
    }
    shownStatus_ = status;
    shownPercent_ = percent;
    constexpr int kWidth = 30;
    const int filled = percent * kWidth / 100;
    // The carriage return draws over the previous bar, and the escape sequence clears the rest of
    // the line, so a shorter status leaves no tail of a longer one.
    std::printf("\r[%s%s] %3d%% %s\x1b[K", std::string(filled, '#').c_str(),
                std::string(kWidth - filled, '-').c_str(), percent, status.c_str());
    std::fflush(stdout);
    barOpen_ = true;
}
