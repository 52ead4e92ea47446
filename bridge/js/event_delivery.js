(function () {
  const functionName = __TEMPLATE_function_name__;
  const storeName = __TEMPLATE_store_name__;
  const internals = window.__NUVET_INTERNALS__;

  function deliver(eventData, ids) {
    const store = window[storeName];
    const listeners = store && store[eventData.event];
    if (!listeners) {
      return;
    }
    for (let i = 0; i < ids.length; i++) {
      const id = ids[i];
      const listener = listeners[id];
      if (listener) {
        eventData.id = id;
        internals.runCallback(listener.handlerId, eventData);
      }
    }
  }

  Object.defineProperty(window, functionName, { value: deliver });
})();
