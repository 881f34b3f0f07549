// The explorer's page: it loads the engine, hands the user's input to the engine's navigation,
// keeps the URL's fragment equal to the view's text and puts the picture the engine fills on the
// canvas. Every edit of the view is the engine's, the desktop window's own navigation, so that
// one gesture gives one view in both. Its modules each do one job: the engine's binding, the
// drawing, the input, the bar's controls, the history and the PNG's text.
import {loadEngine, threaded} from './explore-binding.js';
import {createAxes} from './explore-axes.js';
import {createControls} from './explore-controls.js';
import {canvasSize, createDrawing, sayCap} from './explore-drawing.js';
import {createHistory} from './explore-history.js';
import {listenInput} from './explore-input.js';
import {createOrbit} from './explore-orbit.js';
import {withViewChunk} from './explore-png.js';

const elements = Object.fromEntries(
  ['picture', 'stage', 'bar', 'menu', 'cap', 'readout', 'note', 'box', 'output', 'style',
   'palette', 'steps', 'states', 'home', 'back', 'forward', 'copy', 'save', 'raxis', 'xaxis',
   'roffset', 'xoffset', 'status', 'orbit', 'cobweb', 'series', 'numbers', 'pin', 'copy-orbit',
   'orbit-csv']
    .map(id => [id, document.getElementById(id)]));
const canvas = elements.picture;

// A page without threads computes in tasks this long, between the display's frames, so that a
// frame of the display stays a frame.
const BUDGET_MS = 8;
// The columns of a picture in progress go on the canvas at most this often, every other frame of
// a 60 Hz display; a new view's preview and the finished picture go on at once. Each drawing puts
// the whole picture on the canvas, which the browser then composites: at every frame, that made
// the one-thread page's render measurably longer in headless Chromium (docs/performance.md).
const PROGRESS_MS = 30;
// The readout says how far a render in progress has come, anew at most this often.
const READOUT_MS = 250;
// How long a message of the page's own stands, unless an action ends it first.
const NOTE_MS = 10000;

// What the page says of itself, for the user, its tests and its benchmark: finished once the
// canvas shows the whole picture of the view, and finishedAt the performance.now() at which the
// last finished picture was put on it.
const state = {ready: false, isolated: false, threads: 0, finished: false, finishedAt: null,
               view: '', note: '', status: '', pinned: -1, orbit: '',
               orbitColumn: -1, orbitComputing: false};
window.vantrelExplorer = state;

let engine = null;
let drawing = null;
let controls = null;
let pageHistory = null;
let axes = null;
let orbit = null;
// The picture's pixel under the pointer, while it is over the canvas, and what the status line
// said of it for which view.
let pointerPixel = null;
let statusFor = '';
let pageNote = '';
let pageNoteEnd = 0;
// Whether columns have arrived that the canvas does not show yet, and when it was drawn last.
let columnsWaiting = false;
let drawnAt = -Infinity;
let readoutAt = -Infinity;
// Whether the bar lies across the top of a tall screen rather than at the right (explore.html).
const barAcross = matchMedia('(orientation: portrait)');

// The line that stands where the picture would when the page cannot start.
function fail(text) {
  if (elements.output.textContent) {
    return;
  }
  canvas.style.display = 'none';
  elements.stage.hidden = true;
  elements.bar.hidden = true;
  elements.note.textContent = '';
  elements.output.textContent = 'Vantrel Explorer could not start: ' + text;
  console.log(elements.output.textContent);
}

// A message of the page's own, shown as the engine's messages are and ended as they are, by the
// next action that succeeds, or after NOTE_MS.
function say(text) {
  pageNote = text;
  pageNoteEnd = performance.now() + NOTE_MS;
  engine.say(text);
  controls.show();
}

// --- Saving and copying ----------------------------------------------------------------------
// A file downloaded under the name.
function saveBlob(blob, name) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  say('saved ' + name);
}

// A PNG of what a canvas shows, with the view's text in it, downloaded under the name.
function download(source, name, text) {
  source.toBlob(blob => {
    if (!blob) {
      say('not saved: the browser made no PNG of the canvas');
      return;
    }
    blob.arrayBuffer().then(buffer => {
      saveBlob(new Blob([withViewChunk(new Uint8Array(buffer), text)], {type: 'image/png'}), name);
    });
  }, 'image/png');
}

// S saves the view shown when it is pressed: the finished canvas, or the engine's picture of that
// view once it is finished, whatever the view is by then.
function save() {
  if (state.finished) {
    download(canvas, engine.pictureName(), engine.viewText());
    return;
  }
  engine.requestSave();
  say('the picture is saved when it is finished');
}

function saveFinished() {
  const width = engine.savedWidth();
  const height = engine.savedHeight();
  const start = engine.savedPixels();
  // A copy, as an ImageData cannot hold the threaded engine's shared memory.
  const bytes = engine.heap().slice(start, start + width * height * 4);
  const picture = document.createElement('canvas');
  picture.width = width;
  picture.height = height;
  picture.getContext('2d').putImageData(
    new ImageData(new Uint8ClampedArray(bytes.buffer), width, height), 0, 0);
  download(picture, engine.savedName(), engine.savedText());
  engine.takeSaved();
}

// The clipboard where the browser lets the page write it; otherwise the text in the note, to
// copy by hand.
function copy(text, what) {
  const written = navigator.clipboard && navigator.clipboard.writeText
    ? navigator.clipboard.writeText(text) : Promise.reject(new Error('no clipboard'));
  written.then(() => say(what + ' copied'), () => say(text));
}

function paste() {
  if (!navigator.clipboard || !navigator.clipboard.readText) {
    say('this browser lets the page read no clipboard');
    return;
  }
  navigator.clipboard.readText().then(text => {
    engine.paste(text);
    pageHistory.follow();
  }, () => say('the clipboard could not be read'));
}

// --- The frames ------------------------------------------------------------------------------
// Without threads the page computes in tasks of its own, one after another, rather than for a
// part of each animation frame: the browser still draws its frames and takes input between any
// two of them, and the time between frames goes to the picture instead of waiting for the next
// frame. A message to itself starts the next task without the delay of a timer. Edits and the
// animation frames start each render and put the columns on the canvas (update).
const computeChannel = new MessageChannel();
let computeQueued = false;
computeChannel.port1.onmessage = () => {
  computeQueued = false;
  try {
    if (engine.compute(BUDGET_MS)) {
      queueCompute();
    }
  } catch (error) {
    fail(String(error && error.message || error));
  }
};

function queueCompute() {
  if (!computeQueued) {
    computeQueued = true;
    computeChannel.port2.postMessage(null);
  }
}

// Starts the render of a changed view, takes the columns that arrived into the picture and puts
// it on the canvas, a picture in progress at most every PROGRESS_MS. An edit calls it at once, so
// that the render starts without waiting for the next frame, and the preview is drawn with it:
// whenever the view changes, the canvas shows the picture of the view the renderer had, which the
// engine places the preview from.
function update() {
  const flags = engine.frame(0);
  if (flags & 1) {
    drawing.restarted();
  }
  const finished = (flags & 4) !== 0;
  // A picture to save that the renderer has left is computed between frames, with threads too.
  // So is an orbit the panel asked for.
  if ((!threaded && !finished) || (flags & 8) || (flags & 64)) {
    queueCompute();
  }
  if (flags & 32) {
    orbit.taken();
  }
  orbit.computing((flags & 64) !== 0);
  if (flags & 16) {
    saveFinished();
  }
  columnsWaiting = columnsWaiting || (flags & 2) !== 0;
  const now = performance.now();
  if (columnsWaiting && ((flags & 1) || finished || now - drawnAt >= PROGRESS_MS)) {
    drawing.draw(finished);
    columnsWaiting = false;
    drawnAt = now;
    if (finished) {
      state.finishedAt = performance.now();
    }
  }
  if (!finished && now - readoutAt >= READOUT_MS) {
    elements.readout.textContent = engine.readout();
    readoutAt = now;
  }
  if (finished !== state.finished) {
    state.finished = finished;
    controls.show();
  }
}

// The status line: what the engine says of the pixel under the pointer in the view shown.
function showStatus() {
  // The period comes once the picture is finished.
  const across = barAcross.matches;
  const key = pointerPixel ? [state.view, state.finished, across, ...pointerPixel].join(' ') : '';
  if (key === statusFor) {
    return;
  }
  statusFor = key;
  state.status = pointerPixel ? engine.pointerStatus(...pointerPixel) : '';
  // In the narrow panel at the right a part a line, the x range's ends each on its own, so that
  // none of the long decimals is broken; the bar across a tall screen has them on one line.
  elements.status.textContent = across ? state.status : state.status.split(' · ')
    .flatMap(part => part.split(' … ').map((end, i) => (i > 0 ? '… ' : '') + end)).join('\n');
}

function changed() {
  controls.show();
  update();
}

function frame() {
  requestAnimationFrame(frame);
  try {
    drawing.followSize();
    update();
    axes.follow(state.view);
    orbit.follow(state.view);
    showStatus();
    if (pageNote && performance.now() > pageNoteEnd) {
      if (engine.note() === pageNote) {
        engine.say('');
      }
      pageNote = '';
      controls.show();
    }
  } catch (error) {
    fail(String(error && error.message || error));
  }
}

function start(bound) {
  engine = bound;
  const [width, height, display] = canvasSize(canvas);
  canvas.width = width;
  canvas.height = height;
  sayCap(elements.cap, canvas, display);
  state.isolated = threaded;
  state.threads = engine.start(width, height, threaded ? 1 : 0);
  drawing = createDrawing(canvas, context, engine, threaded, elements.cap);
  pageHistory = createHistory(engine, changed);
  const edited = () => pageHistory.follow();
  const actions = {
    back: pageHistory.back,
    forward: pageHistory.forward,
    copy: () => copy(engine.viewText(), 'view'),
    // The link of the view shown, which is not the address's after a bad link or a short one.
    copyLink: () => copy(location.href.replace(/#.*$/, '') + '#' + engine.viewText(), 'link'),
    paste,
    save,
    help: () => say(engine.help()),
    axes: () => axes.toggle(),
    orbit: () => orbit.toggle(),
    // The readout says the period of the column under the pointer.
    pointed: () => {
      const text = engine.readout();
      if (elements.readout.textContent !== text) {
        elements.readout.textContent = text;
      }
    },
  };
  axes = createAxes(elements, canvas, engine);
  orbit = createOrbit(elements, canvas, engine, state, copy, saveBlob);
  // The panel's buttons give the canvas its keys back, so that J and K move the pin on.
  elements['copy-orbit'].addEventListener('click', () => {
    orbit.copy();
    canvas.focus();
  });
  elements['orbit-csv'].addEventListener('click', () => {
    orbit.download();
    canvas.focus();
  });
  controls = createControls(elements, state, engine, edited, actions);
  const pointer = {
    over(pixel) {
      pointerPixel = pixel;
      orbit.pointerAt(pixel ? pixel[0] : -1);
      showStatus();
    },
  };
  listenInput(canvas, elements.box, engine, edited, actions, pointer);
  pageHistory.open();
  state.ready = true;
  canvas.focus();
  requestAnimationFrame(frame);
}

const context = canvas.getContext('2d', {alpha: false});
if (!context) {
  fail('this browser gives the page no 2D canvas');
} else {
  elements.readout.textContent = 'Loading Vantrel Explorer…';
  elements.bar.hidden = false;
  loadEngine(start, fail);
}
