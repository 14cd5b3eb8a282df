// Playwright's own verdict on pressing controls: for each one, a trial click runs its
// actionability checks (visible, stable, receives the events, enabled) without acting.
//   node playwright-verdict.mjs <chromium> <profile folder> <controls JSON> [<width>x<height>]
// The controls are [{url, role, name, nth}] (role "" finds the control by its label, nth the
// one of that name, 0 unless given); the answer,
// on standard output, is [{ok, why}] in the same order.
import { chromium } from 'playwright-core';

const [executablePath, profile, controlsText, size = '900x600'] = process.argv.slice(2);
const [width, height] = size.split('x').map(Number);
const controls = JSON.parse(controlsText);
const context = await chromium.launchPersistentContext(profile, {
  executablePath,
  headless: true,
  viewport: { width, height },
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--password-store=basic'],
});
const page = context.pages()[0] || await context.newPage();
const verdicts = [];
let shown = '';
for (const c of controls) {
  if (c.url !== shown) {
    await page.goto(c.url, { waitUntil: 'load' });
    shown = c.url;
  }
  const target = c.role ? page.getByRole(c.role, { name: c.name, exact: true }) : page.getByLabel(c.name, { exact: true });
  try {
    await target.nth(c.nth || 0).click({ trial: true, timeout: c.timeout || 2000 });
    verdicts.push({ ok: true, why: '' });
  } catch (e) {
    // The call log's last word on the element says why it waited: what intercepts the pointer,
    // that it is not enabled, not visible or not stable.
    const log = String(e.message).replace(/\x1b\[[0-9;]*m/g, '').split('\n').map((l) => l.trim()).filter((l) => l.startsWith('- '));
    const why = log.reverse().find((l) => /intercepts pointer events|not enabled|not visible|not stable|outside of the viewport/.test(l));
    verdicts.push({ ok: false, why: why || String(e.message).split('\n')[0] });
  }
}
await context.close();
process.stdout.write(JSON.stringify(verdicts));
