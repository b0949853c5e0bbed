// Under node (the headless bot of the web build), the folder node runs in is /host, so that a
// recording written by one run can be replayed by the next. The page has no such folder.
if (typeof process === 'object' && typeof process.cwd === 'function' && typeof window === 'undefined') {
  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
    FS.mkdir('/host');
    FS.mount(NODEFS, { root: process.cwd() }, '/host');
  });
}
