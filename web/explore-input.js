// The explorer page's input: the pointer, the fingers, the wheel and the keys on the canvas,
// turned into calls of the engine's navigation in the picture's pixels. The keys are the engine's
// key table's (src/page/PageKeys.cpp): it makes the edits of the view itself and names the
// commands that are the page's, which actions makes; edited follows every call. pointer hears
// of the pixel under the pointer (over, with null once it has left the canvas). A click or a tap,
// a press let go on its own pixel without a drag, pins its column in the engine's navigation.

// One notch of a wheel, as browsers count it in pixels, lines or pages.
const PIXELS_PER_NOTCH = 100;
const LINES_PER_NOTCH = 3;

export function listenInput(canvas, boxFrame, engine, edited, actions, pointer) {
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
    // A finger has no pointer over the picture before it touches: the status line says the pixel
    // it touched, and keeps it once it is lifted.
    pointer.over(pixelOf(event.clientX, event.clientY));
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
    edited();
  }

  // The pixel under the pointer, pressed or not, for the readout's period of its column; none
  // once it has left the canvas.
  function onPointerHover(event) {
    if (event.type === 'pointerleave') {
      engine.point(-1, -1);
    } else {
      engine.point(...pixelOf(event.clientX, event.clientY));
    }
    if (actions.pointed) {
      actions.pointed();
    }
  }

  function onPointerMove(event) {
    pointer.over(pixelOf(event.clientX, event.clientY));
    onPointerHover(event);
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
    edited();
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
    edited();
  }

  function onWheel(event) {
    event.preventDefault();
    // Shift turns a wheel sideways in some browsers; a trackpad's pinch comes with Ctrl, and
    // zooms both ranges as the wheel does.
    const delta = event.deltaY !== 0 ? event.deltaY : event.shiftKey ? event.deltaX : 0;
    const perNotch = event.deltaMode === WheelEvent.DOM_DELTA_LINE ? LINES_PER_NOTCH
      : event.deltaMode === WheelEvent.DOM_DELTA_PAGE ? 1 : PIXELS_PER_NOTCH;
    const axes = event.shiftKey ? 1 : event.altKey ? 2 : 0;
    pointer.over(pixelOf(event.clientX, event.clientY));
    engine.wheel(...pixelOf(event.clientX, event.clientY), -delta / perNotch, axes);
    edited();
  }

  // The desktop window's keys, while the canvas has the focus; any other key stays the browser's.
  function onKey(event) {
    const command = engine.key(event.key, event.ctrlKey || event.metaKey ? 1 : 0,
                               event.altKey ? 1 : 0);
    if (!command) {
      return;
    }
    event.preventDefault();
    if (actions[command]) {
      actions[command]();
    }
    edited();
  }

  canvas.addEventListener('pointerdown', onPointerDown);
  canvas.addEventListener('pointermove', onPointerMove);
  canvas.addEventListener('pointerleave', onPointerHover);
  canvas.addEventListener('pointerup', onPointerUp);
  canvas.addEventListener('pointercancel', onPointerUp);
  canvas.addEventListener('lostpointercapture', onPointerUp);
  canvas.addEventListener('pointerleave', event => {
    if (event.pointerType === 'mouse' && !pointers.has(event.pointerId)) {
      pointer.over(null);
    }
  });
  canvas.addEventListener('wheel', onWheel, {passive: false});
  canvas.addEventListener('keydown', onKey);
  canvas.addEventListener('contextmenu', event => event.preventDefault());
}
