#pragma once
// The data directory in a browser is a folder of emscripten's IndexedDB-backed
// file system (mounted by the page's storage script before the game starts):
// the store and the service event log write to memory, and a flush copies
// what changed to the browser's storage, where it outlives the page.
namespace platform {

// Once a frame: flushes when the store or the event log was written since the
// last flush, so the writes of one frame make one flush.
void flushBrowserStorageIfWritten();
// Flushes now (the page is being hidden, and may be closed next).
void flushBrowserStorageNow();

} // namespace platform
