#include "MorvaneCore/Media/WidevineSignal.h"

#include <algorithm>
#include <random>

#include "MorvaneCore/Foundation/Json.h"
#include "MorvaneCore/Foundation/TextClasses.h"

namespace morvane::WidevineSignal {
namespace {

constexpr std::string_view pageWorldTemplate = R"js((() => {
  const proto = typeof Navigator === 'function' ? Navigator.prototype : null;
  if (!proto || typeof proto.requestMediaKeySystemAccess !== 'function') return;
  const prefixes = @KEYSYSTEMS@;
  const answerWithin = @WITHIN@;
  const watched = (keySystem) => typeof keySystem === 'string' && prefixes.some((p) => keySystem.startsWith(p));
  const watchedKeys = new WeakSet();
  const attachedKeys = new WeakSet();
  const keysOfSession = new WeakMap();
  const counters = new WeakMap();
  const failed = new WeakSet();
  const wrap = (object, name, hook) => {
    if (!object) return;
    const old = object[name];
    if (typeof old !== 'function') return;
    const own = Object.getOwnPropertyDescriptor(object, name);
    const replacement = { [name]: function (...args) { return hook(this, old, args); } }[name];
    Object.defineProperty(replacement, 'length', { value: old.length, configurable: true });
    Object.defineProperty(object, name, { value: replacement, configurable: true, writable: true, enumerable: own ? own.enumerable : true });
  };
  const fail = (session) => {
    const keys = keysOfSession.get(session);
    if (!keys || !attachedKeys.has(keys) || failed.has(session)) return;
    failed.add(session);
    window.dispatchEvent(new CustomEvent('@CHANNEL@x'));
  };
  wrap(proto, 'requestMediaKeySystemAccess', (self, old, args) => {
    if (String(args[0]).startsWith('com.widevine')) window.dispatchEvent(new CustomEvent('@CHANNEL@d'));
    return old.call(self, args[0], args[1]);
  });
  wrap(typeof MediaKeySystemAccess === 'function' ? MediaKeySystemAccess.prototype : null, 'createMediaKeys', (self, old, args) => {
    const result = old.apply(self, args);
    let keySystem = '';
    try { keySystem = String(self.keySystem); } catch (e) { keySystem = ''; }
    if (watched(keySystem) && result && typeof result.then === 'function')
      result.then((keys) => { if (keys && typeof keys === 'object') watchedKeys.add(keys); }, () => {});
    return result;
  });
  wrap(typeof HTMLMediaElement === 'function' ? HTMLMediaElement.prototype : null, 'setMediaKeys', (self, old, args) => {
    if (args[0] && watchedKeys.has(args[0])) attachedKeys.add(args[0]);
    return old.apply(self, args);
  });
  wrap(typeof MediaKeys === 'function' ? MediaKeys.prototype : null, 'createSession', (self, old, args) => {
    const session = old.apply(self, args);
    if (!watchedKeys.has(self) || !session || typeof session.addEventListener !== 'function') return session;
    keysOfSession.set(session, self);
    const count = { asked: 0, answered: 0, closed: false };
    counters.set(session, count);
    try {
      const closed = session.closed;
      if (closed && typeof closed.then === 'function') closed.then(() => { count.closed = true; }, () => {});
    } catch (e) {}
    session.addEventListener('message', (event) => {
      const type = event.messageType;
      if (type !== undefined && type !== null && type !== 'license-request') return;
      count.asked += 1;
      const asked = count.asked;
      setTimeout(() => { if (!count.closed && count.answered < asked) fail(session); }, answerWithin);
    });
    session.addEventListener('keystatuseschange', () => {
      let statuses = [];
      try { session.keyStatuses.forEach((status) => statuses.push(status)); } catch (e) { statuses = []; }
      if (statuses.length > 0 && statuses.every((s) => s === 'output-restricted' || s === 'internal-error')) fail(session);
    });
    return session;
  });
  wrap(typeof MediaKeySession === 'function' ? MediaKeySession.prototype : null, 'update', (self, old, args) => {
    const count = counters.get(self);
    if (count) count.answered = count.asked;
    const result = old.apply(self, args);
    if (count && result && typeof result.then === 'function') result.then(() => {}, () => fail(self));
    return result;
  });
})();
)js";

constexpr std::string_view isolatedTemplate = R"js({
  const channel = '@CHANNEL@';
  const isTop = window === window.top;
  qor.drmN = 0;
  qor.drmSeen = 0;
  qor.drmTell = null;
  qor.drmStop = null;
  const countRequest = () => {
    qor.drm = true;
    qor.drmN += 1;
    if (qor.drmTell) qor.drmTell();
  };
  const relay = (event, message) => {
    if (isTop) return;
    try { window.top.dispatchEvent(new CustomEvent(channel + event)); }
    catch (e) { try { window.top.postMessage(channel + message, '*'); } catch (e2) {} }
  };
  const tellRequest = () => { countRequest(); relay('d', 'f'); };
  window.addEventListener(channel + 'd', tellRequest);
  window.addEventListener('encrypted', () => { if (qor.drm) tellRequest(); }, true);
  qor.drmFailedN = 0;
  qor.drmFailedSeen = 0;
  qor.drmFailTell = null;
  qor.drmFailStop = null;
  const countFailure = () => {
    qor.drmFailed = true;
    qor.drmFailedN += 1;
    if (qor.drmFailTell) qor.drmFailTell();
  };
  window.addEventListener(channel + 'x', () => { countFailure(); relay('x', 'y'); });
  if (isTop) {
    window.addEventListener('message', (event) => {
      if (event.data === channel + 'f') { event.stopImmediatePropagation(); countRequest(); }
      else if (event.data === channel + 'y') { event.stopImmediatePropagation(); countFailure(); }
    }, true);
  }
  const waiter = (count, seen, tell, stop) => () => new Promise((resolve) => {
    if (qor[stop]) qor[stop]();
    qor[stop] = () => resolve('');
    qor[tell] = () => {
      if (!(qor[count] > qor[seen])) return;
      qor[seen] = qor[count];
      qor[tell] = null;
      qor[stop] = null;
      resolve(location.href);
    };
    qor[tell]();
  });
  qor.drmNext = waiter('drmN', 'drmSeen', 'drmTell', 'drmStop');
  qor.drmFailNext = waiter('drmFailedN', 'drmFailedSeen', 'drmFailTell', 'drmFailStop');
}
)js";

}  // namespace

Channel Channel::random() {
    static constexpr std::string_view letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    std::uniform_int_distribution<std::size_t> pick(0, letters.size() - 1);
    std::string text = "m";
    for (int i = 0; i < 23; ++i) text += letters[pick(device)];
    return Channel(std::move(text));
}

std::optional<Channel> Channel::of(std::string_view text) {
    const bool plain = !text.empty() && std::ranges::all_of(text, [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    });
    if (!plain) return std::nullopt;
    return Channel(std::string(text));
}

std::string pageWorld(const Channel& channel, const std::vector<std::string>& keySystems, int answerWithinMilliseconds) {
    std::string systems = "[]";
    try {
        systems = Json(keySystems).dump();
    } catch (const std::exception&) {
        systems = "[]";  // text that is not UTF-8
    }
    std::string script(pageWorldTemplate);
    // The list goes in last so that no text in it is taken for a placeholder.
    script = Text::replacingAll(std::move(script), "@CHANNEL@", channel.text());
    script = Text::replacingAll(std::move(script), "@WITHIN@", std::to_string(answerWithinMilliseconds));
    script = Text::replacingAll(std::move(script), "@KEYSYSTEMS@", systems);
    return script;
}

std::string isolatedWorld(const Channel& channel) {
    std::string script(isolatedTemplate);
    script = Text::replacingAll(std::move(script), "@CHANNEL@", channel.text());
    return script;
}

std::string isolatedWorldScript(const Channel& channel) {
    return "(() => {\nconst qor = window.__qor || (window.__qor = {});\n" + isolatedWorld(channel) + "})();\n";
}

}  // namespace morvane::WidevineSignal
