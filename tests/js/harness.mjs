// Loads the rendered page scripts into a jsdom window that plays the web view: a fake WebKit
// message handler, a fake fetch that answers like the native "ipc" scheme, and console capture.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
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
// prototype as it could in a browser.
const responseSource = `(function () {
  class Response {
    #body; #headers; #status;
    constructor(body, init) {
      this.#body = body; this.#status = init.status; this.#headers = new Headers(init.headers);
    }
    get headers() { return this.#headers; }
    get status() { return this.#status; }
    text() { return Promise.resolve(String(this.#body)); }
    json() { return Promise.resolve(this.#body).then((b) => JSON.parse(b)); }
    arrayBuffer() { return Promise.resolve(Uint8Array.from(String(this.#body), (c) => c.charCodeAt(0)).buffer); }
  }
  Object.defineProperty(window, 'Response', { value: Response, writable: true, configurable: true });
})();`;

// Members a browser reads from a fetch init dictionary, present or not.
const fetchInitMembers = ['body', 'cache', 'credentials', 'duplex', 'headers', 'integrity', 'keepalive', 'method',
  'mode', 'priority', 'redirect', 'referrer', 'referrerPolicy', 'signal', 'window'];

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
  const originals = {
    headersForEach: window.Headers.prototype.forEach,
    Response: window.Response
  };
  window.webkit = { messageHandlers: { ipc: { postMessage(text) { posted.push(text); } } } };
  window.fetch = function (url, init) {
    const seen = {};
    for (const member of fetchInitMembers) {
      seen[member] = init[member];
    }
    const headers = {};
    Reflect.apply(originals.headersForEach, seen.headers, [(value, name) => { headers[name] = value; }]);
    const request = { url, method: seen.method, headers, body: seen.body };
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
