// Loads the rendered page scripts into a jsdom window that plays the web view: a fake WebKit
// message handler, a fake fetch that answers like the native "ipc" scheme, and console capture.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { types } from 'node:util';
import { JSDOM, VirtualConsole } from 'jsdom';

const here = path.dirname(fileURLToPath(import.meta.url));
export const renderedDir =
  process.env.CORVANTA_RENDERED_SCRIPTS || path.join(here, '..', '..', 'build', 'tests', 'js', 'rendered');
export const manifest = JSON.parse(fs.readFileSync(path.join(renderedDir, 'manifest.json'), 'utf8'));
export const invokeKey = manifest.invokeKey;

export function rendered(file) {
  return fs.readFileSync(path.join(renderedDir, file), 'utf8');
}

export function pageScripts(variant = 'default') {
  return manifest.pages[variant].map((entry) => entry.file);
}

// A browser's Response, made in the window's own realm so that page script can tamper with its
// prototype as it could in a browser. It uses the Headers of document start, as the engine would.
const responseSource = `(function () {
  const HeadersType = Headers;
  class Response {
    #body; #headers; #status;
    constructor(body, init) {
      this.#body = body; this.#status = init.status; this.#headers = new HeadersType(init.headers);
    }
    get headers() { return this.#headers; }
    get status() { return this.#status; }
    text() { return Promise.resolve(String(this.#body)); }
    json() { return Promise.resolve(this.#body).then((b) => JSON.parse(b)); }
    arrayBuffer() { return Promise.resolve(Uint8Array.from(String(this.#body), (c) => c.charCodeAt(0)).buffer); }
  }
  Object.defineProperty(window, 'Response', { value: Response, writable: true, configurable: true });
})();`;

// The members of RequestInit in the order WebIDL reads them (lexicographic).
const fetchInitMembers = ['body', 'cache', 'credentials', 'duplex', 'headers', 'integrity', 'keepalive', 'method',
  'mode', 'priority', 'redirect', 'referrer', 'referrerPolicy', 'signal', 'window'];

// WebIDL ByteString: ToString (hint string, so page toString/valueOf hooks run), then Latin-1 only.
function byteString(value) {
  const text = `${value}`;
  for (let i = 0; i < text.length; i++) {
    if (text.charCodeAt(i) > 0xff) throw new TypeError(`not a ByteString: ${text}`);
  }
  return text;
}

// WebIDL "create a sequence from an iterable": the method is called and its iterator driven through
// ordinary [[Get]]s, so whatever the page put on the prototypes involved runs.
function iterate(value, method, each) {
  const iterator = Reflect.apply(method, value, []);
  if (iterator === null || (typeof iterator !== 'object' && typeof iterator !== 'function')) {
    throw new TypeError('iterator is not an object');
  }
  const next = iterator.next;
  for (;;) {
    const result = Reflect.apply(next, iterator, []);
    if (result === null || (typeof result !== 'object' && typeof result !== 'function')) {
      throw new TypeError('iterator result is not an object');
    }
    if (result.done) return;
    each(result.value);
  }
}

const isObject = (v) => v !== null && (typeof v === 'object' || typeof v === 'function');

// HeadersInit = sequence<sequence<ByteString>> or record<ByteString, ByteString>, converted the way
// WebKit's bindings do: GetMethod(V, @@iterator) through the prototype chain first, else the record
// form through [[OwnPropertyKeys]], [[GetOwnProperty]] and [[Get]].
function convertHeadersInit(value) {
  if (!isObject(value)) throw new TypeError('HeadersInit is not an object');
  const pairs = [];
  const method = value[Symbol.iterator];
  if (method !== undefined && method !== null) {
    if (typeof method !== 'function') throw new TypeError('@@iterator is not callable');
    iterate(value, method, (item) => {
      if (!isObject(item)) throw new TypeError('header pair is not an object');
      const inner = item[Symbol.iterator];
      if (typeof inner !== 'function') throw new TypeError('header pair is not iterable');
      const pair = [];
      iterate(item, inner, (part) => pair.push(byteString(part)));
      if (pair.length !== 2) throw new TypeError('a header pair needs a name and a value');
      pairs.push(pair);
    });
    return pairs;
  }
  for (const key of Reflect.ownKeys(value)) {
    const descriptor = Reflect.getOwnPropertyDescriptor(value, key);
    if (descriptor === undefined || !descriptor.enumerable) continue;
    if (typeof key === 'symbol') throw new TypeError('a symbol is no header name');
    pairs.push([byteString(key), byteString(Reflect.get(value, key))]);
  }
  return pairs;
}

function convertBody(value) {
  if (value === null || value === undefined) return value;
  if (types.isArrayBuffer(value) || ArrayBuffer.isView(value)) return value;
  return `${value}`;
}

// RequestInit as WebIDL converts the dictionary: every member read with [[Get]] (inherited getters
// included), in order, then converted.
function convertRequestInit(init) {
  const seen = {};
  if (init === undefined || init === null) return seen;
  if (!isObject(init)) throw new TypeError('RequestInit is not an object');
  for (const member of fetchInitMembers) {
    const value = init[member];
    if (value === undefined) continue;
    if (member === 'headers') seen.headers = convertHeadersInit(value);
    else if (member === 'body') seen.body = convertBody(value);
    else if (member === 'keepalive') seen.keepalive = Boolean(value);
    else if (member === 'signal' || member === 'window') seen[member] = value;
    else seen[member] = byteString(value);
  }
  return seen;
}

export function answer(status, body, headers) {
  return { status, body, headers };
}
export const ok = (value) => answer(200, JSON.stringify(value), { 'Content-Type': 'application/json', 'Nuvet-Response': 'ok' });
export const fail = (value) => answer(200, JSON.stringify(value), { 'Content-Type': 'application/json', 'Nuvet-Response': 'error' });

// `respond(request)` returns an answer(), a promise of one, or throws to fail the fetch.
export function createPage({ variant = 'default', files, respond = () => ok(null), setTimeout: timer } = {}) {
  const posted = [];
  const requests = [];
  const console = { warn: [], error: [], log: [] };
  const virtualConsole = new VirtualConsole();
  for (const level of ['warn', 'error', 'log']) {
    virtualConsole.on(level, (...args) => console[level].push(args));
  }
  virtualConsole.on('jsdomError', (e) => console.error.push([String(e && e.message), e && e.detail]));
  const dom = new JSDOM('<!doctype html><html><body></body></html>', {
    url: 'https://studio.corvanta.app/?v=3',
    runScripts: 'outside-only',
    virtualConsole
  });
  const window = dom.window;
  window.eval(responseSource);
  // The native side's own view of the engine, taken before any page script runs.
  const originals = {
    Headers: window.Headers,
    headersAppend: window.Headers.prototype.append,
    headersForEach: window.Headers.prototype.forEach,
    Response: window.Response
  };
  // The script message handler as WebKit exposes it: postMessage lives on the handler's prototype.
  const handlerPrototype = new window.Object();
  handlerPrototype.postMessage = function (body) { posted.push(body); };
  window.webkit = { messageHandlers: { ipc: window.Object.create(handlerPrototype) } };
  window.fetch = function (url, init) {
    let request;
    try {
      const seen = convertRequestInit(init);
      // The engine's own header list: names checked and lower-cased, values normalised.
      const list = new originals.Headers();
      for (const [name, value] of seen.headers || []) {
        Reflect.apply(originals.headersAppend, list, [name, value]);
      }
      const headers = {};
      Reflect.apply(originals.headersForEach, list, [(value, name) => { headers[name] = value; }]);
      request = { url: `${url}`, method: seen.method === undefined ? 'GET' : seen.method, headers, body: seen.body };
    } catch (e) {
      return window.Promise.reject(new window.TypeError(String(e && e.message)));
    }
    requests.push(request);
    return new window.Promise((resolve, reject) => {
      Promise.resolve()
        .then(() => respond(request))
        .then((a) => resolve(new originals.Response(a.body, { status: a.status, headers: a.headers })), reject);
    });
  };
  if (timer) {
    window.setTimeout = timer;
  }
  const list = files || pageScripts(variant);
  for (const file of list) {
    window.eval(rendered(file));
  }
  return { dom, window, posted, requests, console, run: (source) => window.eval(source) };
}

// Lets pending promise jobs and zero-delay tasks run.
export async function settle(rounds = 5) {
  for (let i = 0; i < rounds; i++) {
    await new Promise((resolve) => setImmediate(resolve));
  }
}
