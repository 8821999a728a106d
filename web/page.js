// The page around the editor: the bar with the upload and download buttons and a line of
// status. The editor itself and its files are the web host's (pixmintHost, in pixmint.js).

// Sprite files hold at most 20 sprites of 64 × 64 pixels; palettes 768 bytes.
const largestUpload = 1 << 20;

const element = id => document.getElementById(id);
const canvas = element('screen');

function showStatus(text) {
  element('status').textContent = text;
}

function listFiles() {
  const select = element('files');
  const chosen = select.value;
  const names = pixmintHost.fileNames();
  select.replaceChildren(...(names.length > 0 ? names.map(name => new Option(name, name))
                                              : [new Option('no files yet', '')]));
  if (names.includes(chosen)) select.value = chosen;
  element('download').disabled = names.length === 0;
}

async function upload(files) {
  const refused = [];
  for (const file of files) {
    if (!/^[^./\\][^/\\]*\.(spr|pal)$/i.test(file.name) || file.size > largestUpload) {
      refused.push(file.name);
      continue;
    }
    pixmintHost.addFile(file.name, new Uint8Array(await file.arrayBuffer()));
  }
  listFiles();
  showStatus(refused.length === 0 ? 'Uploaded.' :
             'Not uploaded (only .SPR and .PAL files up to 1 MB): ' + refused.join(', '));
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

  pixmintEnded() {
    element('restart').hidden = false;
    showStatus('The editor has ended.');
  },
};

element('upload').addEventListener('click', () => element('upload-files').click());
element('upload-files').addEventListener('change', event => {
  upload([...event.target.files]).finally(() => canvas.focus());
  event.target.value = '';
});
element('files').addEventListener('pointerdown', listFiles);
element('files').addEventListener('focus', listFiles);
element('download').addEventListener('click', () => {
  if (element('files').value) download(element('files').value);
  canvas.focus();
});
element('restart').addEventListener('click', () => location.reload());
