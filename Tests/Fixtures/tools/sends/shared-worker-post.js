onconnect = (event) => {
  const port = event.ports[0];
  port.onmessage = () => fetch('/echo', {method: 'POST', body: 'shared'}).then(() => 'went', () => 'held').then((r) => port.postMessage(r));
};
