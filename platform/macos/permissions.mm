// What a page asks of the engine that needs the shell's consent (camera and microphone), and the
// file chooser for file inputs. The core's verdict is applied; when it lets the user decide, a
// sheet on the window asks without blocking the loop.

#include "appkit_backend.h"
#include "conversions.h"

using namespace corvanta::native;
using corvanta::native::macos::AppKitBackend;
using corvanta::native::macos::ask_on_sheet;
using corvanta::native::macos::to_ns;

namespace {

// The media-capture delegate call and its types arrived with macOS 12.
#define CV_MACOS_12 __attribute__((availability(macos, introduced = 12.0)))

CV_MACOS_12 PermissionKind kind_of(WKMediaCaptureType type) {
    switch (type) {
    case WKMediaCaptureTypeCamera:
        return PermissionKind::Camera;
    case WKMediaCaptureTypeMicrophone:
        return PermissionKind::Microphone;
    case WKMediaCaptureTypeCameraAndMicrophone:
        return PermissionKind::CameraAndMicrophone;
    }
    return PermissionKind::Other;
}

} // namespace

@implementation CVWebViewDelegate (Permissions)
- (void)webView:(WKWebView*)webView
    requestMediaCapturePermissionForOrigin:(WKSecurityOrigin*)origin
                          initiatedByFrame:(WKFrameInfo*)frame
                                      type:(WKMediaCaptureType)type
                           decisionHandler:(void (^)(WKPermissionDecision))decide CV_MACOS_12 {
    (void)origin;
    (void)frame;
    if (!record || ![webView window])
        return decide(WKPermissionDecisionDeny);
    PermissionRequest facts{kind_of(type), record->document_url};
    AppKitBackend* backend = record->backend;
    WebViewId webview = record->id;
    switch (backend->ask(ask::Permission{webview, facts})) {
    case Verdict::Allow:
        return decide(WKPermissionDecisionGrant);
    case Verdict::Deny:
        return decide(WKPermissionDecisionDeny);
    case Verdict::AskUser:
        break;
    }
    PermissionQuestion question = backend->question(facts);
    NSAlert* alert = [NSAlert new];
    [alert setMessageText:to_ns(question.text)];
    [alert setInformativeText:to_ns(question.detail)];
    [alert addButtonWithTitle:@"Allow"];
    [alert addButtonWithTitle:@"Don't Allow"];
    DocumentId document = record->document;
    CVWebViewDelegate* delegate = self;
    // A sheet that goes unanswered with its web view is a refusal, which is not remembered.
    ask_on_sheet(*record, alert, ^(NSModalResponse response) {
      // An answer for a document that has gone (or a view that has) grants nothing.
      bool current = delegate->record && delegate->record->document == document;
      bool granted = current && response == NSAlertFirstButtonReturn;
      decide(granted ? WKPermissionDecisionGrant : WKPermissionDecisionDeny);
      if (current)
          backend->report(fact::PermissionAnswered{webview, facts, granted});
    });
}
- (void)webView:(WKWebView*)webView
    runOpenPanelWithParameters:(WKOpenPanelParameters*)parameters
              initiatedByFrame:(WKFrameInfo*)frame
             completionHandler:(void (^)(NSArray<NSURL*>*))done {
    (void)frame;
    NSOpenPanel* panel = [NSOpenPanel openPanel];
    [panel setAllowsMultipleSelection:[parameters allowsMultipleSelection]];
    [panel setCanChooseDirectories:[parameters allowsDirectories]];
    [panel setCanChooseFiles:YES];
    [panel beginSheetModalForWindow:[webView window]
                  completionHandler:^(NSModalResponse response) {
                    done(response == NSModalResponseOK ? [panel URLs] : nil);
                  }];
}
@end
