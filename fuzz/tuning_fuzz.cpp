// The game tuning document ("game"): any document reads, and the game runs its clock on it.
#include "FuzzSupport.h"
#include "battle/Game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool once = (fuzz::quietLog(), true);
    (void)once;
    XmlNode doc = xml_parse_buffer(data, size);
    // Read into a local value first, so the sums below test the reader on its own before the game
    // uses the result.
    GameTuning t = readGameTuning(doc);
    volatile double sink = t.restartCost + t.speed[0] + t.speed[1] + t.speed[2] + t.difficulty[0] +
                           t.scoreModifier[2] + t.options.scaleMax + t.options.scrollFactor;
    (void)sink;
    // Game is shared by all inputs in the process, so its tuning is kept here and put back below;
    // otherwise one input's values would affect the next.
    GameTuning saved = Game::getInstance().tuning();
    Game::getInstance().setTuning(t);
    for (int speed = 0; speed < 3; ++speed) {
        Game::getInstance().setGameSpeed(speed);
        sink = sink + Game::gameDt(1.f / 30) + Game::getInstance().difficultyVal();
    }
    // The loop ends at speed 2, so the speed is set to 1 for the next input.
    Game::getInstance().setGameSpeed(1);
    Game::getInstance().setTuning(saved);
    xml_free(doc);
    eng::ReleasePool::instance().drain();
    return 0;
}
