// What the core asks a live web view to do: reload, take the focus, print, forget website data,
// move in its history; and scripts run in its page or in the shell's own world.

#include "appkit_backend.h"
#include "conversions.h"

using namespace corvanta::native;

namespace corvanta::native::macos {

namespace {

// What a failed script says: the exception's own message where WebKit gives it.
std::string script_failure(NSError* error) {
    NSString* thrown = [[error userInfo] objectForKey:@"WKJavaScriptExceptionMessage"];
    return to_utf8(thrown ? thrown : [error localizedDescription]);
}

} // namespace

void AppKitBackend::webview_action(WebViewId webview_id, WebViewAction action) {
    WebViewRecord* record = webview_by_id(webview_id);
    if (!record)
        return;
    CVWebView* view = record->view;
    switch (action) {
    case WebViewAction::Reload:
        [view reload];
        break;
    case WebViewAction::Focus:
        [[view window] makeFirstResponder:view];
        break;
    case WebViewAction::PrintDialog: {
        NSPrintOperation* operation = [view printOperationWithPrintInfo:[NSPrintInfo sharedPrintInfo]];
        [operation setShowsPrintPanel:YES];
        // Sheet-modal: the call returns while the panel is up, printing goes on after it.
        [operation runOperationModalForWindow:[view window]
                                     delegate:nil
                               didRunSelector:nullptr
                                  contextInfo:nullptr];
        break;
    }
    case WebViewAction::ClearWebsiteData: {
        // The data store is the view's: views that share it lose their data too.
        WKWebsiteDataStore* store = [[view configuration] websiteDataStore];
        [store removeDataOfTypes:[WKWebsiteDataStore allWebsiteDataTypes]
                   modifiedSince:[NSDate distantPast]
               completionHandler:^{
               }];
        break;
    }
    case WebViewAction::GoBack:
        [view goBack];
        break;
    case WebViewAction::GoForward:
        [view goForward];
        break;
    }
}

// WebKit's public evaluation names a frame, not a document: the check is against the last commit
// the navigation delegate saw.
void AppKitBackend::evaluate_script(WebViewId webview_id, DocumentId document, const std::string& script,
                                    ScriptDone done) {
    WebViewRecord* record = webview_by_id(webview_id);
    if (!record || record->document != document || document == 0) {
        // Reported from the loop, so the caller is never re-entered from inside its own call.
        const char* reason = record ? "the document is gone" : "web view not found";
        if (done)
            schedule(std::chrono::milliseconds(0),
                     [done = std::move(done), reason] { done(Error::runtime(reason)); });
        return;
    }
    __block ScriptDone finished = std::move(done);
    [record->view evaluateJavaScript:to_ns(script)
                   completionHandler:^(id result, NSError* error) {
                     (void)result;
                     if (!finished)
                         return;
                     // A script that ran but ended in a value Cocoa cannot carry still succeeded.
                     bool ran = !error || ([[error domain] isEqualToString:WKErrorDomain] &&
                                           [error code] == WKErrorJavaScriptResultTypeIsUnsupported);
                     if (ran)
                         finished(Status{});
                     else
                         finished(Error::runtime(script_failure(error)));
                   }];
}

void AppKitBackend::evaluate_in_shell_world(WebViewId webview_id, const std::string& script, FlagDone done) {
    WebViewRecord* record = webview_by_id(webview_id);
    if (!record) {
        schedule(std::chrono::milliseconds(0),
                 [done = std::move(done)] { done(Error::runtime("web view not found")); });
        return;
    }
    __block FlagDone finished = std::move(done);
    // The default client world: the page's document, none of the page's globals.
    [record->view evaluateJavaScript:to_ns(script)
                             inFrame:nil
                      inContentWorld:[WKContentWorld defaultClientWorld]
                   completionHandler:^(id result, NSError* error) {
                     if (error)
                         finished(Error::runtime(script_failure(error)));
                     // Booleans and numbers are both NSNumber: only the boolean kind is a flag.
                     else if ([result isKindOfClass:[[NSNumber numberWithBool:YES] class]])
                         finished(Result<bool>(bool([result boolValue])));
                     else
                         finished(Error::runtime("the script gave no boolean"));
                   }];
}

} // namespace corvanta::native::macos
