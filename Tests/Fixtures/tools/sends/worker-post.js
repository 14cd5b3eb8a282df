onmessage = () => fetch('/echo', {method: 'POST', body: 'worker'}).then(() => 'went', () => 'held').then(postMessage);
