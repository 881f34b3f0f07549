// The explorer page's engine: it loads the wasm module that suits the page, threaded where the
// browser gives the page shared memory, and names the C functions of its session
// (src/page/PageEntryPoints.cpp) as JavaScript ones.

// The threaded engine needs shared memory, which a browser gives only to a cross-origin isolated
// page; elsewhere the page computes on its own thread.
export const threaded = self.crossOriginIsolated === true && typeof SharedArrayBuffer === 'function';

function bind(module) {
  const call = (name, returns, types) => (...args) => module.ccall(name, returns, types, args);
  // A text with its length in UTF-8 bytes, so that a NUL in it reaches the engine, which refuses
  // it, instead of ending the text there.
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
    point: call('vantrel_page_point', null, ['number', 'number']),
    release: call('vantrel_page_release', null, ['number', 'number']),
    pinchStart: call('vantrel_page_pinch_start', null, ['number', 'number', 'number']),
    pinchMove: call('vantrel_page_pinch_move', null, ['number', 'number', 'number']),
    endGesture: call('vantrel_page_end_gesture', null, []),
    command: call('vantrel_page_command', 'number', ['string']),
    key: call('vantrel_page_key', 'string', ['string', 'number', 'number']),
    help: call('vantrel_page_help', 'string', []),
    setField: call('vantrel_page_set_field', 'number', ['string', 'string']),
    say: call('vantrel_page_say', null, ['string']),
    frame: call('vantrel_page_frame', 'number', ['number']),
    requestSave: call('vantrel_page_request_save', null, []),
    savedPixels: call('vantrel_page_saved_pixels', 'number', []),
    savedWidth: call('vantrel_page_saved_width', 'number', []),
    savedHeight: call('vantrel_page_saved_height', 'number', []),
    savedName: call('vantrel_page_saved_name', 'string', []),
    savedText: call('vantrel_page_saved_text', 'string', []),
    takeSaved: call('vantrel_page_take_saved', null, []),
    compute: call('vantrel_page_compute', 'number', ['number']),
    finished: call('vantrel_page_finished', 'number', []),
    pixels: call('vantrel_page_pixels', 'number', []),
    width: call('vantrel_page_width', 'number', []),
    height: call('vantrel_page_height', 'number', []),
    preview: call('vantrel_page_preview', 'number', ['number']),
    ticks: call('vantrel_page_ticks', 'string', ['number']),
    pointerStatus: call('vantrel_page_pointer_status', 'string', ['number', 'number']),
    pinned: call('vantrel_page_pinned', 'number', []),
    orbitRequest: call('vantrel_page_request_orbit', 'number', ['number']),
    orbitColumn: call('vantrel_page_orbit_column', 'number', []),
    orbitLines: call('vantrel_page_orbit_lines', 'string', []),
    orbitStates: call('vantrel_page_orbit_states', 'string', ['number']),
    orbitCsv: call('vantrel_page_orbit_csv', 'string', []),
    orbitFileName: call('vantrel_page_orbit_file_name', 'string', []),
    viewText: call('vantrel_page_view_text', 'string', []),
    readout: call('vantrel_page_readout', 'string', []),
    title: call('vantrel_page_title', 'string', []),
    pictureName: call('vantrel_page_picture_name', 'string', []),
    note: call('vantrel_page_note', 'string', []),
    takeHistory: call('vantrel_page_take_history', 'number', []),
    heap: () => module.HEAPU8,
  };
}

// Loads the engine and calls ready with its functions once it runs, or fail with a line that
// says what went wrong.
export function loadEngine(ready, fail) {
  const engineScript = threaded ? 'explore-engine-threads.js' : 'explore-engine.js';
  window.Module = {
    print: text => console.log(text),
    printErr: text => console.log(text),
    onAbort: what => fail('the engine stopped: ' + what),
    onRuntimeInitialized: function () {
      try {
        ready(bind(window.Module));
      } catch (error) {
        fail(String(error && error.message || error));
      }
    },
  };
  const script = document.createElement('script');
  script.src = engineScript;
  script.onerror = () => fail('its engine, ' + engineScript + ', did not load');
  document.body.appendChild(script);
}
