// Times tool calls through the browser's MCP endpoint with the official SDK client, one call for
// each line read: "<tool> <JSON arguments>". Prints, for each, one JSON line: the call's time in
// milliseconds, whether it failed, and the size of its first text.
// Usage: node sdk-timer.mjs <endpoint> <token>
import { createInterface } from "node:readline";
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StreamableHTTPClientTransport } from "@modelcontextprotocol/sdk/client/streamableHttp.js";

const [endpoint, token] = process.argv.slice(2);
const transport = new StreamableHTTPClientTransport(new URL(endpoint), {
  requestInit: { headers: { Authorization: `Bearer ${token}` } },
});
const client = new Client({ name: "morvane-benchmarks", version: "1" });
await client.connect(transport);
console.log(JSON.stringify({ ready: true }));

for await (const line of createInterface({ input: process.stdin })) {
  const space = line.indexOf(" ");
  const name = space < 0 ? line : line.slice(0, space);
  const args = space < 0 ? {} : JSON.parse(line.slice(space + 1));
  const start = performance.now();
  const result = await client.callTool({ name, arguments: args });
  const ms = performance.now() - start;
  const text = (result.content || []).find((c) => c.type === "text");
  console.log(JSON.stringify({ ms, isError: !!result.isError, bytes: text ? text.text.length : 0 }));
}
await client.close();
