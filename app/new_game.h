#pragma once
// --new-game: the saved game (the store and its journal files) moves aside to
// "store.db.<date-time>.old" beside it, so the next open starts a new game
// and nothing is lost. On a terminal the player confirms first.
#include <cstdio>
#include <string>

namespace app {

// Renames the store file and its -wal/-shm companions to `<path>.<stamp>.old`.
// True when there was nothing to move or all of it moved; `movedTo` names the
// new store file (empty when there was none). False with `error` otherwise.
bool moveSavedGameAside(const std::string& storePath, const std::string& stamp, std::string& movedTo,
                        std::string& error);

// Asks on `in`/`out` whether to start a new game; only "y" or "yes" agree.
bool confirmNewGame(const std::string& storePath, std::FILE* in, std::FILE* out);

// Runs the whole flag: asks when standard input is a terminal, then moves the
// store aside. False when the player declined or the move failed (a line says which).
bool startNewGame(const std::string& storePath);

} // namespace app
