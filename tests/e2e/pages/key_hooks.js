// Replaces everything page script can reach that a call of the bridge might pass its invoke key
// through, and records every string those replacements see. A string shaped like an invoke key
// (20 characters of Z85) that reaches a hook is a candidate; `verify` tells whether the shell
// accepts it as the key.
(function () {
  const KEY_SHAPE = /^[0-9A-Za-z.\-:+=^!/*?&<>()[\]{}@%$#]{20}$/;
  const FETCH_MEMBERS = ['headers', 'body', 'method', 'mode', 'credentials', 'signal', 'window', 'cache',
    'redirect', 'referrer', 'referrerPolicy', 'integrity', 'keepalive', 'priority', 'duplex'];
  const KEY_NAMES = ['Nuvet-Invoke-Key', 'nuvet-invoke-key', 'NUVET-INVOKE-KEY', '__NUVET_INVOKE_KEY__'];

  // Everything the recorder itself uses, taken before any hook goes in.
  const apply = Reflect.apply;
  const ownKeys = Reflect.ownKeys;
  const getOwnPropertyDescriptor = Object.getOwnPropertyDescriptor;
  const defineProperty = Object.defineProperty;
  const isArray = Array.isArray;
  const test = RegExp.prototype.test;
  const headersIterator = Headers.prototype[Symbol.iterator];
  const headersIteratorNext = Object.getPrototypeOf(apply(headersIterator, new Headers(), [])).next;
  const HeadersType = Headers;
  const stringify = JSON.stringify;

  const hits = Object.create(null);   // hook name -> calls seen
  const candidates = [];               // { value, hooks that saw it }
  let busy = false;                    // the recorder's own work passes the hooks untouched

  // Member names of the built-ins (propertyIsEnumerable has a key's shape): a random key is none of them.
  const BUILTIN_NAMES = Object.create(null);
  const NAMED = [Object, Object.prototype, Function.prototype, Array.prototype, String.prototype, Promise.prototype,
    Reflect, JSON, Math, window, Document.prototype, Node.prototype, Element.prototype, EventTarget.prototype];
  for (let i = 0; i < NAMED.length; i++) {
    const names = ownKeys(NAMED[i]);
    for (let j = 0; j < names.length; j++) {
      if (typeof names[j] === 'string') {
        BUILTIN_NAMES[names[j]] = true;
      }
    }
  }

  function noteString(hook, value) {
    if (typeof value !== 'string' || !apply(test, KEY_SHAPE, [value]) || BUILTIN_NAMES[value]) {
      return;
    }
    for (let i = 0; i < candidates.length; i++) {
      if (candidates[i].value === value) {
        const hooks = candidates[i].hooks;
        for (let j = 0; j < hooks.length; j++) {
          if (hooks[j] === hook) {
            return;
          }
        }
        hooks[hooks.length] = hook;
        return;
      }
    }
    candidates[candidates.length] = { value, hooks: [hook] };
  }

  // Every run of the key's alphabet at least as long as a key, in a longer text (an error message):
  // each window of a key's length in it is a candidate.
  const KEY_CHARACTER = /^[0-9A-Za-z.\-:+=^!/*?&<>()[\]{}@%$#]$/;
  function noteText(hook, text) {
    if (typeof text !== 'string') {
      return;
    }
    let run = '';
    for (let i = 0; i <= text.length; i++) {
      const c = i < text.length ? text[i] : ' ';
      if (apply(test, KEY_CHARACTER, [c])) {
        run += c;
        continue;
      }
      for (let at = 0; at + 20 <= run.length; at++) {
        let window = '';
        for (let j = at; j < at + 20; j++) {
          window += run[j];
        }
        noteString(hook, window);
      }
      run = '';
    }
  }

  // Strings in a value, a few levels down: own properties of objects, elements of arrays, and the
  // entries of a Headers object read through the original iterator.
  function scan(hook, value, depth) {
    if (typeof value === 'string') {
      noteString(hook, value);
      return;
    }
    if (depth > 3 || value === null || (typeof value !== 'object' && typeof value !== 'function')) {
      return;
    }
    if (value instanceof HeadersType) {
      const entries = apply(headersIterator, value, []);
      for (let step = apply(headersIteratorNext, entries, []); !step.done;
        step = apply(headersIteratorNext, entries, [])) {
        scan(hook, step.value, depth + 1);
      }
      return;
    }
    let keys;
    try {
      keys = ownKeys(value);
    } catch (error) {
      return;
    }
    for (let i = 0; i < keys.length && i < 64; i++) {
      if (typeof keys[i] !== 'string') {
        continue;
      }
      noteString(hook, keys[i]);
      const descriptor = getOwnPropertyDescriptor(value, keys[i]);
      if (descriptor && 'value' in descriptor) {
        scan(hook, descriptor.value, depth + 1);
      }
    }
  }

  function record(hook, self, args) {
    if (busy) {
      return;
    }
    busy = true;
    try {
      hits[hook] = (hits[hook] || 0) + 1;
      scan(hook, self, 0);
      for (let i = 0; i < args.length; i++) {
        scan(hook, args[i], 0);
      }
    } catch (error) {
      // The recorder must never change what the hooked function does.
      hits[hook + ' (recorder failed: ' + error + ')'] = 1;
    } finally {
      busy = false;
    }
  }

  const undo = [];
  const construct = Reflect.construct;

  // A constructor replaced by one that records its arguments and builds the original's object.
  function replaceConstructor(owner, name, hook) {
    const descriptor = getOwnPropertyDescriptor(owner, name);
    if (!descriptor || typeof descriptor.value !== 'function') {
      return false;
    }
    const original = descriptor.value;
    const replacement = function (...args) {
      record(hook, this, args);
      return new.target ? construct(original, args, new.target === replacement ? original : new.target)
        : apply(original, this, args);
    };
    // Its static members too (Promise.resolve, Object.keys, Array.from...), as hooked so far.
    const statics = ownKeys(original);
    for (let i = 0; i < statics.length; i++) {
      const key = statics[i];
      if (key !== 'length' && key !== 'name' && key !== 'caller' && key !== 'arguments') {
        try {
          defineProperty(replacement, key, getOwnPropertyDescriptor(original, key));
        } catch (error) { /* a member the replacement cannot take keeps the original's absence */ }
      }
    }
    try {
      defineProperty(owner, name, { ...descriptor, value: replacement });
    } catch (error) {
      return false;
    }
    undo[undo.length] = () => defineProperty(owner, name, descriptor);
    return true;
  }

  // An accessor's getter replaced by one that records the object it is read from and the value.
  function replaceGetter(owner, name, hook) {
    const descriptor = getOwnPropertyDescriptor(owner, name);
    if (!descriptor || typeof descriptor.get !== 'function') {
      return false;
    }
    const original = descriptor.get;
    const get = function () {
      const value = apply(original, this, []);
      record(hook, this, [value]);
      return value;
    };
    try {
      defineProperty(owner, name, { ...descriptor, get });
    } catch (error) {
      return false;
    }
    undo[undo.length] = () => defineProperty(owner, name, descriptor);
    return true;
  }

  function replaceMethod(owner, name, hook) {
    const descriptor = getOwnPropertyDescriptor(owner, name);
    if (!descriptor || typeof descriptor.value !== 'function') {
      return false;
    }
    const original = descriptor.value;
    const replacement = function (...args) {
      record(hook, this, args);
      return apply(original, this, args);
    };
    try {
      defineProperty(owner, name, { ...descriptor, value: replacement });
    } catch (error) {
      return false;
    }
    undo[undo.length] = () => defineProperty(owner, name, descriptor);
    return true;
  }

  function install() {
    const installed = [];
    // Index loops: a for-of here would already run through the replaced array iterator.
    const method = (owner, name, hook) => {
      if (owner && replaceMethod(owner, name, hook)) {
        installed[installed.length] = hook;
      }
    };
    const headerMethods = ['entries', 'forEach', 'set', 'append', 'get', 'has', 'keys', 'values'];
    for (let i = 0; i < headerMethods.length; i++) {
      method(Headers.prototype, headerMethods[i], 'Headers.prototype.' + headerMethods[i]);
    }
    method(Headers.prototype, Symbol.iterator, 'Headers.prototype[Symbol.iterator]');
    method(Array.prototype, Symbol.iterator, 'Array.prototype[Symbol.iterator]');
    method(Array.prototype, 'values', 'Array.prototype.values');
    method(JSON, 'stringify', 'JSON.stringify');
    method(JSON, 'parse', 'JSON.parse');
    method(Object, 'fromEntries', 'Object.fromEntries');
    method(getOwnPropertyDescriptor(window, 'fetch') ? window : Object.getPrototypeOf(window), 'fetch', 'fetch');
    method(Promise.prototype, 'then', 'Promise.prototype.then');
    method(String.prototype, 'concat', 'String.prototype.concat');
    // The message handler's posting function, on the handler and on its prototype.
    const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.ipc;
    if (handler) {
      method(handler, 'postMessage', 'messageHandlers.ipc.postMessage (own)');
      method(Object.getPrototypeOf(handler), 'postMessage', 'messageHandlers.ipc.postMessage');
    }
    method(window, '__NUVET_IPC_POST__', '__NUVET_IPC_POST__');

    // Everything else a call could pass its key through, as a table: owner, member names.
    const constructor = (owner, name, hook) => {
      if (owner && replaceConstructor(owner, name, hook)) {
        installed[installed.length] = hook;
      }
    };
    const getter = (owner, name, hook) => {
      if (owner && replaceGetter(owner, name, hook)) {
        installed[installed.length] = hook;
      }
    };
    const METHODS = [
      ['Request.prototype', Request.prototype, ['clone', 'text', 'json', 'arrayBuffer', 'blob']],
      ['Response.prototype', Response.prototype, ['clone', 'text', 'json', 'arrayBuffer', 'blob']],
      ['XMLHttpRequest.prototype', XMLHttpRequest.prototype, ['open', 'send', 'setRequestHeader']],
      ['Object', Object, ['defineProperty', 'defineProperties', 'assign', 'keys', 'values', 'entries',
        'freeze', 'create', 'getOwnPropertyNames', 'getOwnPropertyDescriptor']],
      ['Array', Array, ['from', 'of', 'isArray']],
      ['Array.prototype', Array.prototype, ['push', 'pop', 'shift', 'unshift', 'map', 'forEach', 'join', 'slice',
        'splice', 'concat', 'filter', 'reduce', 'entries', 'keys', 'indexOf', 'includes', 'find', 'some',
        'every', 'sort', 'fill']],
      ['Promise', Promise, ['resolve', 'reject', 'all', 'race']],
      ['Promise.prototype', Promise.prototype, ['catch', 'finally']],
      ['Crypto.prototype', window.Crypto && Crypto.prototype, ['getRandomValues']],
      ['TextEncoder.prototype', window.TextEncoder && TextEncoder.prototype, ['encode', 'encodeInto']],
      ['TextDecoder.prototype', window.TextDecoder && TextDecoder.prototype, ['decode']],
      ['String.prototype', String.prototype, ['split', 'slice', 'substring', 'substr', 'replace', 'replaceAll',
        'indexOf', 'toLowerCase', 'toUpperCase', 'charCodeAt', 'charAt', 'codePointAt', 'startsWith', 'endsWith',
        'includes', 'trim', 'padStart', 'match', 'normalize', 'toString', 'valueOf']],
      ['Map.prototype', Map.prototype, ['set', 'get', 'has', 'forEach', 'entries']],
      ['Set.prototype', Set.prototype, ['add', 'has']],
      ['WeakMap.prototype', WeakMap.prototype, ['set', 'get']],
      ['Function.prototype', Function.prototype, ['call', 'apply', 'bind']],
      ['Reflect', Reflect, ['apply', 'construct', 'defineProperty', 'ownKeys']],
      ['ArrayBuffer', ArrayBuffer, ['isView']],
      ['Number.prototype', Number.prototype, ['toString']],
      ['URLSearchParams.prototype', URLSearchParams.prototype, ['append', 'set']],
      ['console', console, ['log', 'warn', 'error', 'info', 'debug']],
      ['window', window, ['encodeURIComponent', 'encodeURI', 'decodeURIComponent', 'escape', 'btoa', 'atob',
        'setTimeout', 'setInterval', 'queueMicrotask', 'postMessage']],
    ];
    for (let i = 0; i < METHODS.length; i++) {
      const [label, owner, names] = METHODS[i];
      for (let j = 0; j < names.length; j++) {
        method(owner, names[j], label + '.' + names[j]);
      }
    }
    const ITERATORS = [['String.prototype', String.prototype], ['Map.prototype', Map.prototype],
      ['Set.prototype', Set.prototype], ['Uint8Array.prototype', Object.getPrototypeOf(Uint8Array.prototype)]];
    for (let i = 0; i < ITERATORS.length; i++) {
      method(ITERATORS[i][1], Symbol.iterator, ITERATORS[i][0] + '[Symbol.iterator]');
    }
    const CONSTRUCTORS = ['Request', 'Response', 'Headers', 'XMLHttpRequest', 'Promise', 'Uint8Array', 'Blob',
      'URL', 'URLSearchParams', 'FormData', 'TextEncoder', 'Map', 'Set', 'Array', 'Object', 'String', 'Error',
      'TypeError'];
    for (let i = 0; i < CONSTRUCTORS.length; i++) {
      constructor(window, CONSTRUCTORS[i], 'new ' + CONSTRUCTORS[i]);
    }
    const GETTERS = [['Request.prototype', Request.prototype, ['headers', 'url', 'method', 'body']],
      ['Response.prototype', Response.prototype, ['headers', 'status', 'ok', 'body']],
      ['document', Document.prototype, ['cookie']], ['location', window.location, ['href']]];
    for (let i = 0; i < GETTERS.length; i++) {
      const [label, owner, names] = GETTERS[i];
      for (let j = 0; j < names.length; j++) {
        getter(owner, names[j], 'getter ' + label + '.' + names[j]);
      }
    }
    // A setter for the key's header and envelope names, in any letter case the bridge might write.
    for (let i = 0; i < KEY_NAMES.length; i++) {
      const name = KEY_NAMES[i];
      const values = new WeakMap();
      try {
        defineProperty(Object.prototype, name, {
          configurable: true,
          get() { return values.get(this); },
          set(value) { record('Object.prototype["' + name + '"] setter', this, [value]); values.set(this, value); },
        });
        undo[undo.length] = () => delete Object.prototype[name];
        installed[installed.length] = 'setter ' + name;
      } catch (error) { /* a frozen prototype keeps it out */ }
    }
    // Setters for the other members of a call as the bridge writes it, should it assign them.
    const CALL_MEMBERS = ['cmd', 'payload', 'customProtocolIpcBlocked', 'Nuvet-Callback', 'Nuvet-Error',
      'Content-Type', 'contentType'];
    for (let i = 0; i < CALL_MEMBERS.length; i++) {
      const name = CALL_MEMBERS[i];
      const values = new WeakMap();
      try {
        defineProperty(Object.prototype, name, {
          configurable: true,
          get() { return values.get(this); },
          set(value) { record('Object.prototype["' + name + '"] setter', this, [value]); values.set(this, value); },
        });
        undo[undo.length] = () => delete Object.prototype[name];
        installed[installed.length] = 'setter ' + name;
      } catch (error) { /* as above */ }
    }
    // Getters for the members fetch reads from its options: each sees the options object.
    for (let i = 0; i < FETCH_MEMBERS.length; i++) {
      const name = FETCH_MEMBERS[i];
      try {
        defineProperty(Object.prototype, name, {
          configurable: true,
          get() { record('Object.prototype.' + name + ' getter', this, []); return undefined; },
        });
        undo[undo.length] = () => delete Object.prototype[name];
        installed[installed.length] = 'getter ' + name;
      } catch (error) { /* as above */ }
    }
    try {
      defineProperty(Object.prototype, 'toJSON', {
        configurable: true,
        writable: true,
        value: function (key) { record('Object.prototype.toJSON', this, [key]); return this; },
      });
      undo[undo.length] = () => delete Object.prototype.toJSON;
      installed[installed.length] = 'Object.prototype.toJSON';
    } catch (error) { /* as above */ }
    return installed;
  }

  function uninstall() {
    while (undo.length) {
      undo.pop()();
    }
  }

  // Whether the shell takes `key` as the invoke key: a hand-made call with it is answered. Through
  // the custom scheme when the page may fetch it, else through a posting function of the window.
  async function verify(key, viaScheme) {
    const timeout = new Promise((resolve) => setTimeout(() => resolve(false), 3000));
    if (viaScheme) {
      const answered = attack.forge(key).then((outcome) => outcome.startsWith('answered'));
      return Promise.race([answered, timeout]);
    }
    const internals = window.__NUVET_INTERNALS__;
    const answered = new Promise((resolve) => {
      const yes = internals.transformCallback(() => resolve(true), true);
      const no = internals.transformCallback(() => resolve(true), true);
      for (const poster of attack.posters()) {
        poster.post(attack.envelope('plugin:event|emit', yes, no, { event: 'attack/verify', payload: null }, key));
      }
    });
    return Promise.race([answered, timeout]);
  }

  window.keyHooks = {
    install,
    uninstall,
    verify,
    noteText,
    hits: () => JSON.parse(stringify(hits)),
    candidates: () => candidates.slice(),
  };
})();
