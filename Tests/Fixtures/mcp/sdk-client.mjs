// Drives the browser's MCP endpoint with the official TypeScript SDK client, the way an outside
// agent does: initialise, list the tools, open a page, read it and fill and send its form.
// Usage: node sdk-client.mjs <endpoint> <token> <page>; prints one JSON object of what it saw.
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StreamableHTTPClientTransport } from "@modelcontextprotocol/sdk/client/streamableHttp.js";

const [endpoint, token, page] = process.argv.slice(2);
const transport = new StreamableHTTPClientTransport(new URL(endpoint), {
  requestInit: { headers: { Authorization: `Bearer ${token}` } },
});
const client = new Client({ name: "morvane-tests", version: "1" });
await client.connect(transport);

const out = { server: client.getServerVersion(), capabilities: client.getServerCapabilities() };
out.tools = (await client.listTools()).tools.map((tool) => tool.name);
// callTool checks each result against the SDK's own result schema.
out.navigate = await client.callTool({ name: "navigate", arguments: { url: page } });
out.snapshot = await client.callTool({ name: "snapshot", arguments: {} });
const tree = out.navigate.content[0].text;
const ref = (label) => (tree.match(new RegExp(`"${label}"[^\\n]*\\[ref=(e\\d+)\\]`)) || [])[1];
out.act = await client.callTool({
  name: "act",
  arguments: {
    actions: [
      { type: "fill", ref: ref("Full name"), text: "Ada Lovelace" },
      { type: "click", ref: ref("Create account") },
    ],
  },
});
out.unknown = await client.callTool({ name: "no_such_tool", arguments: {} }).then(
  () => "answered",
  (error) => String(error.code),
);
await client.close();
console.log(JSON.stringify(out));
