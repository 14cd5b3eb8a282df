// What the paint-check pages share: telling the test server what was pressed, and a "Keep" box in
// a closed shadow root on a host the pointer passes through, laid over a row (its host returned).
const told = (what) => fetch('/echo', { method: 'POST', body: what });
function shut(row, css) {
  const host = document.createElement('span');
  host.className = 'host';
  row.appendChild(host);
  host.attachShadow({ mode: 'closed' }).innerHTML =
    `<div style="position:absolute; left:0; top:0; width:300px; height:50px; background:#fff; color:#000; ${css}">Keep</div>`;
  return host;
}
