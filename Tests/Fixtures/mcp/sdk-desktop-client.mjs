// Drives the desktop tool table over the endpoint with the official TypeScript SDK client:
// initialise, list the tools, make one call that is answered, one the argument checks refuse
// and one of a tool that is turned off.
// Usage: node sdk-desktop-client.mjs <endpoint> <token>; prints one JSON object of what it saw.
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StreamableHTTPClientTransport } from "@modelcontextprotocol/sdk/client/streamableHttp.js";

const [endpoint, token] = process.argv.slice(2);
const transport = new StreamableHTTPClientTransport(new URL(endpoint), {
  requestInit: { headers: { Authorization: `Bearer ${token}` } },
});
const client = new Client({ name: "desktop-tests", version: "1" });
await client.connect(transport);

const out = { server: client.getServerVersion(), instructions: client.getInstructions() };
const listed = (await client.listTools()).tools;
out.tools = listed.map((tool) => tool.name);
out.click = listed.find((tool) => tool.name === "page_click");
out.list = await client.callTool({ name: "tabs_list", arguments: {} });
out.refused = await client.callTool({ name: "page_click", arguments: { tabId: "t", clickCount: 9, ref: "e-1" } }).then(
  () => "answered",
  (error) => `${error.code} ${error.message}`,
);
out.off = await client.callTool({ name: "page_evaluate", arguments: { tabId: "t", expression: "1" } });
await client.close();
console.log(JSON.stringify(out));
