// Requests on the custom schemes: their heads go to the core at once; bodies are read (from
// HTTPBody, or HTTPBodyStream on the run loop) only when the core asks; each request is answered,
// failed or cancelled exactly once.

#include "appkit_backend.h"
#include "conversions.h"

#include <utility>

using namespace corvanta::native;
using corvanta::native::macos::AppKitBackend;

@implementation CVBodyReader
- (void)start {
    [stream setDelegate:self];
    [stream scheduleInRunLoop:[NSRunLoop mainRunLoop] forMode:NSRunLoopCommonModes];
    [stream open];
}
- (void)close {
    [stream setDelegate:nil];
    [stream removeFromRunLoop:[NSRunLoop mainRunLoop] forMode:NSRunLoopCommonModes];
    [stream close];
}
- (void)finish:(SchemeBody::Outcome)outcome {
    [self close];
    SchemeBody body{outcome, {}};
    if (outcome == SchemeBody::Outcome::Read)
        body.bytes = std::move(bytes);
    backend->report_scheme_body(request, std::move(body));
}
- (void)stream:(NSStream*)sender handleEvent:(NSStreamEvent)event {
    (void)sender;
    switch (event) {
    case NSStreamEventHasBytesAvailable: {
        std::uint8_t chunk[16384];
        NSInteger n = [stream read:chunk maxLength:sizeof chunk];
        if (n < 0)
            return [self finish:SchemeBody::Outcome::Failed];
        bytes.insert(bytes.end(), chunk, chunk + n);
        if (bytes.size() > cap)
            return [self finish:SchemeBody::Outcome::TooLarge];
        break;
    }
    case NSStreamEventEndEncountered:
        return [self finish:SchemeBody::Outcome::Read];
    case NSStreamEventErrorOccurred:
        return [self finish:SchemeBody::Outcome::Failed];
    default:
        break;
    }
}
@end

@implementation CVSchemeHandler
- (void)webView:(WKWebView*)webView startURLSchemeTask:(id<WKURLSchemeTask>)task {
    backend->take_scheme_task(webView, task);
}
- (void)webView:(WKWebView*)webView stopURLSchemeTask:(id<WKURLSchemeTask>)task {
    (void)webView;
    backend->drop_scheme_task(task);
}
@end

namespace corvanta::native::macos {

namespace {

std::vector<Header> read_headers(NSURLRequest* request) {
    std::vector<Header> out;
    NSDictionary* fields = [request allHTTPHeaderFields];
    for (NSString* name in fields)
        out.emplace_back(to_utf8(name), to_utf8([fields objectForKey:name]));
    return out;
}

NSError* refused_error() {
    return [NSError errorWithDomain:NSURLErrorDomain code:NSURLErrorCancelled userInfo:nil];
}

} // namespace

void AppKitBackend::take_scheme_task(WKWebView* view, id<WKURLSchemeTask> task) {
    WebViewRecord* record = webview_by_view(view);
    if (!record) {
        [task didFailWithError:refused_error()];
        return;
    }
    NSURLRequest* request = [task request];
    SchemeRequest head;
    head.webview = record->id;
    head.scheme = to_utf8([[request URL] scheme]);
    head.method = [request HTTPMethod] ? to_utf8([request HTTPMethod]) : "GET";
    head.uri = to_utf8([[request URL] absoluteString]);
    head.headers = read_headers(request);
    OpenRequest open;
    open.task = task;
    open_request(std::move(head), std::move(open));
}

void AppKitBackend::drop_scheme_task(id<WKURLSchemeTask> task) {
    cancel_requests([task](WebViewId, const OpenRequest& open) { return open.task == task; });
}

void AppKitBackend::answer_request(OpenRequest& open, SchemeResponse response) {
    id<WKURLSchemeTask> task = open.task;
    NSMutableDictionary* fields = [NSMutableDictionary dictionary];
    for (const auto& [name, value] : response.headers)
        [fields setObject:to_ns(value) forKey:to_ns(name)];
    NSHTTPURLResponse* answer = [[NSHTTPURLResponse alloc] initWithURL:[[task request] URL]
                                                            statusCode:response.status
                                                           HTTPVersion:@"HTTP/1.1"
                                                          headerFields:fields];
    [task didReceiveResponse:answer];
    [task didReceiveData:[NSData dataWithBytes:response.body.data() length:response.body.size()]];
    [task didFinish];
}

void AppKitBackend::refuse_request(OpenRequest& open) {
    [open.task didFailWithError:refused_error()];
}

void AppKitBackend::start_body_read(RequestId request, OpenRequest& open, std::size_t cap) {
    NSURLRequest* head = [open.task request];
    NSInputStream* stream = [head HTTPBodyStream];
    if (!stream) {
        // The whole body is at hand (or there is none, which reads as empty).
        NSData* data = [head HTTPBody];
        SchemeBody body;
        if ([data length] > cap)
            body.outcome = SchemeBody::Outcome::TooLarge;
        else if (data)
            body.bytes.assign(static_cast<const std::uint8_t*>([data bytes]),
                              static_cast<const std::uint8_t*>([data bytes]) + [data length]);
        schedule(std::chrono::milliseconds(0), [this, request, body = std::move(body)]() mutable {
            report_scheme_body(request, std::move(body));
        });
        return;
    }
    CVBodyReader* reader = [CVBodyReader new];
    reader->backend = this;
    reader->request = request;
    reader->cap = cap;
    reader->stream = stream;
    open.reader = reader;
    [reader start];
}

// A reader is let go of from inside its own stream callback (its end reported, and the core may
// answer the request at once): it stops now and is released on a later turn of the loop.
void AppKitBackend::stop_body_read(OpenRequest& open) {
    CVBodyReader* reader = open.reader;
    open.reader = nullptr;
    if (!reader)
        return;
    [reader close];
    schedule(std::chrono::milliseconds(0), [reader] { (void)reader; });
}

} // namespace corvanta::native::macos
