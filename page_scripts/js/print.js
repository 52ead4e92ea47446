window.print = function () {
  return window.__NUVET_INTERNALS__.invoke('plugin:webview|print');
};
