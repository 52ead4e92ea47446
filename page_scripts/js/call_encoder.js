(function () {
  // Taken at document start: a page that swaps these later changes nothing here.
  const stringify = JSON.stringify;
  const isView = ArrayBuffer.isView;
  const isArray = Array.isArray;
  const fromEntries = Object.fromEntries;
  const arrayFrom = Array.from;
  const ArrayBufferType = ArrayBuffer;
  const MapType = Map;
  const Uint8ArrayType = Uint8Array;

  function replacer(key, value) {
    if (value instanceof MapType) {
      return fromEntries(value);
    }
    if (value instanceof Uint8ArrayType) {
      return arrayFrom(value);
    }
    if (value instanceof ArrayBufferType) {
      return arrayFrom(new Uint8ArrayType(value));
    }
    if (typeof value === 'object' && value !== null && '__NUVET_TO_IPC_KEY__' in value) {
      return value.__NUVET_TO_IPC_KEY__();
    }
    return value;
  }

  // Binary payloads travel as they are; everything else as JSON text. A plain array of numbers
  // is sent as its bytes: a request body would otherwise carry its text ("1,2,3"). `jsonOnly` is
  // for the message-port path, which can carry text only. A value with no JSON form (a function,
  // a symbol, undefined) is sent as null on both paths, so that a call does not depend on the path.
  return function encodeCallPayload(value, jsonOnly) {
    if (!jsonOnly && (value instanceof ArrayBufferType || isView(value) || isArray(value))) {
      const data = isArray(value) ? new Uint8ArrayType(value) : value;
      return { __proto__: null, contentType: 'application/octet-stream', data: data };
    }
    const text = stringify(value, replacer);
    return { __proto__: null, contentType: 'application/json', data: text === undefined ? 'null' : text };
  };
})()
