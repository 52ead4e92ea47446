(function () {
  const internals = window.__NUVET_INTERNALS__;
  const defineProperty = Object.defineProperty;
  const apply = Reflect.apply;
  const pageCrypto = window.crypto;
  const getRandomValues = pageCrypto.getRandomValues;
  const Uint32ArrayType = Uint32Array;
  const PromiseType = Promise;
  const pageConsole = window.console;
  const warn = pageConsole.warn;
  const setTimer = window.setTimeout;
  const encodeComponent = encodeURIComponent;
  const osName = __TEMPLATE_os_name__;
  const protocolScheme = __TEMPLATE_protocol_scheme__;

  const callbacks = Object.create(null);

  // One buffer for every draw: it never leaves this closure, and each draw is read at once.
  const randomBuffer = new Uint32ArrayType(1);
  const randomArguments = [randomBuffer];

  function randomId() {
    apply(getRandomValues, pageCrypto, randomArguments);
    return randomBuffer[0];
  }

  function unregisterCallback(id) {
    delete callbacks[id];
  }

  function transformCallback(callback, once) {
    let id = randomId();
    // A second draw only on a clash with a live id, which would otherwise steal its answer.
    while (id in callbacks) {
      id = randomId();
    }
    callbacks[id] = function (data) {
      if (once) {
        unregisterCallback(id);
      }
      return callback ? callback(data) : undefined;
    };
    return id;
  }

  function runCallback(id, data) {
    const callback = callbacks[id];
    if (callback) {
      return callback(data);
    }
    apply(warn, pageConsole, [
      '[Nuvet] Couldn\'t find callback id ' + id + '. This can happen when the page was reloaded ' +
        'while a native asynchronous operation was still running.'
    ]);
  }

  // Calls made before `ipc` exists wait here and go out in order once it does.
  let queue = null;

  function flushWhenReady() {
    if (!internals.ipc) {
      apply(setTimer, window, [flushWhenReady, 50]);
      return;
    }
    const waiting = queue;
    queue = null;
    for (let i = 0; i < waiting.length; i++) {
      internals.ipc(waiting[i]);
    }
  }

  function send(message) {
    if (internals.ipc) {
      internals.ipc(message);
      return;
    }
    if (queue === null) {
      queue = [message];
      apply(setTimer, window, [flushWhenReady, 50]);
    } else {
      defineProperty(queue, queue.length, { value: message, enumerable: true });
    }
  }

  function invoke(cmd, payload = {}, options) {
    return new PromiseType(function (resolve, reject) {
      const callback = transformCallback(function (result) {
        resolve(result);
        unregisterCallback(error);
      }, true);
      const error = transformCallback(function (failure) {
        reject(failure);
        unregisterCallback(callback);
      }, true);
      send({ cmd: cmd, callback: callback, error: error, payload: payload, options: options });
    });
  }

  function convertFileSrc(filePath, protocol = 'asset') {
    const path = encodeComponent(filePath);
    return osName === 'windows' || osName === 'android'
      ? protocolScheme + '://' + protocol + '.localhost/' + path
      : protocol + '://localhost/' + path;
  }

  defineProperty(internals, 'convertFileSrc', { value: convertFileSrc });
  defineProperty(internals, 'transformCallback', { value: transformCallback });
  defineProperty(internals, 'unregisterCallback', { value: unregisterCallback });
  defineProperty(internals, 'runCallback', { value: runCallback });
  defineProperty(internals, 'callbacks', { value: callbacks });
  defineProperty(internals, 'invoke', { value: invoke });
})();
