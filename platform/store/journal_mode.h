#pragma once
// The journal the game's SQLite files (the store, the service event log) keep.
// On a desktop it is a WAL: a commit is in the WAL file when the call returns.
// In a browser the files live in memory and reach the browser's storage as
// whole-file copies taken between frames, never inside a transaction; a WAL
// there would be copied whole on every flush, so the journal stays in memory
// and only the database file changes.
namespace platform {

#if defined(__EMSCRIPTEN__)
inline constexpr const char* kSqliteJournalMode = "memory";
#else
inline constexpr const char* kSqliteJournalMode = "wal";
#endif

} // namespace platform
