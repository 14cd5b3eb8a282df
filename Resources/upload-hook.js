// Morvane's upload hook, in the page's own world from document start. While the agent hands a
// file to a page, a button that would open the file chooser opens none: the file input it
// would have opened is marked as waiting, and the agent fills that input instead.
(() => {
  'use strict';
  if (window.__morvaneUploadHook) return;
  Object.defineProperty(window, '__morvaneUploadHook', { value: true });
  const root = () => document.documentElement;
  const armed = () => !!root() && root().hasAttribute('data-morvane-upload-armed');
  const mark = (input) => {
    for (const old of document.querySelectorAll('input[data-morvane-upload-pending]')) old.removeAttribute('data-morvane-upload-pending');
    input.setAttribute('data-morvane-upload-pending', '');
    document.dispatchEvent(new CustomEvent('morvane-upload-pending'));
  };
  const isFile = (el) => el instanceof HTMLInputElement && el.type === 'file';
  const click = HTMLElement.prototype.click;
  HTMLElement.prototype.click = function () {
    if (isFile(this) && armed()) { mark(this); return; }
    return click.call(this);
  };
  const showPicker = HTMLInputElement.prototype.showPicker;
  if (showPicker) {
    HTMLInputElement.prototype.showPicker = function () {
      if (isFile(this) && armed()) { mark(this); return; }
      return showPicker.call(this);
    };
  }
  // A click that reaches a file input by itself (a label, a plain click) is held the same way.
  document.addEventListener('click', (e) => {
    const t = e.target;
    if (isFile(t) && armed()) { e.preventDefault(); mark(t); }
  }, true);
})();
