#pragma once
// Hands the enemy classes and the wave manager to the factory and the level at start-up.
void installEnemies();
