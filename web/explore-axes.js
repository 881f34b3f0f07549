// The explorer page's axes: r along the bottom of the canvas and x along its left, as elements
// beside it, so that the canvas's own pixels stay the view's picture. The engine places each tick
// (src/view/AxisTicks.h) at the picture's pixel that holds its decimal; here that pixel's middle
// becomes a CSS position, through the canvas's drawing buffer's pixels per CSS pixel, which the
// device pixel ratio sets.

// The engine's ticks of one axis: the offset's label, then pixel and label per tick.
function ticksOf(text) {
  const [offset, ...lines] = text.split('\n');
  return {
    offset,
    ticks: lines.filter(Boolean).map(line => {
      const space = line.indexOf(' ');
      return {pixel: Number(line.slice(0, space)), label: line.slice(space + 1)};
    }),
  };
}

export function createAxes(elements, canvas, engine) {
  const {stage, raxis, xaxis, roffset, xoffset} = elements;
  // What the axes were drawn for: the view and the canvas's size in its pixels and in CSS's.
  let drawnFor = '';

  function fill(axis, offsetLine, text, along, pixels, extent) {
    const {offset, ticks} = ticksOf(text);
    axis.replaceChildren(...ticks.flatMap(({pixel, label}) => {
      const at = (pixel + 0.5) * extent / pixels + 'px';
      const mark = document.createElement('div');
      mark.className = 'tick';
      // The mark's one CSS pixel is centred on the pixel's middle.
      mark.style[along] = 'calc(' + at + ' - 0.5px)';
      const words = document.createElement('span');
      words.className = 'label';
      words.style[along] = at;
      words.textContent = label;
      return [mark, words];
    }));
    offsetLine.textContent = offset;
    // Every tick keeps its mark; a label that would touch the last one shown is left out, as a
    // narrow canvas has no room for ten of them.
    const spans = [...axis.querySelectorAll('.label')].map(label => {
      const box = label.getBoundingClientRect();
      return along === 'left' ? [box.left, box.right, label] : [box.top, box.bottom, label];
    }).sort((a, b) => a[0] - b[0]);
    let end = -Infinity;
    for (const [start, stop, label] of spans) {
      label.classList.toggle('crowded', start < end + 4);
      if (start >= end + 4) {
        end = stop;
      }
    }
  }

  return {
    shown() {
      return stage.classList.contains('axes');
    },

    // A toggles them; the canvas takes their place, and the view that size.
    toggle() {
      stage.classList.toggle('axes');
      drawnFor = '';
    },

    // Draws them anew when the view or the canvas's size has changed since they were last drawn.
    follow(viewText) {
      if (!this.shown()) {
        return;
      }
      const rect = canvas.getBoundingClientRect();
      const width = engine.width();
      const height = engine.height();
      const key = [viewText, width, height, rect.width, rect.height].join(' ');
      if (key === drawnFor) {
        return;
      }
      drawnFor = key;
      // Row 0 is the top, x's high end: the engine counts rows down from it, as the picture does.
      fill(raxis, roffset, engine.ticks(0), 'left', width, rect.width);
      fill(xaxis, xoffset, engine.ticks(1), 'top', height, rect.height);
    },
  };
}
