/*
 * Sets up the start-up directory, installs the surface wired to the event table, then starts the
 * main window on it.
 */
#include "tests/ui/window_world.h"

#include "tests/support/start_up_directory.h"
#include "ui/event_table.h"
#include "ui/main_window_handlers.h"

WindowWorld::WindowWorld() : surface(DispatchEvent) {
  PrepareStartUpDirectory(dir);
  InstallSurface(&surface);
  surface.Run(InitialiseMainWindow);
}

Text WindowWorld::LastStatus() {
  std::vector<Text> log = surface.StatusLog();
  // Before any status is set, this gives an empty Text.
  return log.empty() ? Text() : log.back();
}
