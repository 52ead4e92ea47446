(function () {
  const functionName = __TEMPLATE_function_name__;
  const internals = window.__NUVET_INTERNALS__;
  const defineProperty = Object.defineProperty;
  const runCallback = internals.runCallback;
  const registrationKey = __TEMPLATE_registration_key__;
  const TypeErrorType = TypeError;
  const reportError = window.reportError;
  const setTimeoutOfPage = window.setTimeout;

  // A listener that throws is the page's own fault: the error surfaces as the page's uncaught
  // error, as it would from any event handler, and the other listeners still hear of the event.
  function surface(error) {
    if (typeof reportError === 'function') {
      reportError.call(window, error);
      return;
    }
    setTimeoutOfPage.call(window, () => {
      throw error;
    }, 0);
  }

  // Listeners by event name, then by event id. The store lives here rather than in a page global,
  // which a later document could define first and so receive what was meant for the listeners an
  // earlier document registered.
  const store = { __proto__: null };

  // The native side's listen script and the event family's script reach the store only through
  // these two. Only the listen script knows the key: page script could otherwise plant listeners
  // under the ids of records an earlier document left behind, and be handed their events.
  function registerListener(key, event, eventId, target, handlerId) {
    if (key !== registrationKey) {
      throw new TypeErrorType('listener registration refused');
    }
    let listeners = store[event];
    if (!listeners) {
      listeners = { __proto__: null };
      store[event] = listeners;
    }
    const listener = { __proto__: null, target: target, handlerId: handlerId };
    defineProperty(listeners, eventId, { __proto__: null, value: listener, configurable: true });
  }

  function listenerHandlerId(event, eventId) {
    const listeners = store[event];
    const listener = listeners && listeners[eventId];
    return listener ? listener.handlerId : undefined;
  }

  function deliver(eventData, ids) {
    const listeners = store[eventData.event];
    if (!listeners) {
      return;
    }
    for (let i = 0; i < ids.length; i++) {
      const id = ids[i];
      const listener = listeners[id];
      if (listener) {
        eventData.id = id;
        try {
          runCallback(listener.handlerId, eventData);
        } catch (error) {
          surface(error);
        }
      }
    }
  }

  defineProperty(internals, 'registerListener', { value: registerListener });
  defineProperty(internals, 'listenerHandlerId', { value: listenerHandlerId });
  defineProperty(window, functionName, { value: deliver });
})();
