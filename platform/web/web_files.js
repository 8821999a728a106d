// The program's folders in the browser (platform/web/web_host.js opens them): the working
// directory and the program's state folder live in the runtime's memory file system under
// /pixmint and are kept in one IndexedDB database, one entry a path, in the layout the page has
// always used. Each tab writes back only what its own program (or its page) changed, each
// change as it is made: a file written, renamed or deleted. What another tab of the page changes
// comes over a BroadcastChannel and into this tab's folders, so that LOAD and the file list show
// it. Two tabs that save the same file: the last save wins, and the tab whose save was replaced
// is told at its next write.

var pixmintFiles = (() => {
  const root = '/pixmint';
  const databaseName = '/pixmint';
  const storeName = 'FILE_DATA';
  const databaseVersion = 21;
  const tab = Math.random().toString(36).slice(2);
  let writes = 0;

  // In the page's local storage once the browser keeps the folders; web/index.html reads it too.
  const keptMark = 'pixmint-folders-kept';
  let database = null;
  let reading = Promise.resolve(null);
  let channel = null;
  // What the page is told: onChange('files') when the folders changed,
  // onChange('replaced', {here, elsewhere}) at a write of this tab, with the paths of the files
  // this tab had saved that another tab saved since: here those that this write replaces again,
  // elsewhere the others; and onChange('failed') when the browser refused a write.
  let onChange = () => {};
  const dirty = new Set();  // paths changed since the last write-back
  const held = new Map();  // path: the mark of the version this tab's folders hold
  const mine = new Map();  // path: the mark of this tab's last write of it
  let writeBackQueued = false;
  let applying = false;  // the folders take another tab's change: not this tab's own

  const inside = path => path === root || path.startsWith(root + '/');
  const markOf = entry => entry.pixmint || String(+entry.timestamp);

  function openDatabase() {
    return new Promise(resolve => {
      let request;
      try {
        request = indexedDB.open(databaseName, databaseVersion);
      } catch (error) {
        return resolve(null);
      }
      request.onupgradeneeded = () => {
        const made = request.result;
        if (!made.objectStoreNames.contains(storeName)) {
          made.createObjectStore(storeName).createIndex('timestamp', 'timestamp', {unique: false});
        }
      };
      request.onsuccess = () => {
        const opened = request.result;
        // A newer page that changes the database's layout takes it over.
        opened.onversionchange = () => opened.close();
        resolve(opened);
      };
      request.onerror = () => resolve(null);
      request.onblocked = () => resolve(null);
    });
  }

  // Every entry of the database, by path.
  function readAll(opened) {
    return new Promise(resolve => {
      const entries = new Map();
      let transaction;
      try {
        transaction = opened.transaction(storeName, 'readonly');
      } catch (error) {
        return resolve(null);
      }
      const cursor = transaction.objectStore(storeName).openCursor();
      cursor.onsuccess = () => {
        const at = cursor.result;
        if (!at) return;
        entries.set(at.key, at.value);
        at.continue();
      };
      transaction.oncomplete = () => resolve(entries);
      transaction.onerror = transaction.onabort = () => resolve(null);
    });
  }

  function withoutWatching(change) {
    const was = applying;
    applying = true;
    try {
      change();
    } finally {
      applying = was;
    }
  }

  // Puts an entry into the folders; a file is replaced whole (a new file renamed over it), so
  // that a file the program has open keeps what it had.
  function place(path, entry) {
    withoutWatching(() => {
      if (FS.isDir(entry.mode)) {
        if (!FS.analyzePath(path).exists) FS.mkdirTree(path, entry.mode & 0o777);
        return;
      }
      const folder = path.slice(0, path.lastIndexOf('/'));
      if (!FS.analyzePath(folder).exists) FS.mkdirTree(folder);
      const temporary = folder + '/.pixmint-arriving-' + tab;
      FS.writeFile(temporary, entry.contents || new Uint8Array(0));
      FS.chmod(temporary, entry.mode & 0o777);
      FS.rename(temporary, path);
      FS.lookupPath(path).node.timestamp = +entry.timestamp;
    });
    held.set(path, markOf(entry));
  }

  function remove(path) {
    withoutWatching(() => {
      const found = FS.analyzePath(path);
      if (found.exists && !FS.isDir(found.object.mode)) FS.unlink(path);
    });
    held.delete(path);
  }

  // Every entry, folders before what they hold; a path this tab has changed since stays as it is.
  function placeAll(entries) {
    if (!entries) return;
    for (const path of [...entries.keys()].sort((a, b) => a.length - b.length)) {
      if (!inside(path) || path === root || dirty.has(path)) continue;
      try {
        place(path, entries.get(path));
      } catch (error) {
        // An entry the folders cannot hold (a file where a folder is) stays unread.
      }
    }
  }

  // Whether this browser has kept the page's folders before; when it cannot tell, it may have.
  function keptBefore() {
    try {
      return localStorage.getItem(keptMark) !== null;
    } catch (error) {
      return true;
    }
  }

  function markKept() {
    try {
      localStorage.setItem(keptMark, '1');
    } catch (error) {
      // Without the mark every start waits for the database, as it always may.
    }
  }

  function entryOf(path) {
    const found = FS.analyzePath(path);
    if (!found.exists) return null;
    const node = found.object;
    const entry = {timestamp: new Date(node.timestamp), mode: node.mode, pixmint: tab + '.' + ++writes};
    if (FS.isFile(node.mode)) entry.contents = MEMFS.getFileDataAsTypedArray(node).slice();
    return FS.isFile(node.mode) || FS.isDir(node.mode) ? entry : null;
  }

  function changed(path) {
    if (applying || !inside(path)) return;
    dirty.add(path);
    if (writeBackQueued) return;
    writeBackQueued = true;
    // Once the program waits, after all it changed in one go.
    queueMicrotask(writeBack);
  }

  function changedTree(path) {
    changed(path);
    const found = FS.analyzePath(path);
    if (!found.exists || !FS.isDir(found.object.mode)) return;
    for (const name of FS.readdir(path)) {
      if (name !== '.' && name !== '..') changedTree(path + '/' + name);
    }
  }

  const absolute = path => PATH_FS.resolve(path);

  function watch() {
    const original = {};
    for (const name of ['open', 'write', 'close', 'rename', 'unlink', 'rmdir', 'mkdir',
                        'truncate', 'ftruncate', 'chmod', 'fchmod']) {
      original[name] = FS[name];
    }
    // A file that an open makes or empties has changed even when nothing is written to it.
    const makesOrEmpties = 64 | 512;  // O_CREAT, O_TRUNC
    FS.open = function(path, flags, ...rest) {
      const stream = original.open.call(this, path, flags, ...rest);
      if (typeof flags === 'number' && (flags & makesOrEmpties)) stream.pixmintWritten = true;
      return stream;
    };
    FS.write = function(stream, ...rest) {
      stream.pixmintWritten = true;
      return original.write.call(this, stream, ...rest);
    };
    FS.close = function(stream) {
      const result = original.close.call(this, stream);
      if (stream.pixmintWritten) changed(FS.getPath(stream.node));
      return result;
    };
    FS.rename = function(from, to) {
      const paths = [absolute(from), absolute(to)];
      if (!applying) changedTree(paths[0]);
      const result = original.rename.call(this, from, to);
      if (!applying) changedTree(paths[1]);
      return result;
    };
    for (const name of ['unlink', 'rmdir', 'mkdir', 'truncate', 'chmod']) {
      FS[name] = function(path, ...rest) {
        const result = original[name].call(this, path, ...rest);
        if (typeof path === 'string') changed(absolute(path));
        return result;
      };
    }
    for (const name of ['ftruncate', 'fchmod']) {
      FS[name] = function(descriptor, ...rest) {
        const result = original[name].call(this, descriptor, ...rest);
        const stream = FS.getStream(descriptor);
        if (stream) changed(FS.getPath(stream.node));
        return result;
      };
    }
  }

  // Writes what changed, in one transaction: each path as the folders hold it now, or its entry
  // deleted. Issued at once, so that a page on its way out still writes what it had.
  function writeBack() {
    writeBackQueued = false;
    if (!database || dirty.size === 0) return;
    const paths = [...dirty];
    dirty.clear();
    onChange('files');
    let transaction;
    try {
      transaction = database.transaction(storeName, 'readwrite');
    } catch (error) {
      paths.forEach(path => dirty.add(path));
      onChange('failed');
      return;
    }
    const store = transaction.objectStore(storeName);
    const changes = [];
    const replaced = {here: [], elsewhere: []};
    for (const path of mine.keys()) {
      if (paths.includes(path) || held.get(path) === mine.get(path)) continue;
      if (held.has(path)) replaced.elsewhere.push(path);
      mine.delete(path);
    }
    for (const path of paths) {
      const entry = entryOf(path);
      const before = store.get(path);
      const last = mine.get(path);
      before.onsuccess = () => {
        if (last && before.result && markOf(before.result) !== last)
          replaced.here.push(path);
      };
      if (entry) {
        store.put(entry, path);
        held.set(path, entry.pixmint);
        if (FS.isFile(entry.mode)) mine.set(path, entry.pixmint);
      } else {
        store.delete(path);
        held.delete(path);
        mine.delete(path);
      }
      changes.push({path, entry});
    }
    // Committed at once: a page on its way out may not get another turn.
    if (transaction.commit) transaction.commit();
    transaction.oncomplete = () => {
      if (channel) channel.postMessage({tab, changes});
      if (replaced.here.length + replaced.elsewhere.length > 0) onChange('replaced', replaced);
    };
    transaction.onerror = transaction.onabort = () => onChange('failed');
  }

  // Another tab's changes, as it wrote them; a path this tab has changed since is left to this
  // tab's own write-back.
  function arrived(message) {
    if (!message || message.tab === tab || !Array.isArray(message.changes)) return;
    for (const change of message.changes) {
      const path = change.path, entry = change.entry;
      if (!inside(path) || dirty.has(path)) continue;
      try {
        if (entry) {
          place(path, entry);
        } else {
          remove(path);
        }
      } catch (error) {
        // A folder of this tab in the way: this tab keeps its own view of that path.
      }
    }
    onChange('files');
  }

  return {
    root,

    // Reads the folders out of IndexedDB; this may start before the program's memory is there.
    // Resolves to the entries to start with. Where this browser never kept the page's folders
    // there are none to wait for: the program starts at once, and whatever the database holds
    // after all (its mark lost) joins the folders once it is read, as another tab's changes do.
    read(changeSeen) {
      onChange = changeSeen;
      reading = openDatabase().then(opened => opened && readAll(opened).then(entries => {
        if (entries) {
          database = opened;
          markKept();
        }
        return entries;
      }));
      return keptBefore() ? reading : Promise.resolve(null);
    },

    // Puts what read() gave into the runtime's file system, which writes its files into the
    // program's memory, and from then on writes back what changes. Resolves, once the database
    // answered, to whether the browser keeps the folders (otherwise they last as long as the
    // page).
    open(entries) {
      FS.mkdir(root);
      placeAll(entries);
      watch();
      return reading.then(found => {
        if (found !== entries) placeAll(found);
        if (!database) return false;
        if (typeof BroadcastChannel === 'function') {
          channel = new BroadcastChannel('pixmint-files');
          channel.onmessage = event => arrived(event.data);
        }
        writeBack();  // what changed before the database answered
        onChange('files');
        return true;
      });
    },

    // Writes back at once what is not written yet (the page is being left).
    writeBack,

    // A file of the working directory replaced or made by the page (an upload), or taken away.
    put(path, bytes) {
      const temporary = path.slice(0, path.lastIndexOf('/')) + '/.upload-' + tab;
      FS.writeFile(temporary, bytes);
      FS.rename(temporary, path);
    },

    remove(path) {
      FS.unlink(path);
    },
  };
})();
