window.__NUVET_INTERNALS__.invoke(__TEMPLATE_fetch_channel_data_command__, null, {
  headers: { 'Nuvet-Channel-Id': __TEMPLATE_data_id__ }
}).then(function (message) {
  window.__NUVET_INTERNALS__.runCallback(__TEMPLATE_callback_id__, { message: message, index: __TEMPLATE_index__ });
}).catch(console.error)
