// The explorer page's drawing: the picture the engine fills, put on the canvas, and while its
// columns come in, the picture from before the view changed, moved and scaled beneath them.

// A preview blown up past any use, after a deep zoom, is left out.
const FAR = 1e7;
// The most pixels the canvas's drawing buffer has, a 4K screen's: each pixel costs the page some
// 30 bytes (the counts, the picture, its copies and the canvases), so that a display of a high
// pixel ratio cannot make it hold gigabytes. Beyond it the picture keeps the canvas's shape at
// fewer pixels, and the browser scales it to the display's.
const MOST_PIXELS = 3840 * 2160;

// The canvas's drawing buffer: a pixel for each of the display's under it, up to MOST_PIXELS, and
// beyond them the same shape scaled down; then also the display's pixels, which it stands for.
export function canvasSize(canvas) {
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
export function sayCap(capLine, canvas, display) {
  capLine.textContent = display
    ? 'the picture is ' + canvas.width + ' × ' + canvas.height + ' pixels, scaled to the ' +
      'display\'s ' + display[0] + ' × ' + display[1] + ': the page holds at most ' +
      (MOST_PIXELS / 1e6).toFixed(1) + ' megapixels'
    : '';
}

export function createDrawing(canvas, context, engine, threaded, capLine) {
  context.imageSmoothingEnabled = false;
  // The exact columns of a picture in progress, transparent where a column is missing, and the
  // picture the canvas showed before the view changed.
  const exact = document.createElement('canvas');
  const exactContext = exact.getContext('2d');
  const preview = document.createElement('canvas');
  const previewContext = preview.getContext('2d', {alpha: false});
  let previewArea = null;
  let snapshotTaken = false;
  let image = null;

  function takeSnapshot() {
    preview.width = canvas.width;
    preview.height = canvas.height;
    previewContext.drawImage(canvas, 0, 0);
  }

  // The engine's picture as an ImageData, in the layout both front ends share: RGBA, row by row.
  function picture(width, height) {
    const start = engine.pixels();
    const bytes = width * height * 4;
    if (threaded) {
      // A copy, as an ImageData cannot hold the threaded engine's shared memory.
      if (!image || image.width !== width || image.height !== height) {
        image = new ImageData(width, height);
      }
      image.data.set(engine.heap().subarray(start, start + bytes));
      return image;
    }
    // The engine's own memory, read where it lies rather than copied every frame; made anew each
    // time, as the memory's buffer is replaced when it grows.
    return new ImageData(new Uint8ClampedArray(engine.heap().buffer, start, bytes), width, height);
  }

  return {
    // Follows the size of the canvas on the page; resizing clears the canvas, so what it showed
    // is caught first, as the next view's preview.
    followSize() {
      const [width, height, display] = canvasSize(canvas);
      if (width === canvas.width && height === canvas.height) {
        return;
      }
      takeSnapshot();
      snapshotTaken = true;
      canvas.width = width;
      canvas.height = height;
      sayCap(capLine, canvas, display);
      context.imageSmoothingEnabled = false;
      engine.resize(width, height);
    },

    // The render restarted: what the canvas shows is the preview, where the engine places it.
    restarted() {
      if (!snapshotTaken) {
        takeSnapshot();
      }
      snapshotTaken = false;
      previewArea = [0, 1, 2, 3].map(index => engine.preview(index));
    },

    draw(finished) {
      const width = engine.width();
      const height = engine.height();
      if (canvas.width !== width || canvas.height !== height) {
        return;
      }
      const shown = picture(width, height);
      if (finished) {
        // The finished picture goes on the canvas as it is, byte for byte.
        context.putImageData(shown, 0, 0);
        return;
      }
      if (exact.width !== width || exact.height !== height) {
        exact.width = width;
        exact.height = height;
      }
      exactContext.putImageData(shown, 0, 0);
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
    },
  };
}
