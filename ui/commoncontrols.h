// The common controls (the animation control) come from their own DLL,
// loaded when a panel first needs one of them: loading it at start-up
// runs its start-up code (registering its window classes, opening the
// theme) before the first panel can show, which no panel without an
// animation needs.
#pragma once

// Loads the common-controls DLL and registers its window classes; FALSE
// when the DLL cannot be reached. Cheap after the first call.
bool EnsureCommonControls();
