// The page around the editor: the bar with the upload, download and delete buttons and a line
// of status. The editor itself and its files are the web host's (pixmintHost, in pixmint.js).

// Sprite files hold at most 20 sprites of 64 × 64 pixels.
const largestUpload = 1 << 20;
// A palette file: the three 6-bit components of each of the 256 colours.
const paletteBytes = 768, largestComponent = 63;
// The files the editor reads by itself, from the working directory when they are there: what
// each is, and what deleting it does.
const editorsOwnFiles = new Map([
  ['MAIN.PAL', ['the palette the editor starts with', 'its built-in palette']],
  ['PIXMINT.CFG', ['the options', 'the options it begins with']],
  ['SCR13_3.BSV', ['the font', 'its built-in font']],
  ['ICONS.BSV', ['the tool icons', 'its built-in tool icons']],
]);
// Names longer than this are shortened in the list; the whole name is in its tooltip.
const longestShownName = 28;

const element = id => document.getElementById(id);
const canvas = element('screen');
const barControls = () => [...element('bar').querySelectorAll('button, select')]
    .filter(control => !control.disabled && !control.hidden);

function showStatus(text) {
  element('status').textContent = text;
}

function shortened(name) {
  if (name.length <= longestShownName) return name;
  const end = name.slice(-11);
  return name.slice(0, longestShownName - end.length - 1) + '…' + end;
}

const listing = names => names.length <= 3 ? names.join(', ')
                                           : names.slice(0, 3).join(', ') + ' and more';

function chosenFile() {
  return element('files').value;
}

function listFiles() {
  const select = element('files');
  const chosen = select.value;
  const names = pixmintHost.fileNames();
  select.replaceChildren(...(names.length > 0 ? names.map(name => {
    const option = new Option(shortened(name), name);
    option.title = name;
    return option;
  }) : [new Option('no files yet', '')]));
  if (names.includes(chosen)) select.value = chosen;
  select.title = select.value;
  element('download').disabled = element('delete').disabled = names.length === 0;
}

// Asks in the page's own dialog; resolves to whether the user chose the action.
function ask(question, action) {
  const dialog = element('ask');
  element('question').textContent = question;
  element('ask-yes').textContent = action;
  dialog.returnValue = '';
  dialog.showModal();
  element('ask-no').focus();
  return new Promise(resolve => {
    dialog.addEventListener('close', () => resolve(dialog.returnValue === 'yes'), {once: true});
  });
}

// Why a file cannot be uploaded, or nothing when it can.
function refusal(name, bytes) {
  if (!/^[^./\\][^/\\]*\.(spr|pal)$/i.test(name)) return 'only .SPR and .PAL files are taken';
  if (bytes.length > largestUpload) return 'it is larger than 1 MB';
  if (/\.pal$/i.test(name)) {
    if (bytes.length !== paletteBytes) {
      return 'a palette file holds 768 bytes, three for each of the 256 colours, and this one ' +
             'holds ' + bytes.length;
    }
    const at = bytes.findIndex(value => value > largestComponent);
    if (at >= 0) {
      return 'a palette file holds colour components from 0 to 63, and byte ' + (at + 1) +
             ' of this one is ' + bytes[at];
    }
  }
  return null;
}

// What an upload does besides adding a file: the file it replaces, or the editor's own file it
// takes the place of (the working directory's comes first, whatever the letter case).
function consequence(name, present) {
  const own = editorsOwnFiles.get(name.toUpperCase());
  if (own) {
    return name + ' takes the place of ' + own[0] + ' at every start from now on (Delete ' +
           'takes it away again).';
  }
  return present.includes(name) ? name + ' replaces the file of that name kept here.' : null;
}

async function upload(files) {
  const taken = [], refused = [];
  for (const file of files) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    const why = refusal(file.name, bytes);
    if (why) {
      refused.push(file.name + ' was not uploaded: ' + why + '.');
    } else {
      taken.push({name: file.name, bytes});
    }
  }
  const present = pixmintHost.fileNames();
  const warnings = taken.map(file => consequence(file.name, present)).filter(Boolean);
  let uploaded = [];
  if (taken.length > 0 && (warnings.length === 0 ||
                           await ask(warnings.join(' ') + ' Upload?', 'Upload'))) {
    for (const file of taken) pixmintHost.addFile(file.name, file.bytes);
    uploaded = taken.map(file => file.name);
  }
  listFiles();
  if (uploaded.length > 0) element('files').value = uploaded[uploaded.length - 1];
  element('files').title = chosenFile();
  const done = uploaded.length > 0 ? ['Uploaded ' + listing(uploaded) + '.'] :
               taken.length > 0 ? ['Nothing was uploaded.'] : [];
  showStatus(done.concat(refused).join(' '));
}

function download(name) {
  const url = URL.createObjectURL(new Blob([pixmintHost.readFile(name)],
                                           {type: 'application/octet-stream'}));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(url), 0);
}

async function deleteChosen() {
  const name = chosenFile();
  if (!name) return;
  const own = editorsOwnFiles.get(name.toUpperCase());
  const afterwards = own ? ' From the next start the editor uses ' + own[1] + ' again.' : '';
  if (!await ask('Delete ' + name + ' from this browser? It cannot be brought back.' +
                 afterwards, 'Delete')) {
    return;
  }
  pixmintHost.deleteFile(name);
  listFiles();
  showStatus(name + ' was deleted.');
}

var Module = {
  canvas,

  pixmintFilesReady(kept) {
    for (const id of ['upload', 'files']) element(id).disabled = false;
    listFiles();
    showStatus(kept ? 'Your files are kept in this browser.' :
                      'This browser keeps no files for this page: download what you want to keep.');
  },

  pixmintStatus: showStatus,

  pixmintFilesChanged: listFiles,

  // Another tab saved files that this tab had saved; told at this tab's next write.
  pixmintReplaced({here, elsewhere}) {
    const told = [];
    if (here.length > 0) {
      told.push(listing(here) + ' had been saved in another tab since this tab saved it: ' +
                'this save replaced that version.');
    }
    if (elsewhere.length > 0) {
      told.push(listing(elsewhere) + ' was saved in another tab since this tab saved it: ' +
                'the version of this tab is gone.');
    }
    showStatus(told.join(' '));
  },

  pixmintFirstFrame() {
    // Installed for use without the network once the editor shows.
    if ('serviceWorker' in navigator) {
      navigator.serviceWorker.register('service-worker.js').catch(() => {});
    }
  },

  pixmintEnded() {
    element('restart').hidden = false;
    showStatus('The editor has ended.');
  },
};

// The bar after an action, or Esc in it: the keyboard goes back to the editor.
const backToScreen = () => canvas.focus();

element('upload').addEventListener('click', () => element('upload-files').click());
element('upload-files').addEventListener('change', event => {
  upload([...event.target.files]).finally(backToScreen);
  event.target.value = '';
});
element('files').addEventListener('pointerdown', listFiles);
element('files').addEventListener('focus', listFiles);
element('files').addEventListener('change', () => { element('files').title = chosenFile(); });
element('download').addEventListener('click', () => {
  if (chosenFile()) download(chosenFile());
  backToScreen();
});
element('delete').addEventListener('click', () => deleteChosen().finally(backToScreen));
element('restart').addEventListener('click', () => location.reload());
element('bar').addEventListener('keydown', event => {
  if (event.key === 'Escape') backToScreen();
});
// Tab on the screen goes to the bar (the editor has no use for it), Shift+Tab to its end; from
// the bar's last control Tab comes back to the screen.
canvas.addEventListener('keydown', event => {
  if (event.key !== 'Tab' || event.ctrlKey || event.altKey || event.metaKey) return;
  const controls = barControls();
  if (controls.length === 0) return;
  event.preventDefault();
  event.stopPropagation();
  controls[event.shiftKey ? controls.length - 1 : 0].focus();
});
