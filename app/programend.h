#pragma once

namespace zunpo {

// Once the program is ending no window is shown again, however the handlers
// still on the stack unwind.
bool programEnding();
void setProgramEnding(bool ending);

// Ends the whole program at once: every window closes, every timer stops.
void endProgram();

} // namespace zunpo
