// Start-up of the engine.
#pragma once

// Seeds the random source from the UTC clock, clears Teams, then clears the
// result tables. Run once, before the window exists.
void InitializeEngine();
