const osName = __TEMPLATE_os_name__;
const attribute = 'data-nuvet-drag-region';
const clickableTags = ['A', 'BUTTON', 'INPUT', 'SELECT', 'TEXTAREA', 'LABEL', 'SUMMARY'];
const clickableRoles = ['button', 'link', 'menuitem', 'tab', 'checkbox', 'radio', 'switch', 'option'];

function isClickable(element) {
  if (clickableTags.includes(element.tagName)) {
    return true;
  }
  const editable = element.getAttribute('contenteditable');
  if (editable !== null && editable !== 'false') {
    return true;
  }
  const tabIndex = element.getAttribute('tabindex');
  if (tabIndex !== null && tabIndex !== '-1') {
    return true;
  }
  return clickableRoles.includes(element.getAttribute('role'));
}

function isDragRegion(path) {
  for (let i = 0; i < path.length; i++) {
    const element = path[i];
    if (!(element instanceof HTMLElement)) {
      continue;
    }
    const value = element.getAttribute(attribute);
    if (value === null) {
      if (isClickable(element)) {
        return false;
      }
      continue;
    }
    if (value === 'false') {
      return false;
    }
    if (value === 'deep') {
      return true;
    }
    if (value === '' || value === 'true') {
      return i === 0;
    }
  }
  return false;
}

function invoke(cmd) {
  window.__NUVET_INTERNALS__.invoke(cmd);
}

// Where a double click started; the second mouse-up toggles maximisation only if it is still there.
let doubleClickX = null;
let doubleClickY = null;

document.addEventListener('mousedown', function (event) {
  if (event.button !== 0 || (event.detail !== 1 && event.detail !== 2)) {
    return;
  }
  if (!isDragRegion(event.composedPath())) {
    return;
  }
  if (osName === 'macos' && event.detail === 2) {
    doubleClickX = event.clientX;
    doubleClickY = event.clientY;
    return;
  }
  event.preventDefault();
  event.stopImmediatePropagation();
  invoke('plugin:window|' + (event.detail === 2 ? 'internal_toggle_maximize' : 'start_dragging'));
});

if (osName === 'macos') {
  document.addEventListener('mouseup', function (event) {
    if (event.button === 0 && event.detail === 2 && event.clientX === doubleClickX &&
        event.clientY === doubleClickY && isDragRegion(event.composedPath())) {
      invoke('plugin:window|internal_toggle_maximize');
    }
  });
}
