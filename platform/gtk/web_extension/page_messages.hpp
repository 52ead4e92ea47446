#pragma once
// What the web process extension and the shell's web views say to each other: the start-up facts
// handed to the extension, and the user messages it sends to the view. Both sides build against
// this one header (constants only: the two sides include different WebKit APIs).

namespace corvanta::web_extension {

// The global every document gets; the page's message port script posts through it.
inline constexpr const char* k_post_function = "__NUVET_IPC_POST__";
// The global a main-frame document gets to guard the shell's scripts for it: called with a document
// id (decimal text), it answers whether that is its own document's id. A script for a document
// runs only under it, in that document or nowhere.
inline constexpr const char* k_document_guard = "__NUVET_DOCUMENT__";

// Start-up facts: the invoke key, the largest call message accepted, whether to keep GLib logs.
inline constexpr const char* k_init_data_type = "(stb)";

// A call message that carried the key: (text, posting frame's URL, main frame?, document id).
inline constexpr const char* k_call = "ipc";
inline constexpr const char* k_call_type = "(aysbt)";
// A call message that was dropped: no parameters.
inline constexpr const char* k_refused = "refused";
// The main frame has a new document: (document id, its URL).
inline constexpr const char* k_document = "document";
inline constexpr const char* k_document_type = "(ts)";

} // namespace corvanta::web_extension
