#pragma once

// Every switch of report frees one grid of cells and builds the next of
// about the same size. Freed memory is kept for the next one instead of going
// back to the system at once, which would have it faulted in again page by
// page. Called once at the start of the program.
void KeepFreedMemoryForReuse();
