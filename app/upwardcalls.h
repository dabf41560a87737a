#pragma once

// Fills the calls that lower folders make into higher ones (see core/upwardcall.h). Installed with
// the command layer, and again by a reset of the program state, which undoes what a test put in
// their place.
void InstallUpwardCalls();
