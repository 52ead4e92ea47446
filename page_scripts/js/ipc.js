(function () {
  const internals = window.__NUVET_INTERNALS__;
  const pattern = internals.__NUVET_PATTERN__.pattern;
  function ipc(message) {
    if (pattern === 'brownfield') {
      internals.postMessage(message);
    }
  }
  Object.defineProperty(internals, 'ipc', { value: Object.freeze(ipc) });
})();
