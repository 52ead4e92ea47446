// alert(), confirm() and prompt(): the page's text on a sheet over its window. WebKit holds the
// page's script until the answer; a sheet whose web view goes first answers as cancelled.

#include "appkit_backend.h"

using corvanta::native::macos::ask_on_sheet;

namespace {

NSAlert* page_alert(NSString* message, bool with_cancel) {
    NSAlert* alert = [NSAlert new];
    [alert setMessageText:message ? message : @""];
    [alert addButtonWithTitle:@"OK"];
    if (with_cancel)
        [alert addButtonWithTitle:@"Cancel"]; // AppKit gives it the Escape key
    return alert;
}

} // namespace

@implementation CVWebViewDelegate (PageDialogs)
- (void)ask:(NSAlert*)alert reply:(void (^)(NSModalResponse))reply {
    if (record)
        ask_on_sheet(*record, alert, reply);
    else
        reply(NSModalResponseCancel);
}
- (void)webView:(WKWebView*)webView
    runJavaScriptAlertPanelWithMessage:(NSString*)message
                      initiatedByFrame:(WKFrameInfo*)frame
                     completionHandler:(void (^)(void))done {
    (void)webView;
    (void)frame;
    [self ask:page_alert(message, false)
        reply:^(NSModalResponse response) {
          (void)response;
          done();
        }];
}
- (void)webView:(WKWebView*)webView
    runJavaScriptConfirmPanelWithMessage:(NSString*)message
                        initiatedByFrame:(WKFrameInfo*)frame
                       completionHandler:(void (^)(BOOL))done {
    (void)webView;
    (void)frame;
    [self ask:page_alert(message, true)
        reply:^(NSModalResponse response) {
          done(response == NSAlertFirstButtonReturn);
        }];
}
- (void)webView:(WKWebView*)webView
    runJavaScriptTextInputPanelWithPrompt:(NSString*)prompt
                              defaultText:(NSString*)text
                         initiatedByFrame:(WKFrameInfo*)frame
                        completionHandler:(void (^)(NSString*))done {
    (void)webView;
    (void)frame;
    NSAlert* alert = page_alert(prompt, true);
    NSTextField* field = [[NSTextField alloc] initWithFrame:NSMakeRect(0, 0, 300, 24)];
    [field setStringValue:text ? text : @""];
    [alert setAccessoryView:field];
    [[alert window] setInitialFirstResponder:field];
    [self ask:alert
        reply:^(NSModalResponse response) {
          done(response == NSAlertFirstButtonReturn ? [field stringValue] : nil);
        }];
}
@end
