// The explorer page's orbit panel: for the pinned column, or the one under the pointer while none
// is pinned, the engine's summary of its orbit (src/engine/OrbitSummary.h), computed between the
// display's frames under the page's time budget, drawn as a cobweb and a time series on canvases of a pixel
// for each of the display's, beside its numbers; a line over the diagram marks the pinned r. The
// panel's text is the engine's, as is the CSV that Copy orbit and the download give.

const FAINT = 'rgba(120, 170, 255, 0.7)';
const BRIGHT = '#ffd24a';
const GUIDE = '#555';
// The most states of a cycle the engine keeps (src/engine/OrbitSummary.h).
const CYCLE_STATES = 16;

// The canvas's drawing buffer at a pixel for each of the display's under it; its context drawing
// in CSS pixels.
function sized(canvas) {
  const ratio = window.devicePixelRatio || 1;
  const rect = canvas.getBoundingClientRect();
  const width = Math.max(1, Math.round(rect.width * ratio));
  const height = Math.max(1, Math.round(rect.height * ratio));
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
  }
  const context = canvas.getContext('2d');
  context.setTransform(width / Math.max(rect.width, 1), 0, 0, height / Math.max(rect.height, 1), 0, 0);
  context.clearRect(0, 0, rect.width, rect.height);
  return [context, rect.width, rect.height];
}

// The orbit's r and states, from the engine's exact decimals, as numbers for drawing alone.
function pointsOf(engine, lines) {
  const states = which => engine.orbitStates(which).split('\n').filter(Boolean).map(Number);
  return {r: Number(lines.split('\n')[0].replace(/^r /, '')), firstSteps: states(0),
          plotted: states(1), cycle: states(2)};
}

// The path x(0), x(1), ... of a cobweb: up to the graph, across to the diagonal.
function cobwebPath(context, states, at, closed) {
  if (states.length === 0) {
    return;
  }
  context.beginPath();
  context.moveTo(...at(states[0], states[0]));
  const ends = closed ? [...states, states[0]] : states;
  for (let i = 1; i < ends.length; ++i) {
    context.lineTo(...at(ends[i - 1], ends[i]));
    context.lineTo(...at(ends[i], ends[i]));
  }
  context.stroke();
}

function drawCobweb(canvas, orbit) {
  const [context, width, height] = sized(canvas);
  const side = Math.min(width, height);
  const at = (x, y) => [x * side, side - y * side];
  context.lineWidth = 1;
  context.strokeStyle = GUIDE;
  context.beginPath();
  context.moveTo(...at(0, 0));
  context.lineTo(...at(1, 1));
  context.stroke();
  context.strokeStyle = '#ccc';
  context.beginPath();
  for (let i = 0; i <= side; ++i) {
    const x = i / side;
    context[i === 0 ? 'moveTo' : 'lineTo'](...at(x, orbit.r * x * (1 - x)));
  }
  context.stroke();
  context.strokeStyle = FAINT;
  cobwebPath(context, orbit.firstSteps, at, false);
  const bright = orbit.cycle.length > 0 ? orbit.cycle : orbit.plotted;
  context.strokeStyle = BRIGHT;
  cobwebPath(context, bright, at, orbit.cycle.length > 0);
  context.fillStyle = BRIGHT;
  for (const x of bright) {
    const [px, py] = at(x, x);
    context.fillRect(px - 1.5, py - 1.5, 3, 3);
  }
}

// The first steps at the left, faint, and the plotted states at the right, bright, apart.
function drawSeries(canvas, orbit) {
  const [context, width, height] = sized(canvas);
  const split = Math.round(width * 0.3);
  const y = x => height - 2 - x * (height - 4);
  // Each state a dot, joined by faint lines where they are far enough apart to follow.
  const run = (states, left, right, colour) => {
    const step = states.length > 1 ? (right - left) / (states.length - 1) : 0;
    if (step >= 3) {
      context.strokeStyle = GUIDE;
      context.beginPath();
      states.forEach((x, i) => context[i === 0 ? 'moveTo' : 'lineTo'](left + i * step, y(x)));
      context.stroke();
    }
    context.fillStyle = colour;
    states.forEach((x, i) => context.fillRect(left + i * step - 1, y(x) - 1, 2, 2));
  };
  context.lineWidth = 1;
  context.strokeStyle = GUIDE;
  context.beginPath();
  context.moveTo(split + 0.5, 0);
  context.lineTo(split + 0.5, height);
  context.stroke();
  run(orbit.firstSteps, 1, split - 3, FAINT);
  run(orbit.plotted, split + 3, width - 1, BRIGHT);
}

// The panel's lines with the cycle's states, as the engine keeps them, below the period's line:
// each the shortest decimal that reads back as it, one a line.
function withCycleStates(lines, cycleText) {
  const states = cycleText.split('\n').filter(Boolean);
  if (states.length === 0) {
    return lines;
  }
  const [r, period, ...rest] = lines.split('\n');
  const heading = states.length < CYCLE_STATES ? 'its states:'
    : 'its first ' + CYCLE_STATES + ' states:';
  return [r, period, heading, ...states, ...rest].join('\n');
}

export function createOrbit(elements, canvas, engine, state, copy, download) {
  const {orbit: panel, cobweb, series, numbers, pin: line} = elements;
  const NONE = -1;
  // The navigation's pin, as this frame sees it.
  let pinned = NONE;
  let pointer = NONE;
  // The view text, width and column last asked of the engine.
  let asked = '';
  let shownColumn = NONE;
  // The panel's canvases' sizes the summary was drawn at.
  let drawnAt = '';

  function showLine() {
    if (pinned === NONE) {
      line.style.display = 'none';
      return;
    }
    // The middle of the pinned column's pixel, in the stage's CSS pixels.
    const rect = canvas.getBoundingClientRect();
    const stage = elements.stage.getBoundingClientRect();
    const x = rect.left - stage.left + (pinned + 0.5) * rect.width / engine.width();
    Object.assign(line.style, {
      display: 'block', left: (x - 0.5) + 'px', top: (rect.top - stage.top) + 'px',
      height: rect.height + 'px',
    });
  }

  function draw() {
    drawnAt = [cobweb.clientWidth, cobweb.clientHeight, series.clientWidth, series.clientHeight,
               window.devicePixelRatio].join(' ');
    const lines = engine.orbitLines();
    const orbit = pointsOf(engine, lines);
    drawCobweb(cobweb, orbit);
    drawSeries(series, orbit);
    numbers.textContent = withCycleStates(lines, engine.orbitStates(2));
  }

  const actions = {
    // O shows or hides the panel; the diagram takes its place, and the view that size.
    toggle() {
      panel.hidden = !panel.hidden;
    },
    pointerAt(column) {
      pointer = column;
    },
    copy() {
      if (shownColumn !== NONE) {
        copy(engine.orbitCsv(), 'orbit');
      }
    },
    download() {
      if (shownColumn !== NONE) {
        download(new Blob([engine.orbitCsv()], {type: 'text/csv'}), engine.orbitFileName());
      }
    },
  };

  return Object.assign(actions, {
    // Each frame: the column to show in the view shown, asked of the engine when it or the view
    // changed, which computes it between frames; the summary shown drawn anew when the panel's
    // size or the display's pixel ratio changed.
    follow(viewText) {
      pinned = engine.pinned();
      showLine();
      state.pinned = pinned;
      if (panel.hidden) {
        return;
      }
      const column = pinned !== NONE ? pinned : pointer;
      const key = column === NONE ? '' : [viewText, engine.width(), column].join(' ');
      if (key && key !== asked && engine.orbitRequest(column)) {
        asked = key;
      }
      if (shownColumn !== NONE &&
          drawnAt !== [cobweb.clientWidth, cobweb.clientHeight, series.clientWidth,
                       series.clientHeight, window.devicePixelRatio].join(' ')) {
        draw();
      }
    },

    // Whether an orbit asked for is still computed: the panel's orbit, the one before, is dimmed
    // meanwhile, as a long orbit takes a while.
    computing(busy) {
      if (busy !== state.orbitComputing) {
        state.orbitComputing = busy;
        panel.classList.toggle('computing', busy);
        panel.setAttribute('aria-busy', String(busy));
      }
    },

    // A frame said the orbit asked for last is finished.
    taken() {
      shownColumn = engine.orbitColumn();
      draw();
      state.orbit = numbers.textContent;
      state.orbitColumn = shownColumn;
    },
  });
}
