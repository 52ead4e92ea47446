Object.defineProperty(window, 'isNuvet', { value: true });
if (!window.__NUVET_INTERNALS__) {
  Object.defineProperty(window, '__NUVET_INTERNALS__', { value: { plugins: {} } });
}
