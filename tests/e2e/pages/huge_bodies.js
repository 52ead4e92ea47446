// Two frames of another origin: one sends a 200 MB body with a made-up key through the custom
// scheme, the other posts a 100 MB envelope without any key. Meanwhile the studio page keeps
// calling the shell and notes the longest wait between two answers.
// A page may name the frames it wants in window.HUGE_FRAMES before loading this.
const FRAMES = (window.HUGE_FRAMES || ['body', 'envelope'])
  .map((name) => 'https://127.0.0.1:__STUDIO_PORT__/huge_' + name + '_frame.html');
// The shell tells a page about an envelope it cannot read through console.error.
const consoleErrors = [];
const consoleError = console.error;
console.error = function (...args) {
  consoleErrors.push(String(args[0]).slice(0, 300));
  return consoleError.apply(this, args);
};
e2e.check('huge', async () => {
  const invoke = window.__NUVET_INTERNALS__.invoke;
  const loop = attack.callLoop('studio/during-huge');
  await e2e.report('attack-start');
  const heard = {};
  const both = new Promise((resolve) => window.addEventListener('message', (event) => {
    if (event.data && event.data.frame) {
      heard[event.data.frame] = event.data;
      if (Object.keys(heard).length === FRAMES.length) {
        resolve();
      }
    }
  }));
  for (const src of FRAMES) {
    const frame = document.createElement('iframe');
    frame.src = src;
    document.body.appendChild(frame);
  }
  await Promise.race([both, attack.sleep(60000)]);
  await attack.sleep(3000);
  const during = await loop.stop();
  await e2e.report('attack-end');
  const after = await attack.settle(invoke('plugin:event|emit', { event: 'studio/after-huge', payload: null }));
  return { frames: heard, during, after, consoleErrors };
});
