(function () {
  __TEMPLATE_freeze_prototype__;
  __TEMPLATE_pattern__
  __TEMPLATE_ipc__
  __TEMPLATE_core__
  __TEMPLATE_event_delivery__
})();
