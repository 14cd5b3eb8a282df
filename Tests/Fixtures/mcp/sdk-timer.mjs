// Times calls to an MCP server with the official SDK client, one call for each line read:
// "<tool> <JSON arguments>", or "ping" for the protocol's own ping. Prints, for each, one JSON
// line: the call's time in milliseconds, whether it failed, and the size of its first text.
// Usage: node sdk-timer.mjs <endpoint> <token>          (a streamable HTTP server)
//        node sdk-timer.mjs --stdio <program> <args>... (a server it starts on its standard streams)
import { createInterface } from "node:readline";
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StreamableHTTPClientTransport } from "@modelcontextprotocol/sdk/client/streamableHttp.js";
import { StdioClientTransport } from "@modelcontextprotocol/sdk/client/stdio.js";

const argv = process.argv.slice(2);
let transport;
if (argv[0] === "--stdio") {
  transport = new StdioClientTransport({ command: argv[1], args: argv.slice(2), stderr: "inherit" });
} else {
  const [endpoint, token] = argv;
  transport = new StreamableHTTPClientTransport(new URL(endpoint), {
    requestInit: { headers: { Authorization: `Bearer ${token}` } },
  });
}
const client = new Client({ name: "morvane-benchmarks", version: "1" });
await client.connect(transport);
const { tools } = await client.listTools();
console.log(JSON.stringify({ ready: true, tools: tools.map((t) => t.name) }));

for await (const line of createInterface({ input: process.stdin })) {
  const space = line.indexOf(" ");
  const name = space < 0 ? line : line.slice(0, space);
  const args = space < 0 ? {} : JSON.parse(line.slice(space + 1));
  const start = performance.now();
  try {
    if (name === "ping") {
      await client.ping();
      console.log(JSON.stringify({ ms: performance.now() - start, isError: false, bytes: 0 }));
      continue;
    }
    const result = await client.callTool({ name, arguments: args });
    const ms = performance.now() - start;
    const text = (result.content || []).find((c) => c.type === "text");
    console.log(JSON.stringify({ ms, isError: !!result.isError, bytes: text ? text.text.length : 0 }));
  } catch (error) {
    console.log(JSON.stringify({ isError: true, message: String(error) }));
  }
}
// Closing the transport ends a server it started.
await client.close();
