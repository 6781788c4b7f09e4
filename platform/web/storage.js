// The game's data directory on the browser's storage. The folder named by
// the page's --data-dir argument is mounted on emscripten's IndexedDB-backed
// file system and filled from the browser's storage before main() runs.
// Writes land in memory; Module.clanwoodStorage.flush() copies what changed
// to the browser's storage. The game asks for a flush after a frame that
// wrote and when the page is hidden; a flush asked for while one runs is made
// when it ends, so none is lost and none overlaps. sync() answers once what
// was written before it is in the browser's storage: a page that writes every
// second may never be idle, but each sync still ends.
(function () {
  const storage = {
    directory: null, // the mounted folder, null when the page named none
    busy: false,
    pending: false,
    waiting: [], // sync() calls answered by the next flush to begin
  };

  function report(text) {
    (Module.printErr || console.error)("browser storage: " + text);
  }

  storage.flush = function () {
    if (!storage.directory) {
      storage.waiting.splice(0).forEach(function (done) { done(true); });
      return;
    }
    if (storage.busy) {
      storage.pending = true;
      return;
    }
    storage.busy = true;
    storage.pending = false;
    const answered = storage.waiting.splice(0); // written before this flush began
    FS.syncfs(false, function (failure) {
      storage.busy = false;
      if (failure) report("cannot write " + storage.directory + ": " + failure);
      answered.forEach(function (done) { done(!failure); });
      if (storage.pending) storage.flush();
    });
  };
  // A promise of true once everything written so far is in the browser's
  // storage (false when that flush failed).
  storage.sync = function () {
    return new Promise(function (done) {
      storage.waiting.push(done);
      storage.flush();
    });
  };
  // True when nothing written waits for the browser's storage.
  storage.idle = function () {
    return !storage.busy && !storage.pending;
  };
  Module.clanwoodStorage = storage;

  function dataDirectoryArgument() {
    const args = Module.arguments || [];
    const at = args.indexOf("--data-dir");
    return at >= 0 && at + 1 < args.length ? args[at + 1] : null;
  }

  // One page at a time plays on the browser's storage, as one process at a
  // time does on a desktop data directory: two would each flush their own copy
  // over the other's. Web Locks hold the claim while the page lives (on
  // secure origins, localhost among them); elsewhere a page asks on a
  // broadcast channel whether another one answers for the folder.
  const CLAIM_WAIT_MS = 250;
  function claim(directory, granted, refused) {
    const name = "clanwood " + directory;
    if (navigator.locks && navigator.locks.request) {
      navigator.locks.request(name, {ifAvailable: true}, function (lock) {
        if (!lock) return refused();
        granted();
        return new Promise(function () {}); // held until the page goes
      }).catch(function () { granted(); });
      return;
    }
    if (typeof BroadcastChannel !== "function") return granted();
    const channel = new BroadcastChannel(name);
    let answered = false;
    channel.onmessage = function (event) {
      if (event.data === "here") answered = true;
    };
    channel.postMessage("anyone?");
    setTimeout(function () {
      if (answered) {
        channel.close();
        return refused();
      }
      channel.onmessage = function (event) {
        if (event.data === "anyone?") channel.postMessage("here");
      };
      granted();
    }, CLAIM_WAIT_MS);
  }

  function mount(directory) {
    FS.mkdirTree(directory);
    FS.mount(IDBFS, {}, directory);
    storage.directory = directory;
    FS.syncfs(true, function (failure) {
      // Without the browser's storage the game still runs; progress lasts as long as the page.
      if (failure) {
        report("cannot read " + directory + " (" + failure + "); progress is kept only while the page is open");
        storage.directory = null;
      }
      removeRunDependency("clanwood-storage");
    });
  }

  Module.preRun = [].concat(Module.preRun || []);
  Module.preRun.push(function () {
    const directory = dataDirectoryArgument();
    if (!directory) return;
    addRunDependency("clanwood-storage");
    claim(directory, function () { mount(directory); }, function () {
      // The game does not start here; the other page keeps playing.
      const text = "the game is already open in another tab or window of this browser; close it and reload this page";
      report(text);
      if (Module.onStorageBusy) Module.onStorageBusy(text);
    });
  });
})();
