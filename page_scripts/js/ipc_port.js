// The page's message port to the shell. The way out is taken now, at document start, so a page
// that later replaces it cannot read what the bridge sends: the posting function that the shell's
// web process extension gives each document (it tells the shell which frame and document posted),
// else the WebKit message handler "ipc".
(function () {
  const apply = Reflect.apply;
  const native = window.__NUVET_IPC_POST__;
  let send;
  if (typeof native === 'function') {
    send = function (text) {
      apply(native, undefined, [text]);
    };
  } else {
    const handler = window.webkit.messageHandlers.ipc;
    const post = handler.postMessage;
    send = function (text) {
      apply(post, handler, [text]);
    };
  }
  const port = Object.freeze({
    postMessage: function (text) {
      send(text);
    }
  });
  Object.defineProperty(window, 'ipc', { value: port });
})();
