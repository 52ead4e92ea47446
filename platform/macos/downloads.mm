// Downloads: WebKit hands a navigation or response over as a download, asks where to write it,
// and tells how it ended. The core words the save panel (or refuses it); the panel is a sheet on
// the web view's window, and every download WebKit hands over is answered exactly once.

#include "appkit_backend.h"
#include "conversions.h"

#include <utility>

using namespace corvanta::native;
using corvanta::native::macos::AppKitBackend;
using corvanta::native::macos::to_ns;
using corvanta::native::macos::to_utf8;
using corvanta::native::macos::WebViewRecord;

namespace {

#define CV_MACOS_11_3 __attribute__((availability(macos, introduced = 11.3)))

std::string url_of(NSURL* url) {
    return to_utf8([url absoluteString]);
}

// The panel confirmed replacing a file that is there; WebKit refuses to write over one. A folder
// of that name stays, and the download fails on it.
void clear_destination(NSURL* url) {
    NSFileManager* files = [NSFileManager defaultManager];
    BOOL folder = NO;
    if ([files fileExistsAtPath:[url path] isDirectory:&folder] && !folder)
        [files removeItemAtURL:url error:nullptr];
}

} // namespace

@implementation CVDownload
- (void)answer:(NSURL*)url {
    void (^decide)(NSURL*) = destination;
    destination = nil;
    panel = nil;
    if (!decide)
        return;
    if (url) {
        clear_destination(url);
        chosen = true;
        path = to_utf8([url path]);
    }
    decide(url);
    if (!backend)
        return;
    backend->report(fact::SaveAnswered{webview, number, url != nil});
    if (!url)
        backend->forget_download(number); // WebKit cancels it; nothing follows
}
- (void)withdraw {
    NSSavePanel* shown = panel;
    [self answer:nil];
    if (shown)
        [[shown sheetParent] endSheet:shown returnCode:NSModalResponseCancel];
}
- (void)download:(WKDownload*)download
    decideDestinationUsingResponse:(NSURLResponse*)response
                 suggestedFilename:(NSString*)name
                 completionHandler:(void (^)(NSURL*))decide {
    (void)response;
    WebViewRecord* record = backend ? backend->webview_by_id(webview) : nullptr;
    NSWindow* window = record ? [record->view window] : nil;
    if (!window) {
        // Nowhere to ask: the download is cancelled unasked.
        if (backend)
            backend->forget_download(number);
        return decide(nil);
    }
    SaveRequest request{webview, number, url_of([[download originalRequest] URL]), to_utf8(name),
                        url_of([record->view URL])};
    std::optional<SaveQuestion> question = backend->save_question(request);
    if (!question) {
        backend->forget_download(number);
        return decide(nil);
    }
    NSSavePanel* shown = [NSSavePanel savePanel];
    [shown setTitle:to_ns(question->title)];
    [shown setMessage:to_ns(question->detail)];
    [shown setNameFieldStringValue:to_ns(question->file_name)];
    if (!question->directory.empty())
        [shown setDirectoryURL:[NSURL fileURLWithPath:to_ns(question->directory) isDirectory:YES]];
    panel = shown;
    destination = [decide copy];
    CVDownload* asked = self;
    [shown beginSheetModalForWindow:window
                  completionHandler:^(NSModalResponse answer) {
                    [asked answer:answer == NSModalResponseOK ? [shown URL] : nil];
                  }];
}
- (void)ended:(std::optional<std::string>)failure {
    if (!backend)
        return;
    if (destination) { // WebKit gave up while the user was still choosing: nothing to choose now
        [self withdraw];
        return;
    }
    // A download that was never given a place (cancelled by us, or failed before it asked) ends
    // unreported.
    if (chosen)
        backend->report(fact::DownloadEnded{webview, number, path, std::move(failure)});
    backend->forget_download(number);
}
- (void)downloadDidFinish:(WKDownload*)download {
    (void)download;
    [self ended:std::nullopt];
}
- (void)download:(WKDownload*)download didFailWithError:(NSError*)error resumeData:(NSData*)resumeData {
    (void)download;
    (void)resumeData;
    [self ended:to_utf8([error localizedDescription])];
}
@end

@implementation CVWebViewDelegate (Downloads)
- (void)adopt:(WKDownload*)download CV_MACOS_11_3 {
    if (record)
        record->backend->take_download(*record, download);
    else
        [download cancel:nil];
}
- (void)webView:(WKWebView*)webView
     navigationAction:(WKNavigationAction*)action
    didBecomeDownload:(WKDownload*)download CV_MACOS_11_3 {
    (void)webView;
    (void)action;
    [self adopt:download];
}
- (void)webView:(WKWebView*)webView
    navigationResponse:(WKNavigationResponse*)response
     didBecomeDownload:(WKDownload*)download CV_MACOS_11_3 {
    (void)webView;
    (void)response;
    [self adopt:download];
}
@end

namespace corvanta::native::macos {

void AppKitBackend::take_download(WebViewRecord& record, WKDownload* download) {
    if (@available(macOS 11.3, *)) {
        CVDownload* kept = [CVDownload new];
        kept->backend = this;
        kept->webview = record.id;
        kept->number = next_download_id();
        kept->engine_download = download;
        m_downloads[kept->number] = kept;
        [download setDelegate:kept];
    }
}

void AppKitBackend::forget_download(DownloadId number) {
    m_downloads.erase(number);
}

// A save panel whose web view goes is answered as cancelled; a download already given its place
// goes on without it.
void AppKitBackend::withdraw_saves_of(WebViewId webview_id) {
    if (@available(macOS 11.3, *)) {
        std::vector<CVDownload*> asking;
        for (auto& [number, kept] : m_downloads)
            if (kept->webview == webview_id && kept->destination)
                asking.push_back(kept);
        for (CVDownload* kept : asking)
            [kept withdraw];
    }
}

// The end of the run: WebKit hears cancel for every panel and every download still going;
// nothing is reported any more.
void AppKitBackend::drop_downloads() {
    if (@available(macOS 11.3, *)) {
        std::map<DownloadId, CVDownload*> live = std::move(m_downloads);
        m_downloads.clear();
        for (auto& [number, kept] : live) {
            kept->backend = nullptr;
            bool asking = kept->destination != nil;
            [kept withdraw];
            if (!asking)
                [kept->engine_download cancel:nil];
        }
    }
}

} // namespace corvanta::native::macos
