/*
 * Brings the engine's shared random, team and result state to its start.
 */
#include "engine/Engine.h"

#include "engine/RandomSource.h"
#include "engine/Tables.h"

void InitializeEngine() {
  SeedRandomFromClock();
  ClearTeams();
  ClearResults();
}
