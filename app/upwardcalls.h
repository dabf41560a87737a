#pragma once

// Fills the calls that lower folders make into higher ones (see core/upwardcall.h). Installed once
// with the command layer; a reset of the program state leaves them, as they are wiring, not state.
void InstallUpwardCalls();
