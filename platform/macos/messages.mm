// Call messages posted to the "ipc" handler. The sender's facts come from WKScriptMessage.frameInfo
// (its request URL, origin and whether it is the main frame), never from the web view's address,
// which moves to the pending one as soon as a navigation starts.
//
// WebKit names no document for a message. One web content process reports its messages and its
// commits in the order they happened, so a message from the document before a commit cannot arrive
// after it from the same process; a late one comes from a process WebKit has swapped out, and it
// swaps processes only between sites. A main-frame message whose origin is not that of the document
// last committed is therefore from a document no longer shown: it carries no current document.

#include "appkit_backend.h"
#include "conversions.h"

using namespace corvanta::native;
using corvanta::native::macos::origin_of;
using corvanta::native::macos::to_utf8;
using corvanta::native::macos::WebViewRecord;

@implementation CVScriptMessageHandler
- (void)userContentController:(WKUserContentController*)controller
      didReceiveScriptMessage:(WKScriptMessage*)message {
    (void)controller;
    WebViewRecord* record = backend->webview_by_view([message webView]);
    if (!record)
        return;
    // Call messages are text; anything else is not a call.
    id body = [message body];
    if (![body isKindOfClass:[NSString class]]) {
        backend->report(fact::MessageRefused{record->id});
        return;
    }
    NSString* text = body;
    std::size_t cap = backend->process_spec().max_message_bytes;
    if (cap && [text lengthOfBytesUsingEncoding:NSUTF8StringEncoding] > cap) {
        backend->report(fact::MessageRefused{record->id});
        return;
    }
    WKFrameInfo* frame = [message frameInfo];
    ScriptMessage out;
    out.body = to_utf8(text);
    out.frame_url = to_utf8([[[frame request] URL] absoluteString]);
    out.main_frame = [frame isMainFrame];
    bool shown = !out.main_frame || origin_of([frame securityOrigin]) == record->document_origin;
    out.document = shown ? record->document : 0;
    backend->report(fact::ScriptMessaged{record->id, std::move(out)});
}
@end
