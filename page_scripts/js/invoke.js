(function () {
  // Everything this script calls later is taken now, at document start. The invoke key lives only
  // in this closure and reaches nothing but strings and prototype-less objects: no function or
  // prototype lookup that page script could have replaced is ever handed a value that holds it.
  const apply = Reflect.apply;
  const defineProperty = Object.defineProperty;
  const getOwnPropertyDescriptor = Object.getOwnPropertyDescriptor;
  const internals = window.__NUVET_INTERNALS__;
  const fetchFunction = window.fetch;
  const HeadersType = window.Headers;
  const forEachHeader = HeadersType.prototype.forEach;
  const getHeader = HeadersType.prototype.get;
  const responseHeaders = getOwnPropertyDescriptor(Response.prototype, 'headers').get;
  const readJson = Response.prototype.json;
  const readText = Response.prototype.text;
  const readArrayBuffer = Response.prototype.arrayBuffer;
  const then = Promise.prototype.then;
  const indexOf = String.prototype.indexOf;
  const slice = String.prototype.slice;
  const encodeComponent = encodeURIComponent;
  const pageConsole = window.console;
  const warn = pageConsole.warn;
  const port = window.ipc;
  const postToPort = port.postMessage;

  const encodePayload = __TEMPLATE_call_encoder__;
  const osName = __TEMPLATE_os_name__;
  const fetchChannelDataCommand = __TEMPLATE_fetch_channel_data_command__;
  const invokeKey = __TEMPLATE_invoke_key__;

  let customProtocolIpcFailed = false;

  const callBase = osName === 'windows' || osName === 'android' ? 'http://ipc.localhost/' : 'ipc://localhost/';

  function callUrl(cmd) {
    return callBase + encodeComponent(cmd);
  }

  function runCallback(id, data) {
    internals.runCallback(id, data);
  }

  function jsonText(value) {
    return encodePayload(value, true).data;
  }

  // The envelope is put together as text, the page's parts first, so that the key never sits in
  // an object that a serialiser hook could see. A Z85 key holds no quote or backslash.
  function sendThroughPort(call) {
    const options = { ...call.options, customProtocolIpcBlocked: customProtocolIpcFailed };
    const text = '{"cmd":' + jsonText(call.cmd) +
      ',"callback":' + jsonText(call.callback) +
      ',"error":' + jsonText(call.error) +
      ',"payload":' + jsonText(call.payload) +
      ',"options":' + jsonText(options);
    apply(postToPort, port, [text + ',"__NUVET_INVOKE_KEY__":"' + invokeKey + '"}']);
  }

  function readBody(response, headers) {
    const contentTypeHeader = apply(getHeader, headers, ['content-type']);
    let contentType = contentTypeHeader === null ? '' : contentTypeHeader;
    const comma = apply(indexOf, contentType, [',']);
    if (comma >= 0) {
      contentType = apply(slice, contentType, [0, comma]);
    }
    if (contentType === 'application/json') {
      return apply(readJson, response, []);
    }
    if (contentType === 'text/plain') {
      return apply(readText, response, []);
    }
    return apply(readArrayBuffer, response, []);
  }

  // The request headers as a record without prototype: fetch's conversion then finds no iterator
  // to call and reads own data properties only, where a Headers object would be read through its
  // page-writable prototype. The page's headers are normalised by a Headers of their own, which
  // never holds the key; the call's headers then replace any of theirs (names are lower case).
  function requestHeaders(call, contentType) {
    const callback = '' + call.callback;
    const error = '' + call.error;
    const headers = { __proto__: null };
    const extra = call.options && call.options.headers ? call.options.headers : undefined;
    if (extra !== undefined) {
      apply(forEachHeader, new HeadersType(extra), [function (value, name) { headers[name] = value; }]);
    }
    headers['content-type'] = contentType;
    headers['nuvet-callback'] = callback;
    headers['nuvet-error'] = error;
    headers['nuvet-invoke-key'] = invokeKey;
    return headers;
  }

  function sendThroughFetch(call) {
    const encoded = encodePayload(call.payload, false);
    // No prototype either: fetch reads optional members that are absent here, and a getter on
    // Object.prototype must not see this object.
    const init = {
      __proto__: null,
      method: 'POST',
      body: encoded.data,
      headers: requestHeaders(call, encoded.contentType)
    };

    function fail(reason) {
      apply(warn, pageConsole, ['IPC custom protocol failed, Nuvet will now use the postMessage interface instead', reason]);
      customProtocolIpcFailed = true;
      sendThroughPort(call);
    }

    apply(then, apply(fetchFunction, window, [callUrl(call.cmd), init]), [
      function (response) {
        const headers = apply(responseHeaders, response, []);
        const answer = apply(getHeader, headers, ['Nuvet-Response']);
        const target = answer === 'ok' ? call.callback : call.error;
        // A failing page callback must not count as a failed transport.
        apply(then, readBody(response, headers), [function (body) { runCallback(target, body); }, fail]);
      },
      fail
    ]);
  }

  function postMessage(message) {
    const call = {
      __proto__: null,
      cmd: message.cmd,
      callback: message.callback,
      error: message.error,
      payload: message.payload,
      options: message.options
    };
    if (!customProtocolIpcFailed || call.cmd === fetchChannelDataCommand) {
      sendThroughFetch(call);
    } else {
      sendThroughPort(call);
    }
  }

  defineProperty(internals, 'postMessage', { value: postMessage });
})();
