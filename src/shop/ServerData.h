#pragma once
// The small game-data file the host downloads at start: the time between fortune-wheel
// spins and the spin on which only the hero can be won.
#include <string>

struct ServerData {
    int twistTime = 600; // seconds between spins
    int twistHero = 120; // the spin on which only the hero is winnable
};

// Asks the host to download the file to serverDataPath().
void updateServerData();
// The writable directory with its last folder name ("files/") dropped, + "gameData.dat".
std::string serverDataPath();
// The file's values, or the defaults for a missing file or element.
ServerData getServerData();
// The address the host downloads from.
std::string gameDataAddress();
