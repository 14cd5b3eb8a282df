  // ---- page-agent/entry.js ----------------------------------------------------------------------
  // The methods the native side calls through window.__morvane, and the frame's hello; this part
  // closes the closure core.js opens.
  const methods = {
    snapshot, find, act,
    text: readText,
    whoami: () => Object.assign({ doc: DOC, path: currentPath() }, whereFrom()),
    frameRect,
    frameSight,
    maskPlaces,
    annotate,
    fileInputs,
    stageFile, resolveUpload, deliverFiles, commitUpload, pasteRows,
  };

  Object.defineProperty(window, '__morvane', {
    value: Object.freeze({
      doc: DOC,
      async call(method, args) {
        const f = Object.prototype.hasOwnProperty.call(methods, method) ? methods[method] : null;
        if (!f) return { error: `Morvane's reader has no method ${quote(String(method))}.` };
        return await f(args && typeof args === 'object' ? args : {});
      },
    }),
  });

  if (!isMain) post(Object.assign({ type: 'hello', doc: DOC, path: currentPath(), frameId: window.__morvaneFrameId, pageId: window.__morvanePageId }, whereFrom()));
})();
