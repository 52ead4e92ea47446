const internals = window.__NUVET_INTERNALS__;
const listenerHandlerId = internals.listenerHandlerId;
const unregisterCallback = internals.unregisterCallback;
function unregisterListener(event, eventId) {
  // The listener stays; only its handler is dropped, so a late delivery finds no callback.
  const handlerId = listenerHandlerId(event, eventId);
  if (handlerId !== undefined) {
    unregisterCallback(handlerId);
  }
}
Object.defineProperty(window, '__NUVET_EVENT_PLUGIN_INTERNALS__', {
  value: { unregisterListener: unregisterListener }
});
