// The page as an installed app: the canvas's shape (a whole phone screen, or a
// portrait column between sky-coloured bars on a desktop), the safe-area
// insets handed to the game, full screen and a portrait lock at the first
// tap, a screen wake lock while the game is on screen, the vibrations, and the
// offline copy with its "A new version is ready" prompt. What it did is kept
// in clanwood.app for the page's tests.
(function () {
  const root = document.documentElement;
  const coarse = window.matchMedia("(pointer: coarse)");
  const app = {
    fullscreenAsked: false,
    orientation: "unlocked", // "portrait" once locked, "refused" where the browser will not
    wakeLock: "none",        // "held", "released", "refused" or "unavailable"
    vibrations: [],          // the kinds asked for, in order
    update: "none",          // "ready" once a new build waits, "reloading" after the button
    worker: "none",          // the service worker's state: "controlled" once it serves this page
    insetsOverride: null,    // tests: [left, top, right, bottom] CSS pixels in place of the device's
    turnableOverride: null,  // tests: true or false in place of the pointer query
  };
  window.clanwood.app = app;

  // env(safe-area-inset-*) can only be read through a style: a hidden probe carries it.
  const probe = document.createElement("div");
  probe.style.cssText = "position:fixed;left:0;top:0;visibility:hidden;pointer-events:none;" +
    "padding:env(safe-area-inset-top) env(safe-area-inset-right) env(safe-area-inset-bottom) env(safe-area-inset-left)";
  document.body.appendChild(probe);
  function insets() {
    if (app.insetsOverride) return app.insetsOverride;
    const s = getComputedStyle(probe);
    return [s.paddingLeft, s.paddingTop, s.paddingRight, s.paddingBottom].map((v) => parseFloat(v) || 0);
  }
  const turnable = () => app.turnableOverride === null ? coarse.matches : app.turnableOverride;
  // A screen that turns shows the game edge to edge; any other shows a portrait column.
  function reshape() { root.classList.toggle("turnable", turnable()); }
  reshape();
  coarse.addEventListener("change", reshape);
  app.reshape = reshape;

  const patterns = { hit: 25, purchase: 40, milestone: [70, 50, 110] };
  Module.clanwoodApp = {
    screen: () => { reshape(); return { insets: insets(), turnable: turnable() }; },
    canVibrate: () => typeof navigator.vibrate === "function",
    vibrate: (kind) => {
      app.vibrations.push(kind);
      try { navigator.vibrate(patterns[kind] || 30); } catch (e) { /* a frame without a user gesture yet */ }
    },
  };

  // Full screen and portrait at the first tap: browsers allow both only from a gesture.
  function firstTap(event) {
    if (event.pointerType !== "touch" || app.fullscreenAsked) return;
    app.fullscreenAsked = true;
    document.removeEventListener("pointerdown", firstTap, true);
    const lock = () => {
      if (!screen.orientation || !screen.orientation.lock) return Promise.reject(new Error("no lock"));
      return screen.orientation.lock("portrait");
    };
    const full = root.requestFullscreen ? root.requestFullscreen({ navigationUI: "hide" }) : Promise.reject();
    full.catch(() => {}).then(lock).then(() => { app.orientation = "portrait"; },
                                           () => { app.orientation = "refused"; });
  }
  document.addEventListener("pointerdown", firstTap, true);

  // The screen stays on while the game is on screen; hidden, the lock goes back.
  let sentinel = null;
  async function holdWakeLock() {
    if (!("wakeLock" in navigator)) { app.wakeLock = "unavailable"; return; }
    if (sentinel || document.visibilityState !== "visible") return;
    try {
      sentinel = await navigator.wakeLock.request("screen");
      app.wakeLock = "held";
      sentinel.addEventListener("release", () => { sentinel = null; app.wakeLock = "released"; });
    } catch (e) {
      app.wakeLock = "refused";
    }
  }
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "visible") holdWakeLock();
    else if (sentinel) sentinel.release();
  });
  document.addEventListener("pointerdown", holdWakeLock, true);
  holdWakeLock();

  // The offline copy. A new build installs beside the running one and waits;
  // the player reloads into it from the prompt, so a page never runs files of two builds.
  const prompt = document.getElementById("update");
  function offer(worker) {
    app.update = "ready";
    prompt.classList.add("shown");
    document.getElementById("reload").onclick = () => {
      app.update = "reloading";
      const go = () => worker.postMessage("take over");
      // The progress reaches the browser's storage first.
      if (window.clanwood.status === "running") Module.clanwoodStorage.sync().then(go);
      else go();
    };
  }
  if ("serviceWorker" in navigator) {
    let reloading = false;
    navigator.serviceWorker.addEventListener("controllerchange", () => {
      if (app.update !== "reloading" || reloading) return;
      reloading = true;
      location.reload();
    });
    navigator.serviceWorker.register("sw.js").then((registration) => {
      const watch = (worker) => worker.addEventListener("statechange", () => {
        if (worker.state === "installed" && navigator.serviceWorker.controller) offer(worker);
      });
      if (registration.waiting && navigator.serviceWorker.controller) offer(registration.waiting);
      if (registration.installing) watch(registration.installing);
      registration.addEventListener("updatefound", () => watch(registration.installing));
      navigator.serviceWorker.ready.then(() => { app.worker = "ready"; });
      if (navigator.serviceWorker.controller) app.worker = "controlled";
      // Every visit asks the server for a newer build (offline, the ask fails and the copy plays on).
      if (navigator.serviceWorker.controller) registration.update().catch(() => {});
    }, (e) => { app.worker = "failed: " + e; });
  } else {
    app.worker = "unavailable";
  }
})();
