const storeName = __TEMPLATE_store_name__;
function unregisterListener(event, eventId) {
  const store = window[storeName];
  const listeners = store && store[event];
  if (!listeners) {
    return;
  }
  // The listener object stays; only its handler is dropped, so a late delivery finds no callback.
  const listener = listeners[eventId];
  if (listener) {
    window.__NUVET_INTERNALS__.unregisterCallback(listener.handlerId);
  }
}
Object.defineProperty(window, '__NUVET_EVENT_PLUGIN_INTERNALS__', {
  value: { unregisterListener: unregisterListener }
});
