#pragma once
// The files and folders a run writes, checked before it starts, so that a bad
// path stops the run at once (exit 2, one line) and not after a whole game.
#include <string>

#include "app/options.h"

namespace app {

// A file the run will write: it may exist (not as a folder) or be made in a
// folder that exists; nothing is created or changed by the check.
bool checkOutputFile(const std::string& flag, const std::string& path, std::string& error);
// A folder the run will write into: an existing folder, or a new one made
// here when its parent exists (only the last folder of a path is created).
bool checkOutputFolder(const std::string& flag, const std::string& path, std::string& error);
// Every output flag that is set: --log, --write-journal, --record,
// --screenshot (files) and --report (a folder).
bool checkOutputPaths(const Options& options, std::string& error);

} // namespace app
