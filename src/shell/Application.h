#pragma once

#include <QString>

namespace vm {

/**
 * The desktop program: parses the command line, starts the main window (or renders the
 * screenshots) and runs the event loop. Returns the exit status.
 */
int RunVmprog(int argc, char** argv);

/** Renders the main window and the dialogs into PNG files in dir; returns 0 on success. */
int TakeScreenshots(const QString& dir);

}  // namespace vm
