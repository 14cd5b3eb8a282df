// Each round: the server's rules replace the dynamic rules, then the server's page is opened
// under them and closed once loaded. Last, one rule past the engine's limit is offered. What
// the engine said goes to the server's /report.
async function replaceRules(rules) {
  const old = await chrome.declarativeNetRequest.getDynamicRules();
  await chrome.declarativeNetRequest.updateDynamicRules({removeRuleIds: old.map(r => r.id), addRules: rules});
  return (await chrome.declarativeNetRequest.getDynamicRules()).length;
}

function openAndClose(url) {
  return new Promise((resolve, reject) => {
    const listener = (id, info, tab) => {
      if (tab.url === url && info.status === 'complete') {
        chrome.tabs.onUpdated.removeListener(listener);
        chrome.tabs.remove(id).then(resolve, resolve);
      }
    };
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
      if (round !== 'full') await openAndClose(`${base}/page.html?round=${round}`);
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
