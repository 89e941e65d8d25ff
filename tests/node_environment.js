// Test programs of the web build run under node: they see the environment's data home (set by CTest to
// a folder inside the build), not the page's made-up home folder, which would be made on the real disk.
Module.preRun = Module.preRun || [];
Module.preRun.push(() => {
  if (typeof ENV === 'undefined') return;  // a program that reads no environment
  for (const name of ['XDG_DATA_HOME', 'HOME', 'TMPDIR']) {
    if (process.env[name]) ENV[name] = process.env[name];
  }
});
