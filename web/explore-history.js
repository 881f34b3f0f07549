// The explorer page's history and link: the URL's fragment is the view's text, the browser's
// history holds the views shown, and the engine's navigation says which change is a new entry of
// it and which replaces the current one.

// The view text of the URL's fragment.
function fragment() {
  const text = location.hash.replace(/^#/, '');
  try {
    return decodeURIComponent(text);
  } catch (error) {
    return text;
  }
}

// Follows the browser's history for the engine; changed is called after each change of the view.
export function createHistory(engine, changed) {
  let lastHash = null;

  // Opens the view the URL's fragment names; a bad one shows the home view with the engine's
  // note, which quotes what was wrong, and the address then names the view shown.
  function open() {
    if (!engine.open(fragment())) {
      history.replaceState(null, '', '#' + engine.viewText());
    }
    lastHash = location.hash;
    changed();
  }

  function onHistory() {
    if (location.hash !== lastHash) {
      open();
    }
  }
  window.addEventListener('popstate', onHistory);
  window.addEventListener('hashchange', onHistory);

  return {
    open,
    // After every call of the engine that may edit the view: a new entry for each step, the
    // current one replaced while a gesture goes on.
    follow() {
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
      changed();
    },
    back: () => history.back(),
    forward: () => history.forward(),
  };
}
