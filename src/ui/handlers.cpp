/*
 * Registers the veldran panel file first, then the shell's handlers.
 */
#include "ui/handlers.h"

#include "ui/shell.h"
#include "ui/veldran.h"

void RegisterAllHandlers() {
  RegisterVeldranPanelFile();
  RegisterShellHandlers();
}
