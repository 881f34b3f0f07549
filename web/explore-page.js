// The explorer's page: it loads the engine, turns the user's input into calls of its session in
// the picture's pixels, keeps the URL fragment equal to the view's text, and draws the picture
// the engine fills on the canvas. Every edit of the view is the engine's, the desktop window's
// own functions, so that one gesture gives one view in both.
'use strict';

(function () {
  const canvas = document.getElementById('picture');
  const stage = document.getElementById('stage');
  const bar = document.getElementById('bar');
  const menu = document.getElementById('menu');
  const capLine = document.getElementById('cap');
  const readout = document.getElementById('readout');
  const noteLine = document.getElementById('note');
  const boxFrame = document.getElementById('box');
  const output = document.getElementById('output');
  const controls = {
    style: document.getElementById('style'),
    palette: document.getElementById('palette'),
    steps: document.getElementById('steps'),
    states: document.getElementById('states'),
  };

  // A page without threads computes in tasks this long, between the display's frames, so that a
  // frame of the display stays a frame.
  const BUDGET_MS = 8;
  // The columns of a picture in progress go on the canvas at most this often, every other frame
  // of a 60 Hz display; a new view's preview and the finished picture go on at once. Each drawing
  // puts the whole picture on the canvas, which the browser then composites: at every frame, that
  // made the one-thread page's render some 7 % longer in headless Chromium
  // (docs/performance.md).
  const PROGRESS_MS = 30;
  // The readout says how far a render in progress has come, anew at most this often.
  const READOUT_MS = 250;
  // One notch of a wheel, as browsers count it in pixels, lines or pages.
  const PIXELS_PER_NOTCH = 100;
  const LINES_PER_NOTCH = 3;
  // A preview blown up past any use, after a deep zoom, is left out.
  const FAR = 1e7;
  // The most pixels the canvas's drawing buffer has, a 4K screen's: each pixel costs the page
  // some 30 bytes (the counts, the picture, its copies and the canvases), so that a display of a
  // high pixel ratio cannot make it hold gigabytes. Beyond it the picture keeps the canvas's
  // shape at fewer pixels, and the browser scales it to the display's.
  const MOST_PIXELS = 3840 * 2160;
  const HELP = 'wheel zoom (Shift r, Alt x) · drag pan · Shift+drag or right drag box · two ' +
    'fingers pinch · arrows pan · + - zoom · Home/0 home · Backspace Alt+← back · Alt+→ forward · ' +
    'D style · P palette · [ ] N · , . M · Ctrl+C Ctrl+V view text · S save';

  // What the page says of itself, for the user, its tests and its benchmark: finished once the
  // canvas shows the whole picture of the view, and finishedAt the performance.now() at which the
  // last finished picture was put on it.
  const state = {ready: false, isolated: false, threads: 0, finished: false, finishedAt: null,
                 view: '', note: ''};
  window.vantrelExplorer = state;

  let engine = null;
  let pageNote = '';
  let pageNoteEnd = 0;
  let lastHash = null;
  let savePending = false;

  // The line that stands where the picture would when the page cannot start.
  function fail(text) {
    if (output.textContent) {
      return;
    }
    canvas.style.display = 'none';
    stage.hidden = true;
    bar.hidden = true;
    noteLine.textContent = '';
    output.textContent = 'Vantrel Explorer could not start: ' + text;
    console.log(output.textContent);
  }

  const context = canvas.getContext('2d', {alpha: false});
  if (!context) {
    fail('this browser gives the page no 2D canvas');
    return;
  }
  context.imageSmoothingEnabled = false;
  // The exact columns of a picture in progress, transparent where a column is missing, and the
  // picture the canvas showed before the view changed, moved and scaled beneath them.
  const exact = document.createElement('canvas');
  const exactContext = exact.getContext('2d');
  const preview = document.createElement('canvas');
  const previewContext = preview.getContext('2d', {alpha: false});
  let previewArea = null;
  let snapshotTaken = false;
  let image = null;
  // Whether columns have arrived that the canvas does not show yet, and when it was drawn last.
  let columnsWaiting = false;
  let drawnAt = -Infinity;
  let readoutAt = -Infinity;

  function say(text) {
    pageNote = text;
    pageNoteEnd = performance.now() + 10000;
    showBar();
  }

  // --- The engine ----------------------------------------------------------------------------
  function bind(module) {
    const call = (name, returns, types) => (...args) => module.ccall(name, returns, types, args);
    // A text with its length in UTF-8 bytes, so that a NUL in it reaches the engine, which
    // refuses it, instead of ending the text there.
    const withLength = name => text =>
      module.ccall(name, 'number', ['string', 'number'], [text, module.lengthBytesUTF8(text)]);
    return {
      start: call('vantrel_page_start', 'number', ['number', 'number', 'number']),
      open: withLength('vantrel_page_open'),
      paste: withLength('vantrel_page_paste'),
      palettes: call('vantrel_page_palettes', 'string', []),
      resize: call('vantrel_page_resize', null, ['number', 'number']),
      wheel: call('vantrel_page_wheel', null, ['number', 'number', 'number', 'number']),
      press: call('vantrel_page_press', null, ['number', 'number', 'number']),
      move: call('vantrel_page_move', null, ['number', 'number']),
      release: call('vantrel_page_release', null, ['number', 'number']),
      pinchStart: call('vantrel_page_pinch_start', null, ['number', 'number', 'number']),
      pinchMove: call('vantrel_page_pinch_move', null, ['number', 'number', 'number']),
      endGesture: call('vantrel_page_end_gesture', null, []),
      command: call('vantrel_page_command', 'number', ['string']),
      setField: call('vantrel_page_set_field', 'number', ['string', 'string']),
      frame: call('vantrel_page_frame', 'number', ['number']),
      compute: call('vantrel_page_compute', 'number', ['number']),
      finished: call('vantrel_page_finished', 'number', []),
      pixels: call('vantrel_page_pixels', 'number', []),
      width: call('vantrel_page_width', 'number', []),
      height: call('vantrel_page_height', 'number', []),
      preview: call('vantrel_page_preview', 'number', ['number']),
      viewText: call('vantrel_page_view_text', 'string', []),
      readout: call('vantrel_page_readout', 'string', []),
      title: call('vantrel_page_title', 'string', []),
      pictureName: call('vantrel_page_picture_name', 'string', []),
      note: call('vantrel_page_note', 'string', []),
      takeHistory: call('vantrel_page_take_history', 'number', []),
      heap: () => module.HEAPU8,
    };
  }

  // The threaded engine needs shared memory, which a browser gives only to a cross-origin
  // isolated page; elsewhere the page computes on its own thread.
  const threaded = self.crossOriginIsolated === true && typeof SharedArrayBuffer === 'function';
  const engineScript = threaded ? 'explore-engine-threads.js' : 'explore-engine.js';
  readout.textContent = 'Loading Vantrel Explorer…';
  bar.hidden = false;
  window.Module = {
    print: text => console.log(text),
    printErr: text => console.log(text),
    onAbort: what => fail('the engine stopped: ' + what),
    onRuntimeInitialized: function () {
      try {
        engine = bind(window.Module);
        start();
      } catch (error) {
        fail(String(error && error.message || error));
      }
    },
  };
  const script = document.createElement('script');
  script.src = engineScript;
  script.onerror = () => fail('its engine, ' + engineScript + ', did not load');
  document.body.appendChild(script);

  function start() {
    const [width, height, display] = canvasSize();
    canvas.width = width;
    canvas.height = height;
    sayCap(display);
    state.isolated = threaded;
    state.threads = engine.start(width, height, threaded ? 1 : 0);
    for (const name of engine.palettes().split(' ').filter(Boolean)) {
      const option = document.createElement('option');
      option.value = option.textContent = name;
      controls.palette.appendChild(option);
    }
    openFragment();
    listen();
    state.ready = true;
    canvas.focus();
    requestAnimationFrame(frame);
  }

  // --- The link ------------------------------------------------------------------------------
  function fragment() {
    const text = location.hash.replace(/^#/, '');
    try {
      return decodeURIComponent(text);
    } catch (error) {
      return text;
    }
  }

  // Opens the view the URL's fragment names; a bad one shows the home view with the engine's
  // note, which quotes what was wrong, and the address then names the view shown.
  function openFragment() {
    if (!engine.open(fragment())) {
      history.replaceState(null, '', '#' + engine.viewText());
    }
    lastHash = location.hash;
    showBar();
    update();
  }

  // The history follows the engine's edits: a new entry for each step, the current one replaced
  // while a gesture goes on.
  function afterEdit() {
    const kind = engine.takeHistory();
    if (kind !== 0) {
      const url = '#' + engine.viewText();
      if (kind === 1) {
        history.pushState(null, '', url);
      } else {
        history.replaceState(null, '', url);
      }
      lastHash = location.hash;
    }
    showBar();
    update();
  }

  function onHistory() {
    if (location.hash !== lastHash) {
      openFragment();
    }
  }

  // --- Drawing -------------------------------------------------------------------------------
  // The canvas's drawing buffer: a pixel for each of the display's under it, up to MOST_PIXELS,
  // and beyond them the same shape scaled down; then also the display's pixels, which it stands
  // for.
  function canvasSize() {
    const ratio = window.devicePixelRatio || 1;
    const rect = canvas.getBoundingClientRect();
    const width = Math.max(1, Math.round(rect.width * ratio));
    const height = Math.max(1, Math.round(rect.height * ratio));
    if (width * height <= MOST_PIXELS) {
      return [width, height, null];
    }
    const scale = Math.sqrt(MOST_PIXELS / (width * height));
    return [Math.max(1, Math.floor(width * scale)), Math.max(1, Math.floor(height * scale)),
            [width, height]];
  }

  // The line that says the picture has fewer pixels than the display under it, while it has.
  function sayCap(display) {
    capLine.textContent = display
      ? 'the picture is ' + canvas.width + ' × ' + canvas.height + ' pixels, scaled to the ' +
        'display\'s ' + display[0] + ' × ' + display[1] + ': the page holds at most ' +
        (MOST_PIXELS / 1e6).toFixed(1) + ' megapixels'
      : '';
  }

  function takeSnapshot() {
    preview.width = canvas.width;
    preview.height = canvas.height;
    previewContext.drawImage(canvas, 0, 0);
  }

  function followSize() {
    const [width, height, display] = canvasSize();
    if (width === canvas.width && height === canvas.height) {
      return;
    }
    // Resizing clears the canvas: what it showed is caught first, as the next view's preview.
    takeSnapshot();
    snapshotTaken = true;
    canvas.width = width;
    canvas.height = height;
    sayCap(display);
    context.imageSmoothingEnabled = false;
    engine.resize(width, height);
  }

  function draw(finished) {
    const width = engine.width();
    const height = engine.height();
    if (canvas.width !== width || canvas.height !== height) {
      return;
    }
    const start = engine.pixels();
    const bytes = width * height * 4;
    if (threaded) {
      // A copy, as an ImageData cannot hold the threaded engine's shared memory.
      if (!image || image.width !== width || image.height !== height) {
        image = new ImageData(width, height);
      }
      image.data.set(engine.heap().subarray(start, start + bytes));
    } else {
      // The engine's own memory, read where it lies rather than copied every frame; made anew
      // each time, as the memory's buffer is replaced when it grows.
      image = new ImageData(new Uint8ClampedArray(engine.heap().buffer, start, bytes), width,
                            height);
    }
    if (finished) {
      // The finished picture goes on the canvas as it is, byte for byte.
      context.putImageData(image, 0, 0);
      return;
    }
    if (exact.width !== width || exact.height !== height) {
      exact.width = width;
      exact.height = height;
    }
    exactContext.putImageData(image, 0, 0);
    context.fillStyle = '#000';
    context.fillRect(0, 0, width, height);
    if (previewArea) {
      const [left, top, areaWidth, areaHeight] = previewArea;
      if (Math.abs(left) < FAR && Math.abs(top) < FAR && areaWidth > 0 && areaHeight > 0 &&
          areaWidth < FAR && areaHeight < FAR) {
        context.drawImage(preview, left, top, areaWidth, areaHeight);
      }
    }
    context.drawImage(exact, 0, 0);
  }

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
  // it on the canvas, a picture in progress at most every PROGRESS_MS. An edit calls it at once,
  // so that the render starts without waiting for the next frame, and the preview is drawn with
  // it: whenever the view changes, the canvas shows the picture of the view the renderer had,
  // which the engine places the preview from.
  function update() {
    const flags = engine.frame(0);
    if (flags & 1) {
      if (!snapshotTaken) {
        takeSnapshot();
      }
      snapshotTaken = false;
      previewArea = [0, 1, 2, 3].map(index => engine.preview(index));
    }
    const finished = (flags & 4) !== 0;
    if (!threaded && !finished) {
      queueCompute();
    }
    columnsWaiting = columnsWaiting || (flags & 2) !== 0;
    const now = performance.now();
    if (columnsWaiting && ((flags & 1) || finished || now - drawnAt >= PROGRESS_MS)) {
      draw(finished);
      columnsWaiting = false;
      drawnAt = now;
      if (finished) {
        state.finishedAt = performance.now();
      }
    }
    if (!finished && now - readoutAt >= READOUT_MS) {
      readout.textContent = engine.readout();
      readoutAt = now;
    }
    if (finished !== state.finished) {
      state.finished = finished;
      showBar();
      if (finished && savePending) {
        save();
      }
    }
  }

  function frame() {
    requestAnimationFrame(frame);
    try {
      followSize();
      update();
      if (pageNote && performance.now() > pageNoteEnd) {
        pageNote = '';
        showBar();
      }
    } catch (error) {
      fail(String(error && error.message || error));
    }
  }

  // The fields of a view text by name, as the engine writes them: every field, once.
  function fieldsOf(text) {
    return new Map(text.split('&').map(field => field.split('=')));
  }

  // The readout, the controls and the note, from the engine's view.
  function showBar() {
    if (!engine) {
      return;
    }
    readout.textContent = engine.readout();
    document.title = engine.title();
    state.view = engine.viewText();
    // An edit makes the picture unfinished at once, before the next frame starts its render.
    state.finished = engine.finished() !== 0;
    const fields = fieldsOf(state.view);
    for (const [name, control] of [['style', controls.style], ['palette', controls.palette],
                                   ['n', controls.steps], ['m', controls.states]]) {
      if (document.activeElement !== control || control.tagName === 'SELECT') {
        control.value = fields.get(name);
      }
    }
    controls.palette.disabled = fields.get('style') !== 'density';
    state.note = engine.note() || pageNote;
    noteLine.textContent = state.note;
  }

  // --- Saving and copying --------------------------------------------------------------------
  // A PNG text chunk that says the view, as vantrel-explore's own pictures carry it.
  function withViewChunk(bytes, text) {
    const data = new TextEncoder().encode('View\0' + text);
    const chunk = new Uint8Array(12 + data.length);
    const view = new DataView(chunk.buffer);
    view.setUint32(0, data.length);
    chunk.set(new TextEncoder().encode('tEXt'), 4);
    chunk.set(data, 8);
    view.setUint32(8 + data.length, crc32(chunk.subarray(4, 8 + data.length)));
    // After the header chunk, which is always the first and 25 bytes long with the signature.
    const headerEnd = 8 + 25;
    const result = new Uint8Array(bytes.length + chunk.length);
    result.set(bytes.subarray(0, headerEnd), 0);
    result.set(chunk, headerEnd);
    result.set(bytes.subarray(headerEnd), headerEnd + chunk.length);
    return result;
  }

  function crc32(bytes) {
    let crc = 0xFFFFFFFF;
    for (const byte of bytes) {
      crc ^= byte;
      for (let bit = 0; bit < 8; ++bit) {
        crc = (crc >>> 1) ^ (0xEDB88320 & -(crc & 1));
      }
    }
    return (crc ^ 0xFFFFFFFF) >>> 0;
  }

  function save() {
    if (!state.finished) {
      savePending = true;
      say('the picture is saved when it is finished');
      return;
    }
    savePending = false;
    const name = engine.pictureName();
    const text = engine.viewText();
    canvas.toBlob(blob => {
      if (!blob) {
        say('not saved: the browser made no PNG of the canvas');
        return;
      }
      blob.arrayBuffer().then(buffer => {
        const png = new Blob([withViewChunk(new Uint8Array(buffer), text)], {type: 'image/png'});
        const link = document.createElement('a');
        link.href = URL.createObjectURL(png);
        link.download = name;
        link.click();
        setTimeout(() => URL.revokeObjectURL(link.href), 10000);
        say('saved ' + name);
      });
    }, 'image/png');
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
      afterEdit();
    }, () => say('the clipboard could not be read'));
  }

  // --- Input ---------------------------------------------------------------------------------
  // A point of the window as a pixel of the picture, as the desktop maps its window's points.
  function pixelOf(clientX, clientY) {
    const rect = canvas.getBoundingClientRect();
    const column = Math.floor((clientX - rect.left) * canvas.width / rect.width);
    const row = Math.floor((clientY - rect.top) * canvas.height / rect.height);
    return [Math.min(Math.max(column, 0), canvas.width - 1),
            Math.min(Math.max(row, 0), canvas.height - 1)];
  }

  const pointers = new Map();
  let pointerGesture = null;
  let boxStart = null;

  function pinchOf() {
    const [a, b] = [...pointers.values()];
    const [ax, ay] = pixelOf(a.x, a.y);
    const [bx, by] = pixelOf(b.x, b.y);
    return [Math.floor((ax + bx) / 2), Math.floor((ay + by) / 2), Math.hypot(bx - ax, by - ay)];
  }

  function showBox(x, y) {
    if (!boxStart) {
      boxFrame.style.display = 'none';
      return;
    }
    Object.assign(boxFrame.style, {
      display: 'block', left: Math.min(x, boxStart[0]) + 'px', top: Math.min(y, boxStart[1]) + 'px',
      width: Math.abs(x - boxStart[0]) + 'px', height: Math.abs(y - boxStart[1]) + 'px',
    });
  }

  function onPointerDown(event) {
    canvas.focus();
    if (event.pointerType === 'mouse' && event.button !== 0 && event.button !== 2) {
      return;
    }
    event.preventDefault();
    canvas.setPointerCapture(event.pointerId);
    pointers.set(event.pointerId, {x: event.clientX, y: event.clientY});
    if (pointers.size === 1) {
      const box = event.shiftKey || event.button === 2;
      pointerGesture = box ? 'box' : 'pan';
      engine.press(...pixelOf(event.clientX, event.clientY), box ? 1 : 0);
      boxStart = box ? [event.clientX, event.clientY] : null;
      showBox(event.clientX, event.clientY);
    } else if (pointers.size === 2) {
      // A second finger turns the gesture into a pinch, from the view the first one left.
      pointerGesture = 'pinch';
      boxStart = null;
      showBox(0, 0);
      engine.pinchStart(...pinchOf());
    } else {
      pointerGesture = 'over';
      engine.endGesture();
    }
    afterEdit();
  }

  function onPointerMove(event) {
    if (!pointers.has(event.pointerId)) {
      return;
    }
    pointers.set(event.pointerId, {x: event.clientX, y: event.clientY});
    if (pointerGesture === 'pinch') {
      engine.pinchMove(...pinchOf());
    } else if (pointerGesture === 'pan') {
      engine.move(...pixelOf(event.clientX, event.clientY));
    } else if (pointerGesture === 'box') {
      showBox(event.clientX, event.clientY);
    }
    afterEdit();
  }

  function onPointerUp(event) {
    if (!pointers.has(event.pointerId)) {
      return;
    }
    pointers.delete(event.pointerId);
    if (pointerGesture === 'pan' || pointerGesture === 'box') {
      if (event.type === 'pointercancel') {
        engine.endGesture();
      } else {
        engine.release(...pixelOf(event.clientX, event.clientY));
      }
      pointerGesture = null;
    } else if (pointerGesture === 'pinch' || pointerGesture === 'over') {
      // A finger left of a pinch ends it; the other does nothing until it is lifted too.
      engine.endGesture();
      pointerGesture = pointers.size > 0 ? 'over' : null;
    }
    boxStart = null;
    showBox(0, 0);
    afterEdit();
  }

  function onWheel(event) {
    event.preventDefault();
    // Shift turns a wheel sideways in some browsers; a trackpad's pinch comes with Ctrl, and
    // zooms both ranges as the wheel does.
    const delta = event.deltaY !== 0 ? event.deltaY : event.shiftKey ? event.deltaX : 0;
    const perNotch = event.deltaMode === WheelEvent.DOM_DELTA_LINE ? LINES_PER_NOTCH
      : event.deltaMode === WheelEvent.DOM_DELTA_PAGE ? 1 : PIXELS_PER_NOTCH;
    const axes = event.shiftKey ? 1 : event.altKey ? 2 : 0;
    engine.wheel(...pixelOf(event.clientX, event.clientY), -delta / perNotch, axes);
    afterEdit();
  }

  // The desktop window's keys, while the canvas has the focus; any other key stays the browser's.
  function onKey(event) {
    const key = event.key;
    const control = event.ctrlKey || event.metaKey;
    const commands = {
      ArrowLeft: 'left', ArrowRight: 'right', ArrowUp: 'up', ArrowDown: 'down',
      '+': 'in', '=': 'in', '-': 'out', Home: 'home', '0': 'home',
      d: 'style', D: 'style', p: 'palette', P: 'palette',
      '[': 'fewer-steps', ']': 'more-steps', ',': 'fewer-states', '.': 'more-states',
    };
    if (event.altKey && key === 'ArrowLeft' || key === 'Backspace' && !control) {
      history.back();
    } else if (event.altKey && key === 'ArrowRight') {
      history.forward();
    } else if (control && (key === 'c' || key === 'C')) {
      copy(engine.viewText(), 'view');
    } else if (control && (key === 'v' || key === 'V')) {
      paste();
    } else if (!control && !event.altKey && (key === 's' || key === 'S')) {
      save();
    } else if (key === 'F1' || key === '?') {
      say(HELP);
    } else if (!control && !event.altKey && commands[key]) {
      engine.command(commands[key]);
    } else {
      return;
    }
    event.preventDefault();
    afterEdit();
  }

  function listen() {
    canvas.addEventListener('pointerdown', onPointerDown);
    canvas.addEventListener('pointermove', onPointerMove);
    canvas.addEventListener('pointerup', onPointerUp);
    canvas.addEventListener('pointercancel', onPointerUp);
    canvas.addEventListener('lostpointercapture', onPointerUp);
    canvas.addEventListener('wheel', onWheel, {passive: false});
    canvas.addEventListener('keydown', onKey);
    canvas.addEventListener('contextmenu', event => event.preventDefault());
    window.addEventListener('popstate', onHistory);
    window.addEventListener('hashchange', onHistory);
    controls.style.addEventListener('change', () => {
      if (controls.style.value !== state.view.match(/style=(\w+)/)[1]) {
        engine.command('style');
      }
      afterEdit();
    });
    controls.palette.addEventListener('change', () => {
      engine.setField('palette', controls.palette.value);
      afterEdit();
    });
    for (const [name, control] of [['n', controls.steps], ['m', controls.states]]) {
      const take = () => {
        engine.setField(name, control.value);
        afterEdit();
        // The field as the view took it: a refused value gives way to the view's, beside the
        // note that says why, rather than stay as if it were shown.
        control.value = fieldsOf(state.view).get(name);
      };
      control.addEventListener('change', take);
      // A number field tells its change only when it loses the focus; Enter takes it at once.
      control.addEventListener('keydown', event => {
        if (event.key === 'Enter') {
          event.preventDefault();
          take();
        }
      });
    }
    // On a tall screen the controls fold into the bar's menu, which opens beside the readout and
    // pushes the picture down rather than cover it.
    menu.addEventListener('click', () => {
      const open = bar.classList.toggle('open');
      menu.setAttribute('aria-expanded', String(open));
    });
    const buttons = {
      home: () => engine.command('home'),
      back: () => history.back(),
      forward: () => history.forward(),
      // The link of the view shown, which is not the address's after a bad link or a short one.
      copy: () => copy(location.href.replace(/#.*$/, '') + '#' + engine.viewText(), 'link'),
      save: save,
    };
    for (const [id, action] of Object.entries(buttons)) {
      document.getElementById(id).addEventListener('click', () => {
        action();
        afterEdit();
      });
    }
  }
})();
