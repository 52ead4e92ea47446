// The page's message port to the shell. The handler and its postMessage are taken now, at document
// start, so a page that later replaces either one cannot read what the bridge sends.
(function () {
  const apply = Reflect.apply;
  const handler = window.webkit.messageHandlers.ipc;
  const post = handler.postMessage;
  const port = Object.freeze({
    postMessage: function (text) {
      apply(post, handler, [text]);
    }
  });
  Object.defineProperty(window, 'ipc', { value: port });
})();
