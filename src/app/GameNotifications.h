#pragma once
// The local reminder scheduled when the game goes to the background.
#include <functional>

// If notifications are enabled and a fortune spin is still waiting (t = time between spins -
// time since the last spin, t >= 0): a reminder in t seconds with the localized text
// "fortune_notification" and id "1". Nothing when a spin is already due.
void setupGameNotifications();

// Where t comes from: the fortune wheel, once it is in the build. Empty: no spin is waiting.
// Answers false when it cannot tell.
using SpinWaitSource = std::function<bool(double* seconds)>;
void setSpinWaitSource(SpinWaitSource source);
