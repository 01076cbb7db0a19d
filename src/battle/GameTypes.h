#pragma once
// The plain integer enumerations of the battle rules, shared by every battle subsystem.

enum game_speed_t : int {
    SpeedSlow = 0,
    SpeedNormal = 1,
    SpeedFast = 2,
};

enum difficulty_t : int {
    DifficultyEasy = 0,
    DifficultyNormal = 1,
    DifficultyHard = 2,
};

enum game_mode_t : int {
    ModeCampaign = 0,
    ModeSurvival = 1,
};

// How a target search picks among the enemies in range.
enum search_filter_t : int {
    SearchFirst = 0,
    SearchLast = 1,
    SearchRandom = 2,
    SearchNearest = 3,
    SearchFarthest = 4,
};

// What the screens that start battles are asked to do.
enum GameStartMark : int {
    GameStartNone = 0,    // nothing pending; set once a battle has started
    GameStartNew = 1,     // a new game was chosen in the main menu
    GameStartResume = 2,  // a saved battle is to be resumed
    GameStartRestart = 3, // the current level is being restarted
};
