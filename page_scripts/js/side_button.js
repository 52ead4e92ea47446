(function () {
  const x = __TEMPLATE_x__;
  const y = __TEMPLATE_y__;
  const target = document.elementFromPoint(x, y) || document;
  const event = new MouseEvent('__TEMPLATE_type__', {
    bubbles: true, cancelable: true, composed: true, view: window, detail: __TEMPLATE_detail__,
    clientX: x, clientY: y, button: __TEMPLATE_button__, buttons: __TEMPLATE_buttons__,
    ctrlKey: __TEMPLATE_ctrl__, metaKey: __TEMPLATE_meta__, shiftKey: __TEMPLATE_shift__, altKey: __TEMPLATE_alt__,
  });
  return target.dispatchEvent(event) === true;
})()
