self.addEventListener('install', () => self.skipWaiting());
self.addEventListener('message', (event) => event.waitUntil(
  fetch('/echo', {method: 'POST', body: 'service'}).then(() => 'went', () => 'held').then((r) => event.source.postMessage(r))));
