// The content-blocking benchmark's peer, an independent ad-block engine (npm @ghostery/adblocker):
//   node --expose-gc peer-benchmark.cjs <peers folder> <pairs file> <easylist> <easyprivacy>
// Each line of the pairs file is "type url page-host". Prints one JSON object: the time to read
// EasyList, and both lists (ms, the faster of three after one to warm up); the memory the engine
// holds after reading both (MiB, after a collection, the lists' text not counted); and the
// time per request of the pairs (µs, warm, parsing the request included), with how many it
// blocks.
const path = require('path');
const fs = require('fs');
const [peers, pairsFile, easyListFile, easyPrivacyFile] = process.argv.slice(2);
const { FiltersEngine, Request } = require(path.join(peers, 'node_modules', '@ghostery', 'adblocker'));
const readBoth = () =>
  Buffer.concat([fs.readFileSync(easyListFile), Buffer.from('\n'), fs.readFileSync(easyPrivacyFile)]).toString('utf8');
const pairs = fs
  .readFileSync(pairsFile, 'utf8')
  .split('\n')
  .filter((line) => line)
  .map((line) => {
    const [type, url, page] = line.split(' ');
    return { type, url, sourceUrl: 'https://' + page + '/' };
  });

function fastestRead(text) {
  let best = Infinity;
  for (let i = 0; i < 4; ++i) {
    const start = process.hrtime.bigint();
    FiltersEngine.parse(text);
    const ms = Number(process.hrtime.bigint() - start) / 1e6;
    if (i > 0) best = Math.min(best, ms);
  }
  return best;
}

function collected() {
  global.gc();
  global.gc();
  const usage = process.memoryUsage();
  return usage.heapUsed + usage.external;
}

// Memory first, before other reads leave garbage behind: the engine alone. The baseline is
// taken before the text is read and the text is let go before the second figure, so neither
// counts the list text (nor a flattened copy of it) unless the engine itself keeps it.
const out = {};
const before = collected();
let text = readBoth();
const engine = FiltersEngine.parse(text);
text = null;
out.heldMiB = (collected() - before) / (1024 * 1024);
const easyList = fs.readFileSync(easyListFile, 'utf8');
const both = readBoth();
out.readEasyListMs = fastestRead(easyList);
out.readBothMs = fastestRead(both);

let blocked = 0;
for (const p of pairs) blocked += engine.match(Request.fromRawDetails(p)).match ? 1 : 0;
out.blocked = blocked;
let rounds = 0;
const start = process.hrtime.bigint();
let elapsed = 0;
while (elapsed < 2e9) {
  for (const p of pairs) engine.match(Request.fromRawDetails(p));
  ++rounds;
  elapsed = Number(process.hrtime.bigint() - start);
}
out.perRequestUs = elapsed / 1e3 / (rounds * pairs.length);
process.stdout.write(JSON.stringify(out) + '\n');
