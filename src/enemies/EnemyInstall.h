#pragma once
// Hands the level its wave manager and the restoring of saved enemies, and the battle
// screen its spawn arrows; called once at start-up (and by tests that load levels).
void installEnemies();
