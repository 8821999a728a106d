// The page's side of the web host (platform/web/web_host.cpp). It queues the canvas's pointer, key
// and size events for the program, which takes them whenever it polls; wakes the program from
// its waits; puts the program's frames on the canvas; keeps the working directory in IndexedDB;
// and tells the page (web/page.js, through Module) what it needs to show.
//
// The program runs on the page's only thread: these handlers run only while it waits.

var pixmintHost = (() => {
  // The folders kept in the browser (platform/web/web_files.js) hold the working directory and,
  // apart from the user's files, the program's own state (the recovery copy of unsaved work), so
  // that a tab closed at any moment leaves its work to the next start.
  const workingDirectory = pixmintFiles.root + '/files';
  const stateDirectory = pixmintFiles.root + '/state';
  const eventKind = {pointerMove: 1, buttons: 2, pointerLeave: 3, keyDown: 4, keyUp: 5,
                     resize: 6, blur: 7};
  const modifier = {shift: 1, ctrl: 2, alt: 4, altGraph: 8, numLock: 16};

  // KeyboardEvent.code names the key's place as a USB HID usage of the keyboard page does; the
  // program wants the usage.
  const usageOfCode = new Map();
  const name = (first, codes) => codes.forEach((code, i) => code && usageOfCode.set(code, first + i));
  name(0x04, [...'ABCDEFGHIJKLMNOPQRSTUVWXYZ'].map(letter => 'Key' + letter));
  name(0x1e, [...'1234567890'].map(digit => 'Digit' + digit));
  name(0x28, ['Enter', 'Escape', 'Backspace', 'Tab', 'Space', 'Minus', 'Equal', 'BracketLeft',
              'BracketRight', 'Backslash', '', 'Semicolon', 'Quote', 'Backquote', 'Comma',
              'Period', 'Slash', 'CapsLock']);
  name(0x3a, [...Array(12).keys()].map(i => 'F' + (i + 1)));
  name(0x46, ['PrintScreen', 'ScrollLock', 'Pause', 'Insert', 'Home', 'PageUp', 'Delete', 'End',
              'PageDown', 'ArrowRight', 'ArrowLeft', 'ArrowDown', 'ArrowUp', 'NumLock',
              'NumpadDivide', 'NumpadMultiply', 'NumpadSubtract', 'NumpadAdd', 'NumpadEnter']);
  name(0x59, [...'1234567890'].map(digit => 'Numpad' + digit));
  name(0x63, ['NumpadDecimal', 'IntlBackslash', 'ContextMenu']);
  name(0xe0, ['ControlLeft', 'ShiftLeft', 'AltLeft', 'MetaLeft', 'ControlRight', 'ShiftRight',
              'AltRight', 'MetaRight']);

  const queue = [];  // five numbers an event: kind, then four
  let wakeUp = null;  // ends the program's wait
  let wakesOnInput = true;
  let timer = 0;
  const prompt = new MessageChannel();  // wakes at once, without the timers' clamping
  prompt.port1.onmessage = () => wake();

  let canvas = null;
  let context = null;
  let image = null;
  let reportedWidth = 0, reportedHeight = 0;
  let unsavedWork = false;
  let workWatched = false;  // the editor's passes have begun, and with them its recovery copy
  let programEnded = false;
  let filesRead = null;  // resolves to what the browser keeps of the folders
  let audio = null;
  let tonesPlaying = 0;

  function wake() {
    if (!wakeUp) return;
    clearTimeout(timer);
    const resume = wakeUp;
    wakeUp = null;
    resume();
  }

  function queueEvent(kind, a = 0, b = 0, c = 0, d = 0) {
    queue.push(kind, a | 0, b | 0, c | 0, d | 0);
    if (wakesOnInput) wake();
  }

  // Pointer positions in the canvas's device pixels, as the program last learnt its size.
  function canvasPoint(event) {
    const box = canvas.getBoundingClientRect();
    return [Math.floor((event.clientX - box.left) * reportedWidth / Math.max(box.width, 1)),
            Math.floor((event.clientY - box.top) * reportedHeight / Math.max(box.height, 1))];
  }

  function modifiersOf(event) {
    return (event.shiftKey ? modifier.shift : 0) | (event.ctrlKey ? modifier.ctrl : 0) |
           (event.altKey ? modifier.alt : 0) |
           (event.getModifierState('AltGraph') ? modifier.altGraph : 0) |
           (event.getModifierState('NumLock') ? modifier.numLock : 0);
  }

  function keyText(event) {
    const characters = [...event.key];
    return characters.length === 1 ? characters[0].codePointAt(0) : 0;
  }

  // Keys the browser and the desktop keep for themselves: reloading, full screen, the developer
  // tools, closing and switching tabs, zooming. The program still hears them.
  function belongsToBrowser(event) {
    if (event.metaKey || ['F5', 'F11', 'F12'].includes(event.code)) return true;
    if (!event.ctrlKey) return false;
    if (event.shiftKey && ['KeyI', 'KeyJ', 'KeyC'].includes(event.code)) return true;
    return ['KeyR', 'KeyW', 'KeyT', 'KeyN', 'KeyQ', 'KeyL', 'Tab', 'PageUp', 'PageDown', 'Equal',
            'Minus', 'Digit0'].includes(event.code);
  }

  // Sound may start only after the user touched the page. A running audio context keeps the
  // browser rendering silence, which costs as much as the whole page at rest: it runs only while
  // a tone sounds.
  function startAudio() {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (audio || !Context) return;
    audio = new Context();
    if (tonesPlaying === 0) audio.suspend();
  }

  function report(width, height) {
    if (width === reportedWidth && height === reportedHeight) return;
    reportedWidth = width;
    reportedHeight = height;
    queueEvent(eventKind.resize, width, height);
  }

  function watchSize() {
    // The browser's own count of the device pixels is exact where the page's size in CSS pixels
    // times the ratio is not; but where the ratio is emulated it may count CSS pixels.
    const measure = entry => {
      const ratio = window.devicePixelRatio || 1;
      const width = Math.round(entry.contentRect.width * ratio);
      const height = Math.round(entry.contentRect.height * ratio);
      const box = entry.devicePixelContentBoxSize && entry.devicePixelContentBoxSize[0];
      if (box && Math.abs(box.inlineSize - width) <= 1 && Math.abs(box.blockSize - height) <= 1)
        return [box.inlineSize, box.blockSize];
      return [width, height];
    };
    const observer = new ResizeObserver(entries => report(...measure(entries[0])));
    try {
      observer.observe(canvas, {box: 'device-pixel-content-box'});
    } catch (error) {
      observer.observe(canvas);
    }
    const box = canvas.getBoundingClientRect();
    const ratio = window.devicePixelRatio || 1;
    report(Math.round(box.width * ratio), Math.round(box.height * ratio));
  }

  function watchPointer() {
    let buttons = 0;
    const follow = event => {
      const [x, y] = canvasPoint(event);
      // The pointer's buttons map one to one onto the mouse driver's bits.
      const now = event.buttons & 7;
      if (now !== buttons) {
        buttons = now;
        queueEvent(eventKind.buttons, buttons, x, y);
      } else {
        queueEvent(eventKind.pointerMove, x, y);
      }
    };
    canvas.addEventListener('pointermove', follow);
    canvas.addEventListener('pointerdown', event => {
      canvas.focus();
      canvas.setPointerCapture(event.pointerId);
      startAudio();
      follow(event);
      event.preventDefault();
    });
    canvas.addEventListener('pointerup', follow);
    canvas.addEventListener('pointercancel', follow);
    canvas.addEventListener('pointerleave',
                            event => queueEvent(eventKind.pointerLeave, ...canvasPoint(event)));
    canvas.addEventListener('contextmenu', event => event.preventDefault());
  }

  // Keys typed anywhere on the page go to the program, except into the page's own controls.
  function forProgram(event) {
    return !(event.target instanceof Element &&
             event.target.closest('button, input, select, textarea, a'));
  }

  function watchKeys() {
    addEventListener('keydown', event => {
      if (!forProgram(event)) return;
      startAudio();
      queueEvent(eventKind.keyDown, usageOfCode.get(event.code) || 0, keyText(event),
                 modifiersOf(event));
      if (!belongsToBrowser(event)) event.preventDefault();
    });
    // A key released while a control has the keyboard still comes up for the program.
    addEventListener('keyup', event => {
      queueEvent(eventKind.keyUp, usageOfCode.get(event.code) || 0, modifiersOf(event));
      if (forProgram(event) && !belongsToBrowser(event)) event.preventDefault();
    });
    addEventListener('blur', () => queueEvent(eventKind.blur));
  }

  function notePage(hook, ...values) {
    if (typeof Module[hook] === 'function') Module[hook](...values);
  }

  // Reading the folders out of IndexedDB takes a while; it starts as soon as the runtime's file
  // system is there, while the program itself is still being compiled.
  function readFiles() {
    ENV['XDG_STATE_HOME'] = stateDirectory;
    filesRead = pixmintFiles.read(noteFileChange);
    noteTimes();
  }

  function noteFileChange(what, paths) {
    if (what === 'failed') {
      notePage('pixmintStatus', 'The files could not be saved in this browser.');
    } else if (what === 'replaced') {
      // Of the user's files; the program's own state is its own business.
      const users = list => list.filter(path => path.startsWith(workingDirectory + '/'))
                                .map(path => path.slice(workingDirectory.length + 1));
      const here = users(paths.here), elsewhere = users(paths.elsewhere);
      if (here.length + elsewhere.length > 0) notePage('pixmintReplaced', {here, elsewhere});
    }
    notePage('pixmintFilesChanged');
  }

  // A tab may be closed, or its page frozen, at any time once it is hidden: the recovery copy
  // then holds the work as it is, and every change is written back.
  function keepWork() {
    if (workWatched && !programEnded) Module['_pixmintKeepWork']();
    pixmintFiles.writeBack();
  }

  function watchPage() {
    canvas = Module['canvas'];
    context = canvas.getContext('2d', {alpha: false});
    watchSize();
    watchPointer();
    watchKeys();
    canvas.focus();
    addEventListener('pagehide', keepWork);
    addEventListener('visibilitychange', () => {
      if (document.visibilityState === 'hidden') keepWork();
    });
    addEventListener('beforeunload', event => {
      if (!unsavedWork) return;
      event.preventDefault();
      event.returnValue = '';
    });
  }

  // The page is watched and the files are read while the program itself is still being
  // compiled; what happens meanwhile waits in the queue for the program.
  Module['preInit'] = [].concat(Module['preInit'] || [], watchPage, readFiles);

  // When the start-up's steps end, in performance.now() milliseconds, for whoever measures it
  // (bench/web/): the runtime's script ran, the folders were read, the program was compiled
  // and instantiated; with firstFrameAt, its first frame was on the canvas.
  function noteTimes() {
    const times = Module['pixmintTimes'] = {script: performance.now()};
    filesRead.then(() => times.filesRead = performance.now());
    const ready = Module['onRuntimeInitialized'];
    Module['onRuntimeInitialized'] = () => {
      times.programReady = performance.now();
      if (ready) ready();
    };
  }

  function isFile(path) {
    const found = FS.analyzePath(path);
    return found.exists && FS.isFile(found.object.mode);
  }

  return {
    // The oldest events, up to capacity of them, copied for the program; they stay queued until
    // it drops those it took.
    peekEvents(events, capacity) {
      const count = Math.min(queue.length / 5, capacity);
      HEAP32.set(queue.slice(0, count * 5), events >> 2);
      return count;
    },

    dropEvents(count) {
      queue.splice(0, count * 5);
    },

    // Resolves after the milliseconds (never for a negative number), or when an event comes
    // while wakeOnInput.
    sleep(milliseconds, wakeOnInput) {
      return new Promise(resolve => {
        wakeUp = resolve;
        wakesOnInput = wakeOnInput;
        if (wakeOnInput && queue.length > 0) {
          wake();
        } else if (milliseconds === 0) {
          prompt.port2.postMessage(0);
        } else if (milliseconds > 0) {
          timer = setTimeout(wake, milliseconds);
        }
      });
    },

    present(pixels, width, height, rects, count) {
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
      }
      if (!image || image.data.buffer !== HEAPU8.buffer || image.data.byteOffset !== pixels ||
          image.width !== width || image.height !== height) {
        image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4),
                              width, height);
      }
      for (let i = 0; i < count; ++i) {
        const [x, y, w, h] = HEAP32.subarray((rects >> 2) + 4 * i, (rects >> 2) + 4 * i + 4);
        context.putImageData(image, 0, 0, x, y, w, h);
      }
      if (!Module['firstFrameAt']) {
        Module['firstFrameAt'] = performance.now();
        notePage('pixmintFirstFrame');
      }
    },

    setUnsavedWork(unsaved) {
      workWatched = true;
      unsavedWork = unsaved;
      document.title = unsaved ? '*pixmint' : 'pixmint';
    },

    tone(hertz, seconds) {
      if (!audio || audio.state === 'closed') return;
      const oscillator = audio.createOscillator();
      const gain = audio.createGain();
      oscillator.type = 'square';
      oscillator.frequency.value = hertz;
      gain.gain.value = 0.1;
      oscillator.connect(gain).connect(audio.destination);
      oscillator.onended = () => {
        if (--tonesPlaying === 0) audio.suspend();
      };
      ++tonesPlaying;
      audio.resume();
      oscillator.start();
      oscillator.stop(audio.currentTime + seconds);
    },

    async openFiles() {
      const kept = pixmintFiles.open(await filesRead);
      for (const directory of [workingDirectory, stateDirectory]) {
        if (!FS.analyzePath(directory).exists) FS.mkdir(directory);
      }
      FS.chdir(workingDirectory);
      kept.then(isKept => notePage('pixmintFilesReady', isKept));
    },

    ended(code) {
      programEnded = true;
      pixmintFiles.writeBack();
      unsavedWork = false;
      notePage('pixmintEnded', code);
    },

    // For the page: the files of the working directory, their bytes, and new ones.
    fileNames() {
      return FS.readdir(workingDirectory)
          .filter(file => !file.startsWith('.') && isFile(workingDirectory + '/' + file))
          .sort();
    },

    readFile(file) {
      return FS.readFile(workingDirectory + '/' + file);
    },

    // Puts bytes into the working directory under the name, replacing a file of that name
    // whole: the bytes go to a new file that is renamed over it, so that a file the program has
    // open keeps what it had.
    addFile(file, bytes) {
      pixmintFiles.put(workingDirectory + '/' + file, bytes);
    },

    deleteFile(file) {
      pixmintFiles.remove(workingDirectory + '/' + file);
    },
  };
})();
