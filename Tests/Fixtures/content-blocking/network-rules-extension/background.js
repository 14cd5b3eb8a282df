// Each round: the server's rules replace the dynamic rules, then the server's page is opened
// under them and closed once loaded. Last, one rule past the engine's limit is offered. What
// the engine said goes to the server's /report.
//
// The browser lets a page's frame-wide allow rule count for its requests only once it has seen
// the page commit, and a request the page makes at once can reach it before that: so the server
// holds the page's body, which names every resource, until /committed says the browser saw it.
async function replaceRules(rules) {
  const old = await chrome.declarativeNetRequest.getDynamicRules();
  await chrome.declarativeNetRequest.updateDynamicRules({removeRuleIds: old.map(r => r.id), addRules: rules});
  return (await chrome.declarativeNetRequest.getDynamicRules()).length;
}

function openAndClose(url, committed) {
  return new Promise((resolve, reject) => {
    const onCommitted = (details) => {
      if (details.frameId === 0 && details.url === url) {
        chrome.webNavigation.onCommitted.removeListener(onCommitted);
        fetch(committed).catch(reject);
      }
    };
    const listener = (id, info, tab) => {
      if (tab.url === url && info.status === 'complete') {
        chrome.tabs.onUpdated.removeListener(listener);
        chrome.tabs.remove(id).then(resolve, resolve);
      }
    };
    chrome.webNavigation.onCommitted.addListener(onCommitted);
    chrome.tabs.onUpdated.addListener(listener);
    chrome.tabs.create({url}).catch(reject);
  });
}

async function run() {
  const base = (await (await fetch(chrome.runtime.getURL('server.json'))).json()).base;
  const report = {limit: chrome.declarativeNetRequest.MAX_NUMBER_OF_DYNAMIC_RULES, installed: {}};
  try {
    for (const round of ['plain', 'site', 'full']) {
      const rules = await (await fetch(`${base}/rules.json?round=${round}`)).json();
      report.installed[round] = await replaceRules(rules);
      if (round !== 'full') await openAndClose(`${base}/page.html?round=${round}`, `${base}/committed?round=${round}`);
    }
    try {
      await chrome.declarativeNetRequest.updateDynamicRules(
          {addRules: [{id: 1000000, priority: 1, action: {type: 'block'}, condition: {urlFilter: '||one-more.example^'}}]});
      report.pastLimit = 'taken';
    } catch (e) {
      report.pastLimit = String(e && e.message || e);
    }
    report.afterPastLimit = (await chrome.declarativeNetRequest.getDynamicRules()).length;
  } catch (e) {
    report.error = String(e && e.message || e);
  }
  await fetch(`${base}/report`, {method: 'POST', body: JSON.stringify(report)});
}

run();
