// The explorer page's bar: the readout, the menus and fields of the view's style, palette, steps
// and states, the buttons, and the note, all from the engine's view and message.

// The fields of a view text by name, as the engine writes them: every field, once.
export function fieldsOf(text) {
  return new Map(text.split('&').map(field => field.split('=')));
}

// elements holds the bar's elements by id; state is the page's own account of itself, which
// show fills; edited follows every call of the engine; actions makes the page's commands.
export function createControls(elements, state, engine, edited, actions) {
  const controls = [['style', elements.style], ['palette', elements.palette],
                    ['n', elements.steps], ['m', elements.states]];

  function show() {
    elements.readout.textContent = engine.readout();
    document.title = engine.title();
    state.view = engine.viewText();
    // An edit makes the picture unfinished at once, before the next frame starts its render.
    state.finished = engine.finished() !== 0;
    const fields = fieldsOf(state.view);
    for (const [name, control] of controls) {
      if (document.activeElement !== control || control.tagName === 'SELECT') {
        control.value = fields.get(name);
      }
    }
    elements.palette.disabled = fields.get('style') !== 'density';
    state.note = engine.note();
    elements.note.textContent = state.note;
  }

  for (const name of engine.palettes().split(' ').filter(Boolean)) {
    const option = document.createElement('option');
    option.value = option.textContent = name;
    elements.palette.appendChild(option);
  }
  elements.style.addEventListener('change', () => {
    // The style key goes round the styles in their order, as D does, until it reaches the
    // chosen one.
    for (let turn = 0; turn < 3 && elements.style.value !== fieldsOf(engine.viewText()).get('style');
         ++turn) {
      engine.command('style');
    }
    edited();
  });
  elements.palette.addEventListener('change', () => {
    engine.setField('palette', elements.palette.value);
    edited();
  });
  for (const [name, control] of [['n', elements.steps], ['m', elements.states]]) {
    const take = () => {
      engine.setField(name, control.value);
      edited();
      // The field as the view took it: a refused value gives way to the view's, beside the note
      // that says why, rather than stay as if it were shown.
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
  elements.menu.addEventListener('click', () => {
    const open = elements.bar.classList.toggle('open');
    elements.menu.setAttribute('aria-expanded', String(open));
  });
  const buttons = {
    home: () => engine.command('home'),
    back: actions.back,
    forward: actions.forward,
    copy: actions.copyLink,
    save: actions.save,
  };
  for (const [id, action] of Object.entries(buttons)) {
    elements[id].addEventListener('click', () => {
      action();
      edited();
    });
  }
  return {show};
}
