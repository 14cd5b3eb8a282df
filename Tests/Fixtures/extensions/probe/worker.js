// Sets a proxy, then says hello to the native host, which writes down what it got.
chrome.proxy.settings.set(
  {value: {mode: "fixed_servers", rules: {singleProxy: {scheme: "socks5", host: "gw.example", port: 1080}}}, scope: "regular"},
  () => {
    const port = chrome.runtime.connectNative("org.morvane.probe");
    port.postMessage({hello: "there"});
  });
