#pragma once
// What the build and upgrade menus ask of subsystems that come later: the host's alert. Each is empty until
// its owner fills it in at start-up; an empty one does nothing.
#include <functional>
#include <string>

struct PlayerSeams {
    // jshowAlert(button 1 event, button 2 event, title, message, button 1, button 2).
    std::function<void(int event1, int event2, const std::string& title, const std::string& msg,
                       const std::string& button1, const std::string& button2)>
        showAlert;
};

// The process-wide set.
PlayerSeams& playerSeams();
