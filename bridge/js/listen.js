(function () {
  const storeName = __TEMPLATE_store_name__;
  const eventName = __TEMPLATE_event__;
  const eventId = __TEMPLATE_event_id__;
  const listener = { target: __TEMPLATE_target__, handlerId: __TEMPLATE_handler__ };
  if (!window[storeName]) {
    Object.defineProperty(window, storeName, { value: Object.create(null), configurable: true });
  }
  const store = window[storeName];
  if (!store[eventName]) {
    Object.defineProperty(store, eventName, { value: Object.create(null), configurable: true });
  }
  Object.defineProperty(store[eventName], eventId, { value: listener, configurable: true });
})()
