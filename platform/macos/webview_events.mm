// What a web view reports (commits, loads, its content process ending) and asks the core about:
// navigations and downloads, new windows, responses (shown, dropped or saved), failed loads.

#include "appkit_backend.h"
#include "conversions.h"

using namespace corvanta::native;

namespace {

std::string url_of(NSURL* url) {
    return corvanta::native::macos::to_utf8([url absoluteString]);
}

// Whether the response asks to be saved rather than shown: its Content-Disposition is
// "attachment", with or without parameters (header names in any case).
bool is_attachment(NSURLResponse* response) {
    if (![response isKindOfClass:[NSHTTPURLResponse class]])
        return false;
    NSDictionary* headers = [(NSHTTPURLResponse*)response allHeaderFields];
    for (NSString* name in headers) {
        if ([name caseInsensitiveCompare:@"Content-Disposition"] != NSOrderedSame)
            continue;
        NSString* value = [headers objectForKey:name];
        NSString* kind = [[value componentsSeparatedByString:@";"] firstObject];
        kind = [kind stringByTrimmingCharactersInSet:[NSCharacterSet whitespaceCharacterSet]];
        return [kind caseInsensitiveCompare:@"attachment"] == NSOrderedSame;
    }
    return false;
}

} // namespace

@implementation CVWebViewDelegate
- (void)webView:(WKWebView*)webView
    decidePolicyForNavigationAction:(WKNavigationAction*)action
                    decisionHandler:(void (^)(WKNavigationActionPolicy))decide {
    (void)webView;
    if (!record)
        return decide(WKNavigationActionPolicyCancel);
    std::string url = url_of([[action request] URL]);
    if (@available(macOS 11.3, *)) {
        // No download is kept without the core's yes; where it goes is asked once WebKit has its
        // name (downloads.mm).
        if ([action shouldPerformDownload]) {
            Verdict verdict = record->backend->ask(ask::Download{record->id, url});
            return decide(verdict == Verdict::Allow ? WKNavigationActionPolicyDownload
                                                    : WKNavigationActionPolicyCancel);
        }
    }
    // A navigation without a target frame opens a new window; webView:createWebView... asks.
    Verdict verdict = record->backend->ask(ask::Navigation{record->id, url});
    decide(verdict == Verdict::Allow ? WKNavigationActionPolicyAllow : WKNavigationActionPolicyCancel);
}
- (void)webView:(WKWebView*)webView
    decidePolicyForNavigationResponse:(WKNavigationResponse*)response
                      decisionHandler:(void (^)(WKNavigationResponsePolicy))decide {
    (void)webView;
    if (!record)
        return decide(WKNavigationResponsePolicyCancel);
    if (![response isForMainFrame])
        return decide(WKNavigationResponsePolicyAllow);
    NSURLResponse* head = [response response];
    ask::Response question{record->id, url_of([head URL]), bool([response canShowMIMEType]),
                           is_attachment(head)};
    switch (record->backend->ask(question)) {
    case Verdict::Allow:
        return decide(WKNavigationResponsePolicyAllow);
    case Verdict::AskUser:
        // Saved where the user says; before macOS 11.3 WebKit has no downloads to hand over.
        if (@available(macOS 11.3, *))
            return decide(WKNavigationResponsePolicyDownload);
        break;
    case Verdict::Deny:
        break;
    }
    decide(WKNavigationResponsePolicyCancel);
}
- (void)webView:(WKWebView*)webView didCommitNavigation:(WKNavigation*)navigation {
    (void)navigation;
    if (!record)
        return;
    // Every commit is a new document: calls from now on carry its id, and what the old one asked
    // (a permission, a dialog) is withdrawn unanswered.
    std::string url = url_of([webView URL]);
    record->document = record->backend->new_document_id();
    corvanta::native::macos::withdraw_questions(*record);
    record->document_url = url;
    record->document_origin = corvanta::native::macos::origin_of([webView URL]);
    record->backend->report(fact::PageLoad{record->id, url, LoadPhase::Started});
    record->backend->report(fact::DocumentShown{record->id, record->document, url});
}
- (void)webView:(WKWebView*)webView didFinishNavigation:(WKNavigation*)navigation {
    (void)navigation;
    if (record)
        record->backend->report(fact::PageLoad{record->id, url_of([webView URL]), LoadPhase::Finished});
}
- (void)reportFailure:(WKWebView*)webView error:(NSError*)error {
    if (!record)
        return;
    NSURL* failed = [[error userInfo] objectForKey:NSURLErrorFailingURLErrorKey];
    std::string url = url_of(failed ? failed : [webView URL]);
    record->backend->report(fact::PageLoad{record->id, url, LoadPhase::Failed});
    // WKWebView draws no error page of its own: allowed or not, what was shown stays.
    (void)record->backend->ask(ask::LoadFailed{record->id, url});
}
- (void)webView:(WKWebView*)webView didFailNavigation:(WKNavigation*)navigation withError:(NSError*)error {
    (void)navigation;
    [self reportFailure:webView error:error];
}
- (void)webView:(WKWebView*)webView
    didFailProvisionalNavigation:(WKNavigation*)navigation
                       withError:(NSError*)error {
    (void)navigation;
    [self reportFailure:webView error:error];
}
// The core answers with a reload.
- (void)webViewWebContentProcessDidTerminate:(WKWebView*)webView {
    (void)webView;
    if (record)
        record->backend->report(fact::WebProcessEnded{record->id});
}
// Only asked of the core; there is no second web view to give the page, so window.open gets null.
- (WKWebView*)webView:(WKWebView*)webView
    createWebViewWithConfiguration:(WKWebViewConfiguration*)configuration
               forNavigationAction:(WKNavigationAction*)action
                    windowFeatures:(WKWindowFeatures*)features {
    (void)webView;
    (void)configuration;
    (void)features;
    if (record)
        (void)record->backend->ask(ask::NewWindow{record->id, url_of([[action request] URL])});
    return nil;
}
@end
