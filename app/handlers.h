// Binds every handler named in the panel file to its function, and registers
// the panel file. Call once before the first LoadPanel.
#pragma once

void RegisterAllHandlers();
