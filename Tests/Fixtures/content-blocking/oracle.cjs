// An independent ad-block engine as the oracle: node oracle.cjs <peers folder> <pairs file> <list>...
// Each line of the pairs file is "type url page-host"; each answer line is 1 (blocked) or 0.
const path = require('path');
const fs = require('fs');
const [peers, pairsFile, ...lists] = process.argv.slice(2);
const { FiltersEngine, Request } = require(path.join(peers, 'node_modules', '@ghostery', 'adblocker'));
const text = lists.map((file) => fs.readFileSync(file, 'utf8')).join('\n');
const engine = FiltersEngine.parse(text, { loadCosmeticFilters: false });
for (const line of fs.readFileSync(pairsFile, 'utf8').split('\n')) {
  if (!line) continue;
  const [type, url, page] = line.split(' ');
  const { match } = engine.match(Request.fromRawDetails({ type, url, sourceUrl: 'https://' + page + '/' }));
  process.stdout.write((match ? '1' : '0') + '\n');
}
