// Morvane's upload hook, in the agent's own world from document start, before any page script.
// While the agent hands a file to a page, a file chooser that a click would open stays shut: the
// file input it would have opened is kept as waiting, and the agent fills that input instead.
// Nothing of it is in the page's world: no global, no attribute, no replaced method.
(() => {
  'use strict';
  if (window.__morvaneUploadHook) return;
  let armed = false;
  let waiting = null;
  let onPending = null;
  const isFile = (el) => el instanceof HTMLInputElement && el.type === 'file';
  // Every click reaches a file input as a click event, whoever starts it (the page's own
  // `input.click()`, a label, a plain click): cancelling it keeps the chooser shut.
  window.addEventListener('click', (e) => {
    const t = e.target;
    if (!armed || !isFile(t)) return;
    e.preventDefault();
    waiting = new WeakRef(t);
    if (onPending) onPending();
  }, true);
  Object.defineProperty(window, '__morvaneUploadHook', {
    value: Object.freeze({
      // Arms the hook around `run`; resolves once a file input waits, or after `ms`.
      async armed(run, ms) {
        armed = true;
        try {
          const marked = new Promise((resolve) => {
            const timer = setTimeout(() => { onPending = null; resolve(false); }, ms);
            onPending = () => { clearTimeout(timer); onPending = null; resolve(true); };
          });
          run();
          await marked;
        } finally {
          armed = false;
        }
      },
      waiting() {
        const el = waiting && waiting.deref();
        return el && el.isConnected ? el : null;
      },
      wait(el) { waiting = el ? new WeakRef(el) : null; },
    }),
  });
})();
