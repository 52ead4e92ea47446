#pragma once
// What the web process extension and the shell's web views say to each other: the start-up facts
// handed to the extension, and the user messages it sends to the view. Both sides build against
// this one header (constants only: the two sides include different WebKit APIs).

namespace corvanta::web_extension {

// The global every document gets; the page's message port script posts through it.
inline constexpr const char* k_post_function = "__NUVET_IPC_POST__";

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

// From the view: run a script in the main frame's document with this id, and only there:
// (document id, script text). The reply says whether it ran and, if not, why: (ran?, reason).
inline constexpr const char* k_evaluate = "evaluate";
inline constexpr const char* k_evaluate_type = "(tay)";
inline constexpr const char* k_evaluated = "evaluated";
inline constexpr const char* k_evaluated_type = "(bs)";
// The reasons a script did not run that the view tells apart.
inline constexpr const char* k_document_gone = "the document is gone";

} // namespace corvanta::web_extension
