(function () {
  const osName = __TEMPLATE_os_name__;
  const lowest = 0.2;
  const highest = 10;
  const step = 0.2;
  let level = 1;

  function apply(next) {
    level = Math.min(Math.max(next, lowest), highest);
    window.__NUVET_INTERNALS__.invoke('plugin:webview|set_webview_zoom', { value: level });
  }

  window.addEventListener('keydown', function (event) {
    if (!(osName === 'macos' ? event.metaKey : event.ctrlKey)) {
      return;
    }
    if (event.key === '-') {
      apply(level - step);
    } else if (event.key === '=' || event.key === '+') {
      apply(level + step);
    } else if (event.key === '0') {
      apply(1);
    }
  });

  // Not passive: browsers make wheel listeners on the window passive by default, which would
  // leave the page zooming itself as well.
  window.addEventListener('mousewheel', function (event) {
    if (!event.ctrlKey) {
      return;
    }
    event.preventDefault();
    apply(event.deltaY < 0 ? level + step : level - step);
  }, { passive: false });
})();
