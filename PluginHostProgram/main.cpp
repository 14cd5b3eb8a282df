// Runs one live-folder plug-in method. The first line on standard input is
// {"script": ..., "method": ..., "input": ...}; the script is evaluated as a classic script, the
// global function named by "method" is called with the input, and its value (or what its promise
// resolves to) is written back as a "result" line, or what it threw as an "error" line. The script
// reaches the outside world only through `fetch(url, {headers})`, which sends a "fetch" line and
// waits for the answering line.
#include <cstdio>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>

#include <jsc/jsc.h>
#include <nlohmann/json.hpp>

namespace {

bool ended = false;
std::mutex writing;  // the memory watch may end the run while the script writes a line

// Resident memory past which the script is stopped. The engine reserves several GB of address
// space before a script runs, so a bound on address space would still leave a script GBs.
constexpr long residentLimitMB = 512;

bool readLine(std::string& line) {
    line.clear();
    return static_cast<bool>(std::getline(std::cin, line));
}

void writeAll(const std::string& line) {
    for (std::size_t done = 0; done < line.size();) {
        ssize_t n = ::write(STDOUT_FILENO, line.data() + done, line.size() - done);
        if (n <= 0) _exit(3);
        done += static_cast<std::size_t>(n);
    }
}

void writeLine(const std::string& text) {
    std::lock_guard hold(writing);
    writeAll(text + "\n");
}

// The one finished message, a result or an error; any later one is dropped.
void finish(const std::string& text) {
    std::lock_guard hold(writing);
    if (ended) return;
    ended = true;
    writeAll(text + "\n");
}

std::string text(JSCValue* value) {
    char* chars = jsc_value_to_string(value);
    std::string out = chars ? chars : "";
    g_free(chars);
    return out;
}

// send(lineText): one finished message, a result or an error.
void send(JSCValue* line, gpointer) { finish(text(line)); }

long residentMB() {
    long size = 0, resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return 0;
    if (std::fscanf(statm, "%ld %ld", &size, &resident) != 2) resident = 0;
    std::fclose(statm);
    return resident * (sysconf(_SC_PAGESIZE) / 1024) / 1024;
}

// Looks at the resident size every few milliseconds and ends the run, with its error, past the
// limit: a script that keeps allocating grows by GBs a second.
void watchMemory() {
    std::thread([] {
        for (;;) {
            if (residentMB() > residentLimitMB) {
                finish(nlohmann::json{{"type", "error"},
                                      {"message", "The plugin used more than " + std::to_string(residentLimitMB) + " MB of memory"}}
                           .dump());
                _exit(4);
            }
            ::usleep(10'000);
        }
    }).detach();
}

// exchange(requestText): asks the browser for a fetch and gives its answering line.
JSCValue* exchange(JSCValue* request, gpointer) {
    JSCContext* context = jsc_value_get_context(request);
    writeLine(nlohmann::json{{"type", "fetch"}, {"request", text(request)}}.dump());
    std::string answer;
    if (!readLine(answer)) _exit(3);
    return jsc_value_new_string(context, answer.c_str());
}

// Installs fetch and gives the function that runs the method. What it needs of the language is
// taken before the plug-in's script runs, so the script cannot change how its answer is framed.
constexpr const char* prelude = R"JS(
(function (send, exchange) {
  'use strict';
  const stringify = JSON.stringify, parse = JSON.parse, keys = Object.keys, P = Promise, E = Error;
  const line = (message) => send(stringify(message));
  const fail = (error) => {
    const isObject = error !== null && typeof error === 'object';
    const message = error instanceof E ? error.message : typeof error === 'string' ? error : undefined;
    const state = isObject && error.state !== null && typeof error.state === 'object' ? error.state : undefined;
    try { line({ type: 'error', message, state }); } catch (e) { line({ type: 'error' }); }
  };
  globalThis.fetch = function fetch(url, options) {
    const request = { url: String(url) };
    if (options && options.headers) {
      request.headers = {};
      for (const name of keys(options.headers)) request.headers[name] = String(options.headers[name]);
    }
    let answer;
    try { answer = parse(exchange(stringify(request))); } catch (e) { return P.reject(e); }
    const body = String(answer.body);
    return P.resolve({
      status: answer.status, url: answer.url, ok: answer.status >= 200 && answer.status < 300,
      text: () => P.resolve(body), json: () => P.resolve().then(() => parse(body)),
    });
  };
  return {
    fail,
    run(method, inputText) {
      const finish = (value) => {
        const json = stringify(value);
        line({ type: 'result', json: json === undefined ? 'null' : json });
      };
      try {
        const method_ = globalThis[method];
        if (typeof method_ !== 'function') throw new E('The plugin has no method named ' + method);
        P.resolve(method_.call(globalThis, parse(inputText))).then(finish).catch(fail);
      } catch (e) { fail(e); }
    },
  };
})
)JS";

void sendError(const std::string& message) { finish(nlohmann::json{{"type", "error"}, {"message", message}}.dump()); }

}  // namespace

int main() {
    std::string first;
    if (!readLine(first)) return 2;
    const auto message = nlohmann::json::parse(first, nullptr, false);
    if (!message.is_object() || !message.contains("script") || !message["script"].is_string() || !message.contains("method") ||
        !message["method"].is_string() || !message.contains("input"))
        return 2;
    const std::string script = message["script"].get<std::string>();

    watchMemory();
    JSCContext* context = jsc_context_new();
    JSCValue* sendFunction = jsc_value_new_function(context, "send", G_CALLBACK(send), nullptr, nullptr, G_TYPE_NONE, 1, JSC_TYPE_VALUE);
    JSCValue* exchangeFunction =
        jsc_value_new_function(context, "exchange", G_CALLBACK(exchange), nullptr, nullptr, JSC_TYPE_VALUE, 1, JSC_TYPE_VALUE);
    JSCValue* install = jsc_context_evaluate(context, prelude, -1);
    JSCValue* host = jsc_value_function_call(install, JSC_TYPE_VALUE, sendFunction, JSC_TYPE_VALUE, exchangeFunction, G_TYPE_NONE);
    if (!jsc_value_is_object(host)) return 2;

    JSCValue* evaluated = jsc_context_evaluate_with_source_uri(context, script.data(), static_cast<gssize>(script.size()), "plugin.js", 1);
    if (JSCException* exception = jsc_context_get_exception(context)) {
        const char* said = jsc_exception_get_message(exception);
        JSCValue* error = jsc_value_new_string(context, said ? said : "The plugin's script failed");
        jsc_context_clear_exception(context);
        JSCValue* failed = jsc_value_object_invoke_method(host, "fail", JSC_TYPE_VALUE, error, G_TYPE_NONE);
        g_clear_object(&failed);
        g_object_unref(error);
    } else {
        JSCValue* method = jsc_value_new_string(context, message["method"].get<std::string>().c_str());
        JSCValue* input = jsc_value_new_string(context, message["input"].dump().c_str());
        JSCValue* ran = jsc_value_object_invoke_method(host, "run", JSC_TYPE_VALUE, method, JSC_TYPE_VALUE, input, G_TYPE_NONE);
        g_clear_object(&ran);
        g_object_unref(method);
        g_object_unref(input);
    }
    g_clear_object(&evaluated);
    // Promises settle as their jobs run, which is done by now; one still pending waits on nothing.
    sendError("The plugin's method never finished");
    return 0;
}
