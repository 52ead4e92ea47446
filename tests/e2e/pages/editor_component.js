// The studio stand-in for editor_component: CodeMirror 6 as its package ships it, bundled by the
// scenario with esbuild. The page reports what the editor holds after each key the harness sends,
// and counts the editing keys it receives, so that a key reaching it twice (or a menu item acting
// on it as well) shows as a wrong text or a wrong count.
import { EditorView, basicSetup } from 'codemirror';

const view = new EditorView({
  doc: '',
  extensions: [
    basicSetup,
    EditorView.updateListener.of((update) => {
      if (update.docChanged || update.selectionSet) report();
    }),
  ],
  parent: document.getElementById('editor'),
});
view.focus();

const keys = {};
window.addEventListener('keydown', (event) => {
  if (!event.ctrlKey || event.key.length !== 1) return;
  const name = (event.shiftKey ? 'shift+' : '') + 'ctrl+' + event.key.toLowerCase();
  keys[name] = (keys[name] || 0) + 1;
}, true);

let reported = 0;
function report() {
  const { from, to } = view.state.selection.main;
  e2e.report('editor', { n: ++reported, text: view.state.doc.toString(), from, to, keys: { ...keys } });
}

// Saving is a download of the text, as a web editor does it: a Blob behind a link with a name.
async function saveWhenAsked() {
  for (let round = 1; ; ++round) {
    await e2e.waitForSignal('save' + round);
    const blob = new Blob([view.state.doc.toString()], { type: 'text/plain' });
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = 'notes.txt';
    document.body.appendChild(link);
    link.click();
    link.remove();
    e2e.report('save-asked', { round });
  }
}

e2e.report('loaded', { focused: view.hasFocus });
saveWhenAsked();
