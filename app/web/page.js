// The page's side of the game (linked in front of the engine's own script, so FS and IDBFS are in
// reach): the data folder in IndexedDB, the console as window.rideout.console(line), and what the page
// shows while the game loads. See engine/app/web_page.h for the game's side.
'use strict';

(function () {
  const statusCover = document.getElementById('status');
  const answers = new Map();
  let nextId = 1;
  let markReady;
  const ready = new Promise((resolve) => { markReady = resolve; });

  // The store's file is in /data, which lives in IndexedDB. Each committed change copies the folder
  // out; a change counts as saved once a copy that began after it has completed.
  const store = {
    written: 0,
    saved: 0,
    copying: false,
    waiters: [],
    copyOut() {
      this.written++;
      if (!this.copying) this.copy();
    },
    copy() {
      this.copying = true;
      const upTo = this.written;
      FS.syncfs(false, (error) => {
        this.copying = false;
        if (error) {
          console.error('rideout: could not save to IndexedDB (' + error + '); the next change tries again');
        } else {
          this.saved = upTo;
        }
        this.waiters = this.waiters.filter((w) => (this.saved >= w.upTo ? (w.resolve(), false) : true));
        if (!error && this.written > this.saved) this.copy();
      });
    },
    synced() {
      const upTo = this.written;
      if (this.saved >= upTo) return Promise.resolve();
      return new Promise((resolve) => this.waiters.push({ upTo, resolve }));
    },
  };

  Module.arguments = ['--data-dir', '/data'];
  Module.canvas = document.getElementById('canvas');
  Module.print = (text) => console.log(text);
  Module.printErr = (text) => console.error(text);
  Module.preRun = Module.preRun || [];
  Module.preRun.push(() => {
    FS.mkdir('/data');
    FS.mount(IDBFS, {}, '/data');
    addRunDependency('rideout-data');
    FS.syncfs(true, (error) => {
      if (error) console.error('rideout: could not read the saved game from IndexedDB (' + error + ')');
      removeRunDependency('rideout-data');
    });
  });
  Module.onAbort = (what) => {
    statusCover.textContent = 'Rideout stopped: ' + what;
    statusCover.style.display = 'flex';
  };

  Module.rideoutStore = store;
  // The sound stops while the page is hidden (OpenAL plays through one WebAudio context).
  Module.rideoutSound = (on) => {
    const context = typeof AL !== 'undefined' && AL.currentCtx ? AL.currentCtx.audioCtx : null;
    if (context) on ? context.resume() : context.suspend();
  };
  Module.rideoutAnswer = (id, text) => {
    const resolve = answers.get(id);
    answers.delete(id);
    if (resolve) resolve(text);
  };
  // The first frame is drawn: the game is ready for the player and for the console.
  Module.rideoutReady = () => {
    statusCover.style.display = 'none';
    window.rideout.readyMs = performance.now();
    markReady();
  };

  window.rideout = {
    ready,
    readyMs: null,
    // The console's answer to one line, as the desktop console gives it.
    console(line) {
      return ready.then(() => new Promise((resolve) => {
        const id = nextId++;
        answers.set(id, resolve);
        Module.ccall('rideout_console', null, ['string', 'number'], [String(line), id]);
      }));
    },
    // Settles once every change stored so far is in IndexedDB.
    synced() { return store.synced(); },
  };

  // On a phone, the first tap makes the page full screen and holds it sideways where the browser can.
  document.addEventListener('touchend', function once() {
    document.removeEventListener('touchend', once);
    const root = document.documentElement;
    if (!root.requestFullscreen || !window.matchMedia('(pointer: coarse)').matches) return;
    root.requestFullscreen({ navigationUI: 'hide' })
      .then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock('landscape'))
      .catch(() => {});
  });
})();
