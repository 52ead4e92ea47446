// WebKit, stood in for: the classes the backend uses, with WebKit's rules enforced and a page
// "engine" that acts out the test pages the AppKit harness writes (JSON descriptions instead of
// HTML) and a small script language (JSON commands instead of JavaScript). Nothing here decides
// for the backend; it calls the delegates and handlers the way WebKit does, a turn of the loop
// later, and aborts the run when the backend breaks one of WebKit's rules:
// - a scheme task answered after it was stopped or finished, or answered out of order;
// - a decision or completion handler called twice, or still uncalled when its web view goes (a
//   turn of the loop later) or when the test ends;
// - a second message handler under a name already taken, or a second handler for a scheme;
// - a download's destination that is not a file address.

#import <AppKit/AppKit.h>
#import <WebKit/WebKit.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "appkit_modern.h"
#include "stand_in.hpp"
#include "stand_ins.hpp"

NSString* const WKErrorDomain = @"WKErrorDomain";
NSString* const WKWebsiteDataTypeCookies = @"WKWebsiteDataTypeCookies";
NSString* const WKWebsiteDataTypeLocalStorage = @"WKWebsiteDataTypeLocalStorage";
NSString* const WKWebsiteDataTypeIndexedDBDatabases = @"WKWebsiteDataTypeIndexedDBDatabases";
NSString* const WKMenuItemIdentifierCopy = @"WKMenuItemIdentifierCopy";
NSString* const WKMenuItemIdentifierCopyImage = @"WKMenuItemIdentifierCopyImage";
NSString* const WKMenuItemIdentifierCopyLink = @"WKMenuItemIdentifierCopyLink";
NSString* const WKMenuItemIdentifierCopyMediaLink = @"WKMenuItemIdentifierCopyMediaLink";
NSString* const WKMenuItemIdentifierDownloadImage = @"WKMenuItemIdentifierDownloadImage";
NSString* const WKMenuItemIdentifierDownloadLinkedFile = @"WKMenuItemIdentifierDownloadLinkedFile";
NSString* const WKMenuItemIdentifierDownloadMedia = @"WKMenuItemIdentifierDownloadMedia";
NSString* const WKMenuItemIdentifierGoBack = @"WKMenuItemIdentifierGoBack";
NSString* const WKMenuItemIdentifierGoForward = @"WKMenuItemIdentifierGoForward";
NSString* const WKMenuItemIdentifierInspectElement = @"WKMenuItemIdentifierInspectElement";
NSString* const WKMenuItemIdentifierLookUp = @"WKMenuItemIdentifierLookUp";
NSString* const WKMenuItemIdentifierOpenFrameInNewWindow = @"WKMenuItemIdentifierOpenFrameInNewWindow";
NSString* const WKMenuItemIdentifierOpenImageInNewWindow = @"WKMenuItemIdentifierOpenImageInNewWindow";
NSString* const WKMenuItemIdentifierOpenLink = @"WKMenuItemIdentifierOpenLink";
NSString* const WKMenuItemIdentifierOpenLinkInNewWindow = @"WKMenuItemIdentifierOpenLinkInNewWindow";
NSString* const WKMenuItemIdentifierOpenMediaInNewWindow = @"WKMenuItemIdentifierOpenMediaInNewWindow";
NSString* const WKMenuItemIdentifierPaste = @"WKMenuItemIdentifierPaste";
NSString* const WKMenuItemIdentifierReload = @"WKMenuItemIdentifierReload";
NSString* const WKMenuItemIdentifierSearchWeb = @"WKMenuItemIdentifierSearchWeb";
NSString* const WKMenuItemIdentifierShowHideMediaControls = @"WKMenuItemIdentifierShowHideMediaControls";
NSString* const WKMenuItemIdentifierToggleEnhancedFullScreen =
    @"WKMenuItemIdentifierToggleEnhancedFullScreen";
NSString* const WKMenuItemIdentifierToggleFullScreen = @"WKMenuItemIdentifierToggleFullScreen";
NSString* const WKMenuItemIdentifierShareMenu = @"WKMenuItemIdentifierShareMenu";
NSString* const WKMenuItemIdentifierSpeechMenu = @"WKMenuItemIdentifierSpeechMenu";

namespace {

std::string utf8(NSString* text) {
    return text ? std::string([text UTF8String]) : std::string();
}

// Handlers handed to the backend and not called yet, by web view.
struct Pending {
    std::string what;
    id view;
};
std::map<int, Pending>& pending() {
    static std::map<int, Pending> handlers;
    return handlers;
}
int g_next_handler = 1;

int expect_call(const std::string& what, id view) {
    int id = g_next_handler++;
    pending()[id] = {what, view};
    return id;
}
void called(int id) {
    auto it = pending().find(id);
    if (it == pending().end())
        stand_in::rule_broken("a handler was called twice (handler #" + std::to_string(id) + ")");
    pending().erase(it);
}
void verify_answered_for(id view, const std::string& when) {
    for (const auto& [handler, p] : pending())
        if (p.view == view)
            stand_in::rule_broken(p.what + " was never called (" + when + ")");
}

} // namespace

// ---- Plain value classes --------------------------------------------------------------------

struct OriginState {
    NSString* protocol = nil;
    NSString* host = nil;
    NSInteger port = 0;
};
@implementation WKSecurityOrigin
- (NSString*)protocol {
    return stand_in::side<OriginState>(self).protocol;
}
- (NSString*)host {
    return stand_in::side<OriginState>(self).host;
}
- (NSInteger)port {
    return stand_in::side<OriginState>(self).port;
}
@end

struct FrameState {
    BOOL main = YES;
    NSURLRequest* request = nil;
    WKSecurityOrigin* origin = nil;
    WKWebView* view = nil;
};
@implementation WKFrameInfo
- (BOOL)isMainFrame {
    return stand_in::side<FrameState>(self).main;
}
- (NSURLRequest*)request {
    return stand_in::side<FrameState>(self).request;
}
- (WKSecurityOrigin*)securityOrigin {
    return stand_in::side<FrameState>(self).origin;
}
- (WKWebView*)webView {
    return stand_in::side<FrameState>(self).view;
}
- (id)copyWithZone:(NSZone*)zone {
    (void)zone;
    return [self retain];
}
@end

@implementation WKNavigation
@end

struct ActionState {
    WKFrameInfo* source = nil;
    WKFrameInfo* target = nil;
    NSURLRequest* request = nil;
    BOOL download = NO;
};
@implementation WKNavigationAction
- (WKFrameInfo*)sourceFrame {
    return stand_in::side<ActionState>(self).source;
}
- (WKFrameInfo*)targetFrame {
    return stand_in::side<ActionState>(self).target;
}
- (NSURLRequest*)request {
    return stand_in::side<ActionState>(self).request;
}
- (BOOL)shouldPerformDownload {
    return stand_in::side<ActionState>(self).download;
}
@end

struct ResponseState {
    BOOL main = YES;
    NSURLResponse* response = nil;
    BOOL can_show = YES;
};
@implementation WKNavigationResponse
- (BOOL)isForMainFrame {
    return stand_in::side<ResponseState>(self).main;
}
- (NSURLResponse*)response {
    return stand_in::side<ResponseState>(self).response;
}
- (BOOL)canShowMIMEType {
    return stand_in::side<ResponseState>(self).can_show;
}
@end

@implementation WKWindowFeatures
@end

struct DownloadState {
    NSURLRequest* request = nil;
    WKWebView* view = nil;
    id delegate = nil;
    bool cancelled = false;
    bool ended = false; // finished or failed: told once
};
@implementation WKDownload
- (NSURLRequest*)originalRequest {
    return stand_in::side<DownloadState>(self).request;
}
- (WKWebView*)webView {
    return stand_in::side<DownloadState>(self).view;
}
- (id<WKDownloadDelegate>)delegate {
    return stand_in::side<DownloadState>(self).delegate;
}
- (void)setDelegate:(id<WKDownloadDelegate>)delegate {
    stand_in::side<DownloadState>(self).delegate = delegate;
}
- (void)cancel:(void (^)(NSData*))done {
    stand_in::side<DownloadState>(self).cancelled = true;
    if (done) {
        void (^kept)(NSData*) = stand_in::keep(done);
        stand_in::later([kept] { kept(nil); });
    }
}
@end

@implementation WKOpenPanelParameters
- (BOOL)allowsDirectories {
    return NO;
}
- (BOOL)allowsMultipleSelection {
    return NO;
}
@end

struct PreferencesState {
    BOOL tab_focuses_links = NO, open_windows = NO, full_screen = NO;
};
@implementation WKPreferences
- (BOOL)tabFocusesLinks {
    return stand_in::side<PreferencesState>(self).tab_focuses_links;
}
- (void)setTabFocusesLinks:(BOOL)value {
    stand_in::side<PreferencesState>(self).tab_focuses_links = value;
}
- (BOOL)javaScriptCanOpenWindowsAutomatically {
    return stand_in::side<PreferencesState>(self).open_windows;
}
- (void)setJavaScriptCanOpenWindowsAutomatically:(BOOL)value {
    stand_in::side<PreferencesState>(self).open_windows = value;
}
- (BOOL)isElementFullscreenEnabled {
    return stand_in::side<PreferencesState>(self).full_screen;
}
- (void)setElementFullscreenEnabled:(BOOL)value {
    stand_in::side<PreferencesState>(self).full_screen = value;
}
+ (BOOL)supportsSecureCoding {
    return YES;
}
- (void)encodeWithCoder:(NSCoder*)coder {
    (void)coder;
}
- (id)initWithCoder:(NSCoder*)coder {
    (void)coder;
    return [self init];
}
@end

@implementation WKWebpagePreferences
- (BOOL)allowsContentJavaScript {
    return !stand_in::side<BOOL>(self); // kept inverted: JavaScript is on unless turned off
}
- (void)setAllowsContentJavaScript:(BOOL)value {
    stand_in::side<BOOL>(self) = !value;
}
- (id)copyWithZone:(NSZone*)zone {
    (void)zone;
    return [self retain];
}
@end

@implementation WKWebsiteDataRecord
- (NSString*)displayName {
    return @"";
}
- (NSSet*)dataTypes {
    return [NSSet set];
}
@end

@implementation WKWebsiteDataStore
+ (WKWebsiteDataStore*)defaultDataStore {
    static WKWebsiteDataStore* store = [WKWebsiteDataStore new];
    stand_in::side<BOOL>(store) = YES;
    return store;
}
+ (WKWebsiteDataStore*)nonPersistentDataStore {
    return [[WKWebsiteDataStore new] autorelease];
}
+ (NSSet*)allWebsiteDataTypes {
    return [NSSet setWithObjects:WKWebsiteDataTypeCookies, WKWebsiteDataTypeLocalStorage,
                                 WKWebsiteDataTypeIndexedDBDatabases, nil];
}
- (BOOL)isPersistent {
    return stand_in::side<BOOL>(self);
}
- (void)removeDataOfTypes:(NSSet*)types modifiedSince:(NSDate*)date completionHandler:(void (^)(void))done {
    (void)types;
    (void)date;
    void (^kept)(void) = stand_in::keep(done);
    stand_in::later([kept] { kept(); });
}
- (void)fetchDataRecordsOfTypes:(NSSet*)types
              completionHandler:(void (^)(NSArray<WKWebsiteDataRecord*>*))done {
    (void)types;
    void (^kept)(NSArray*) = stand_in::keep(done);
    stand_in::later([kept] { kept(@[]); });
}
+ (BOOL)supportsSecureCoding {
    return YES;
}
- (void)encodeWithCoder:(NSCoder*)coder {
    (void)coder;
}
- (id)initWithCoder:(NSCoder*)coder {
    (void)coder;
    return [self init];
}
@end

struct UserScriptState {
    NSString* source = nil;
    BOOL main_frame_only = YES;
};
@implementation WKUserScript
- (instancetype)initWithSource:(NSString*)source
                 injectionTime:(WKUserScriptInjectionTime)injectionTime
              forMainFrameOnly:(BOOL)forMainFrameOnly {
    (void)injectionTime;
    if ((self = [super init])) {
        stand_in::side<UserScriptState>(self) = {[source copy], forMainFrameOnly};
    }
    return self;
}
- (id)copyWithZone:(NSZone*)zone {
    (void)zone;
    return [self retain];
}
@end

struct MessageState {
    id body = nil;
    WKWebView* view = nil;
    WKFrameInfo* frame = nil;
    NSString* name = nil;
};
@implementation WKScriptMessage
- (id)body {
    return stand_in::side<MessageState>(self).body;
}
- (WKWebView*)webView {
    return stand_in::side<MessageState>(self).view;
}
- (WKFrameInfo*)frameInfo {
    return stand_in::side<MessageState>(self).frame;
}
- (NSString*)name {
    return stand_in::side<MessageState>(self).name;
}
@end

struct ContentControllerState {
    NSMutableArray* scripts = [NSMutableArray new];
    std::map<std::string, id> handlers;
};
@implementation WKUserContentController
- (void)addUserScript:(WKUserScript*)script {
    [stand_in::side<ContentControllerState>(self).scripts addObject:script];
}
- (void)removeAllUserScripts {
    [stand_in::side<ContentControllerState>(self).scripts removeAllObjects];
}
- (void)addScriptMessageHandler:(id<WKScriptMessageHandler>)handler name:(NSString*)name {
    auto& handlers = stand_in::side<ContentControllerState>(self).handlers;
    if (handlers.contains(utf8(name)))
        stand_in::rule_broken("a second script message handler named \"" + utf8(name) + "\"");
    handlers[utf8(name)] = [handler retain];
}
- (void)removeScriptMessageHandlerForName:(NSString*)name {
    stand_in::side<ContentControllerState>(self).handlers.erase(utf8(name));
}
+ (BOOL)supportsSecureCoding {
    return YES;
}
- (void)encodeWithCoder:(NSCoder*)coder {
    (void)coder;
}
- (id)initWithCoder:(NSCoder*)coder {
    (void)coder;
    return [self init];
}
@end

struct ConfigurationState {
    WKWebsiteDataStore* store = nil;
    WKUserContentController* controller = nil;
    WKPreferences* preferences = nil;
    WKWebpagePreferences* page_preferences = nil;
    WKAudiovisualMediaTypes media = WKAudiovisualMediaTypeAll;
    NSString* application_name = nil;
    std::map<std::string, id> schemes;
};
namespace {
ConfigurationState& configuration_state(WKWebViewConfiguration* configuration) {
    ConfigurationState& state = stand_in::side<ConfigurationState>(configuration);
    if (!state.preferences) {
        state.preferences = [WKPreferences new];
        state.page_preferences = [WKWebpagePreferences new];
        state.controller = [WKUserContentController new];
        state.store = [[WKWebsiteDataStore defaultDataStore] retain];
    }
    return state;
}
id handler_for_scheme(WKWebViewConfiguration* configuration, NSString* scheme) {
    auto& schemes = configuration_state(configuration).schemes;
    auto it = schemes.find(utf8([scheme lowercaseString]));
    return it == schemes.end() ? nil : it->second;
}
id message_handler(WKWebViewConfiguration* configuration, const std::string& name) {
    auto& handlers =
        stand_in::side<ContentControllerState>(configuration_state(configuration).controller).handlers;
    auto it = handlers.find(name);
    return it == handlers.end() ? nil : it->second;
}
} // namespace

@implementation WKWebViewConfiguration
- (WKWebsiteDataStore*)websiteDataStore {
    return configuration_state(self).store;
}
- (void)setWebsiteDataStore:(WKWebsiteDataStore*)store {
    configuration_state(self).store = [store retain];
}
- (WKUserContentController*)userContentController {
    return configuration_state(self).controller;
}
- (void)setUserContentController:(WKUserContentController*)controller {
    configuration_state(self).controller = [controller retain];
}
- (WKPreferences*)preferences {
    return configuration_state(self).preferences;
}
- (void)setPreferences:(WKPreferences*)preferences {
    configuration_state(self).preferences = [preferences retain];
}
- (WKWebpagePreferences*)defaultWebpagePreferences {
    return configuration_state(self).page_preferences;
}
- (void)setDefaultWebpagePreferences:(WKWebpagePreferences*)preferences {
    configuration_state(self).page_preferences = [preferences retain];
}
- (WKAudiovisualMediaTypes)mediaTypesRequiringUserActionForPlayback {
    return configuration_state(self).media;
}
- (void)setMediaTypesRequiringUserActionForPlayback:(WKAudiovisualMediaTypes)types {
    configuration_state(self).media = types;
}
- (NSString*)applicationNameForUserAgent {
    return configuration_state(self).application_name;
}
- (void)setApplicationNameForUserAgent:(NSString*)name {
    configuration_state(self).application_name = [name copy];
}
// WebKit refuses a second handler for a scheme, and schemes it handles itself.
- (void)setURLSchemeHandler:(id<WKURLSchemeHandler>)handler forURLScheme:(NSString*)scheme {
    std::string name = utf8([scheme lowercaseString]);
    static const std::set<std::string> own = {"http", "https",      "file", "about", "data",
                                              "blob", "javascript", "ws",   "wss"};
    if (own.contains(name))
        stand_in::rule_broken("a handler for WebKit's own scheme \"" + name + "\"");
    auto& schemes = configuration_state(self).schemes;
    if (schemes.contains(name))
        stand_in::rule_broken("a second handler for the scheme \"" + name + "\"");
    schemes[name] = [(id)handler retain];
}
- (id)copyWithZone:(NSZone*)zone {
    (void)zone;
    return [self retain];
}
+ (BOOL)supportsSecureCoding {
    return YES;
}
- (void)encodeWithCoder:(NSCoder*)coder {
    (void)coder;
}
- (id)initWithCoder:(NSCoder*)coder {
    (void)coder;
    return [self init];
}
@end

@implementation WKContentWorld
+ (WKContentWorld*)pageWorld {
    static WKContentWorld* world = [WKContentWorld new];
    return world;
}
+ (WKContentWorld*)defaultClientWorld {
    static WKContentWorld* world = [WKContentWorld new];
    return world;
}
+ (WKContentWorld*)worldWithName:(NSString*)name {
    (void)name;
    return [[WKContentWorld new] autorelease];
}
@end

// ---- Scheme tasks and request bodies --------------------------------------------------------

// A request body that arrives in pieces, read through the run loop as a network stream would be.
// The loop's common modes are served as a set of modes, as on the platform.
@interface CVStandInBodyStream : NSInputStream {
  @public
    NSData* data;
    NSUInteger offset;
    NSStreamStatus status;
    id<NSStreamDelegate> delegate;
    BOOL scheduled;
    BOOL event_queued;
}
@end

@implementation CVStandInBodyStream
- (void)open {
    status = NSStreamStatusOpen;
    [self queueEvent];
}
- (void)close {
    status = NSStreamStatusClosed;
}
- (NSStreamStatus)streamStatus {
    return status;
}
- (id<NSStreamDelegate>)delegate {
    return delegate;
}
- (void)setDelegate:(id<NSStreamDelegate>)value {
    delegate = value;
}
- (void)scheduleInRunLoop:(NSRunLoop*)loop forMode:(NSString*)mode {
    (void)loop;
    (void)mode;
    scheduled = YES;
    [self queueEvent];
}
- (void)removeFromRunLoop:(NSRunLoop*)loop forMode:(NSString*)mode {
    (void)loop;
    (void)mode;
    scheduled = NO;
}
- (BOOL)hasBytesAvailable {
    return offset < [data length];
}
- (NSInteger)read:(uint8_t*)buffer maxLength:(NSUInteger)length {
    // A network stream hands over what has arrived: at most 32 KiB at a time here.
    NSUInteger n = std::min<NSUInteger>({length, [data length] - offset, 32768});
    [data getBytes:buffer range:NSMakeRange(offset, n)];
    offset += n;
    [self queueEvent];
    return NSInteger(n);
}
- (BOOL)getBuffer:(uint8_t**)buffer length:(NSUInteger*)length {
    (void)buffer;
    (void)length;
    return NO;
}
- (void)queueEvent {
    if (event_queued || !scheduled || status != NSStreamStatusOpen)
        return;
    event_queued = YES;
    [self retain];
    stand_in::later([self] {
        event_queued = NO;
        if (scheduled && status == NSStreamStatusOpen && delegate) {
            bool more = offset < [data length];
            if (!more)
                status = NSStreamStatusAtEnd;
            [delegate stream:self
                 handleEvent:more ? NSStreamEventHasBytesAvailable : NSStreamEventEndEncountered];
        }
        [self release];
    });
}
@end

// How a scheme task ends; what the page or the navigation makes of it.
struct TaskEnd {
    bool failed = false;
    bool stopped = false;
    NSHTTPURLResponse* response = nil;
    NSData* data = nil;
};

@interface CVStandInSchemeTask : NSObject <WKURLSchemeTask> {
  @public
    NSURLRequest* request;
    WKWebView* view;
    int state; // 0 started, 1 answered with a head, 2 finished, 3 failed, 4 stopped
    NSHTTPURLResponse* response;
    NSMutableData* data;
    std::function<void(const TaskEnd&)> on_end;
}
@end

@implementation CVStandInSchemeTask
- (NSURLRequest*)request {
    return request;
}
- (void)mustBeLive:(const char*)call {
    if (state == 4)
        stand_in::rule_broken(std::string(call) + " on a scheme task that was stopped (" +
                              utf8([[request URL] absoluteString]) + ")");
    if (state == 2 || state == 3)
        stand_in::rule_broken(std::string(call) + " on a scheme task that has finished (" +
                              utf8([[request URL] absoluteString]) + ")");
}
- (void)didReceiveResponse:(NSURLResponse*)head {
    [self mustBeLive:"didReceiveResponse:"];
    if (state == 1)
        stand_in::rule_broken("a second response for a scheme task");
    state = 1;
    response = (NSHTTPURLResponse*)[head retain];
}
- (void)didReceiveData:(NSData*)bytes {
    [self mustBeLive:"didReceiveData:"];
    if (state != 1)
        stand_in::rule_broken("data for a scheme task before its response");
    [data appendData:bytes];
}
- (void)didFinish {
    [self mustBeLive:"didFinish"];
    if (state != 1)
        stand_in::rule_broken("a scheme task finished without a response");
    state = 2;
    [self end:TaskEnd{false, false, response, data}];
}
- (void)didFailWithError:(NSError*)error {
    (void)error;
    [self mustBeLive:"didFailWithError:"];
    state = 3;
    [self end:TaskEnd{true, false, nil, nil}];
}
- (void)end:(TaskEnd)how {
    auto done = std::move(on_end);
    if (done)
        stand_in::later([done, how] { done(how); });
}
@end

// ---- The web view and its page engine -------------------------------------------------------

namespace {

struct ViewState {
    WKWebViewConfiguration* configuration = nil;
    id navigation_delegate = nil;
    id ui_delegate = nil;
    NSURL* committed = nil;      // the main frame's document
    NSURL* pending = nil;        // a main-frame load not committed yet
    int navigation = 0;          // the latest main-frame load; older ones are dropped
    int document = 0;            // counts commits
    std::vector<NSURL*> history; // committed addresses, back to front
    std::size_t history_at = 0;
    std::set<CVStandInSchemeTask*> tasks;
    bool gone = false;
    NSString* user_agent = nil;
    BOOL gestures = NO;
    CGFloat zoom = 1;
    NSColor* under_page = nil;
    BOOL inspectable = NO;
    id close_observer = nil;
    NSURL* new_window_link = nil; // the page is one link to another window
};

ViewState& view_state(WKWebView* view) {
    return stand_in::side<ViewState>(view);
}

WKSecurityOrigin* origin_of(NSURL* url) {
    WKSecurityOrigin* origin = [[WKSecurityOrigin new] autorelease];
    stand_in::side<OriginState>(origin) = {
        [[url scheme] copy], [[url host] copy], [url port] ? [[url port] integerValue] : 0};
    return origin;
}

WKFrameInfo* frame_info(WKWebView* view, NSURL* url, bool main) {
    WKFrameInfo* frame = [[WKFrameInfo new] autorelease];
    stand_in::side<FrameState>(frame) = {main, [[NSURLRequest requestWithURL:url] retain],
                                         [origin_of(url) retain], view};
    return frame;
}

NSString* text_of(id object) {
    NSData* json = [NSJSONSerialization dataWithJSONObject:object options:0 error:nullptr];
    return [[[NSString alloc] initWithData:json encoding:NSUTF8StringEncoding] autorelease];
}

// A call message from a frame: the envelope a page's bridge would post.
void deliver(WKWebView* view, const std::string& handler_name, id body, NSURL* frame_url, bool main) {
    ViewState& state = view_state(view);
    if (state.gone)
        return;
    id handler = message_handler(state.configuration, handler_name);
    if (!handler)
        return; // posting to a missing handler throws in the page, not in the shell
    WKScriptMessage* message = [[WKScriptMessage new] autorelease];
    stand_in::side<MessageState>(message) = {[body retain],
                                             view,
                                             [frame_info(view, frame_url, main) retain],
                                             [[NSString stringWithUTF8String:handler_name.c_str()] retain]};
    [handler userContentController:configuration_state(state.configuration).controller
           didReceiveScriptMessage:message];
}

NSString* envelope(NSString* key, NSString* text) {
    return text_of(@{@"__NUVET_INVOKE_KEY__" : key ? key : @"", @"m" : text});
}

// Starts a request on the view's scheme handler; `on_end` hears how it ended, a turn later.
void start_task(WKWebView* view, NSURLRequest* request, std::function<void(const TaskEnd&)> on_end) {
    ViewState& state = view_state(view);
    id handler = handler_for_scheme(state.configuration, [[request URL] scheme]);
    if (!handler || state.gone) {
        stand_in::later([on_end] { on_end(TaskEnd{true, false, nil, nil}); });
        return;
    }
    CVStandInSchemeTask* task = [CVStandInSchemeTask new];
    task->request = [request retain];
    task->view = view;
    task->data = [NSMutableData new];
    task->on_end = [view, task, on_end](const TaskEnd& how) {
        view_state(view).tasks.erase(task);
        on_end(how);
    };
    state.tasks.insert(task);
    [handler webView:view startURLSchemeTask:task];
}

// WebKit stops the tasks it no longer needs: their answers are not wanted any more.
void stop_tasks(WKWebView* view, CVStandInSchemeTask* except) {
    ViewState& state = view_state(view);
    std::vector<CVStandInSchemeTask*> live(state.tasks.begin(), state.tasks.end());
    for (CVStandInSchemeTask* task : live) {
        if (task == except || task->state >= 2)
            continue;
        task->state = 4;
        task->on_end = nullptr;
        state.tasks.erase(task);
        id handler = handler_for_scheme(state.configuration, [[task->request URL] scheme]);
        [handler webView:view stopURLSchemeTask:task];
    }
}

bool can_show(NSHTTPURLResponse* response) {
    NSString* type = [[[response allHeaderFields] objectForKey:@"Content-Type"] lowercaseString];
    if (!type)
        return true;
    for (NSString* shown in @[ @"text/html", @"text/plain", @"application/json", @"image/png" ])
        if ([type hasPrefix:shown])
            return true;
    return false;
}

void act_out(WKWebView* view, NSData* body, NSURL* url, bool main, int document);
void load_frame(WKWebView* view, NSURL* url, int document);
void load_main(WKWebView* view, NSURL* url, bool from_history);

void fail_main(WKWebView* view, NSURL* url, int navigation) {
    ViewState& state = view_state(view);
    if (navigation != state.navigation || state.gone)
        return;
    state.pending = nil;
    NSError* error = [NSError errorWithDomain:NSURLErrorDomain
                                         code:NSURLErrorCancelled
                                     userInfo:@{NSURLErrorFailingURLErrorKey : url}];
    id delegate = state.navigation_delegate;
    if ([delegate respondsToSelector:@selector(webView:didFailProvisionalNavigation:withError:)])
        [delegate webView:view didFailProvisionalNavigation:[[WKNavigation new] autorelease] withError:error];
}

void commit(WKWebView* view, NSURL* url, NSData* body, int navigation, bool from_history) {
    ViewState& state = view_state(view);
    if (navigation != state.navigation || state.gone)
        return;
    stop_tasks(view, nil);
    state.pending = nil;
    state.committed = [url retain];
    int document = ++state.document;
    if (!from_history) {
        state.history.resize(state.history.empty() ? 0 : state.history_at + 1);
        state.history.push_back(state.committed);
        state.history_at = state.history.size() - 1;
    }
    WKNavigation* handle = [[WKNavigation new] autorelease];
    id delegate = state.navigation_delegate;
    if ([delegate respondsToSelector:@selector(webView:didCommitNavigation:)])
        [delegate webView:view didCommitNavigation:handle];
    act_out(view, body, url, true, document);
    stand_in::later([view, handle, document] {
        ViewState& now = view_state(view);
        if (now.document != document || now.gone)
            return;
        id finished = now.navigation_delegate;
        if ([finished respondsToSelector:@selector(webView:didFinishNavigation:)])
            [finished webView:view didFinishNavigation:handle];
    });
}

// ---- Downloads: handed to the navigation delegate, then asked where to write ----------------

// Tells the download's delegate how it ended, once.
void end_download(WKDownload* download, NSError* failure) {
    DownloadState& d = stand_in::side<DownloadState>(download);
    if (d.ended)
        stand_in::rule_broken("a download ended twice");
    d.ended = true;
    id delegate = d.delegate;
    if (!failure) {
        if ([delegate respondsToSelector:@selector(downloadDidFinish:)])
            [delegate downloadDidFinish:download];
    } else if ([delegate respondsToSelector:@selector(download:didFailWithError:resumeData:)]) {
        [delegate download:download didFailWithError:failure resumeData:nil];
    }
}

NSError* download_error(NSInteger code, NSString* text) {
    return [NSError errorWithDomain:NSURLErrorDomain code:code userInfo:@{NSLocalizedDescriptionKey : text}];
}

// Writes what was fetched where the delegate said; WebKit never writes over a file that is there.
void write_download(WKDownload* download, NSURL* destination, NSData* body) {
    DownloadState& d = stand_in::side<DownloadState>(download);
    if (!destination || d.cancelled)
        return end_download(download, download_error(NSURLErrorCancelled, @"cancelled"));
    if (![destination isFileURL])
        stand_in::rule_broken("a download's destination that is not a file: " +
                              utf8([destination absoluteString]));
    NSString* path = [destination path];
    if ([[NSFileManager defaultManager] fileExistsAtPath:path])
        return end_download(download, download_error(NSURLErrorCannotCreateFile,
                                                     [NSString stringWithFormat:@"“%@” exists already.",
                                                                                [path lastPathComponent]]));
    if (![body writeToFile:path atomically:NO])
        return end_download(download, download_error(NSURLErrorCannotWriteToFile,
                                                     [NSString stringWithFormat:@"“%@” could not be written.",
                                                                                [path lastPathComponent]]));
    end_download(download, nil);
}

// The response has arrived: the delegate is asked where the file goes (none: cancelled).
void decide_destination(WKDownload* download, NSURLResponse* response, NSData* body, NSString* name) {
    DownloadState& d = stand_in::side<DownloadState>(download);
    id delegate = d.delegate;
    if (d.cancelled || !delegate) // without a delegate WebKit has nowhere to write
        return end_download(download, download_error(NSURLErrorCancelled, @"cancelled"));
    int handler = expect_call("the completion handler of decideDestinationUsingResponse:", d.view);
    [body retain];
    [delegate download:download
        decideDestinationUsingResponse:response
                     suggestedFilename:name
                     completionHandler:^(NSURL* destination) {
                       called(handler);
                       [destination retain];
                       stand_in::later(
                           [download, destination, body] { write_download(download, destination, body); });
                     }];
}

// The name WebKit suggests: the link's download attribute, else the response's filename, else the
// address's last part.
NSString* suggested_name(NSString* attribute, NSURLResponse* response, NSURL* url) {
    if ([attribute length])
        return attribute;
    if ([response isKindOfClass:[NSHTTPURLResponse class]]) {
        NSString* disposition =
            [[(NSHTTPURLResponse*)response allHeaderFields] objectForKey:@"Content-Disposition"];
        NSRange at = disposition ? [disposition rangeOfString:@"filename="] : NSMakeRange(NSNotFound, 0);
        if (at.location != NSNotFound) {
            NSString* name = [disposition substringFromIndex:NSMaxRange(at)];
            name = [[name componentsSeparatedByString:@";"] firstObject];
            return [name
                stringByTrimmingCharactersInSet:[NSCharacterSet characterSetWithCharactersInString:@"\" "]];
        }
    }
    NSString* last = [[url path] lastPathComponent];
    return [last length] && ![last isEqualToString:@"/"] ? last : @"download";
}

// A data: address's bytes (base64 or percent-encoded); nil when it is malformed.
NSData* data_url_bytes(NSURL* url) {
    NSString* text = [url absoluteString];
    NSRange comma = [text rangeOfString:@","];
    if (comma.location == NSNotFound)
        return nil;
    NSString* meta = [text substringToIndex:comma.location];
    NSString* payload = [text substringFromIndex:NSMaxRange(comma)];
    if ([meta hasSuffix:@";base64"])
        return [[[NSData alloc] initWithBase64EncodedString:payload options:0] autorelease];
    return [[payload stringByRemovingPercentEncoding] dataUsingEncoding:NSUTF8StringEncoding];
}

// A link with a download attribute was followed: the download fetches on its own, then asks.
void run_download(WKWebView* view, WKDownload* download, NSURL* url, NSString* attribute) {
    if ([[url scheme] isEqualToString:@"data"]) {
        NSData* bytes = data_url_bytes(url);
        if (!bytes)
            return end_download(download, download_error(NSURLErrorBadURL, @"bad URL"));
        NSURLResponse* response = [[NSURLResponse alloc] initWithURL:url
                                                            MIMEType:@"application/octet-stream"
                                               expectedContentLength:NSInteger([bytes length])
                                                    textEncodingName:nil];
        return decide_destination(download, response, bytes, suggested_name(attribute, response, url));
    }
    [attribute retain];
    start_task(view, [NSURLRequest requestWithURL:url], [download, url, attribute](const TaskEnd& how) {
        if (how.failed)
            return end_download(download, download_error(NSURLErrorNetworkConnectionLost,
                                                         @"The network connection was lost."));
        decide_destination(download, how.response, how.data, suggested_name(attribute, how.response, url));
    });
}

WKDownload* new_download(WKWebView* view, NSURL* url) {
    WKDownload* download = [WKDownload new];
    stand_in::side<DownloadState>(download) = {[[NSURLRequest requestWithURL:url] retain], view};
    return download;
}

// The page clicked a link to `url` whose download attribute is `name`: WebKit asks the navigation
// delegate, which may turn it into a download.
void click_download_link(WKWebView* view, NSURL* url, NSString* name) {
    ViewState& state = view_state(view);
    id delegate = state.navigation_delegate;
    if (![delegate respondsToSelector:@selector(webView:decidePolicyForNavigationAction:decisionHandler:)])
        return; // no one to hand a download to
    WKNavigationAction* action = [[WKNavigationAction new] retain];
    stand_in::side<ActionState>(action) = {[frame_info(view, state.committed, true) retain],
                                           [frame_info(view, state.committed, true) retain],
                                           [[NSURLRequest requestWithURL:url] retain],
                                           YES};
    [url retain];
    [name retain];
    int handler = expect_call("the decision handler of decidePolicyForNavigationAction: (a download)", view);
    [delegate webView:view
        decidePolicyForNavigationAction:action
                        decisionHandler:^(WKNavigationActionPolicy policy) {
                          called(handler);
                          if (policy == WKNavigationActionPolicyAllow)
                              return stand_in::later([view, url] { load_main(view, url, false); });
                          if (policy != WKNavigationActionPolicyDownload)
                              return;
                          stand_in::later([view, url, name, action] {
                              if (view_state(view).gone)
                                  return;
                              WKDownload* download = new_download(view, url);
                              id now = view_state(view).navigation_delegate;
                              if ([now respondsToSelector:@selector(webView:
                                                              navigationAction:didBecomeDownload:)])
                                  [now webView:view navigationAction:action didBecomeDownload:download];
                              run_download(view, download, url, name);
                          });
                        }];
}

// A main-frame response the delegate chose to download: handed over, then asked where.
void response_download(WKWebView* view, WKNavigationResponse* response, NSData* body) {
    NSURLResponse* head = [response response];
    WKDownload* download = new_download(view, [head URL]);
    id delegate = view_state(view).navigation_delegate;
    if ([delegate respondsToSelector:@selector(webView:navigationResponse:didBecomeDownload:)])
        [delegate webView:view navigationResponse:response didBecomeDownload:download];
    decide_destination(download, head, body, suggested_name(nil, head, [head URL]));
}

// A main-frame load as WebKit runs one: the policy for the action, the request, the policy for
// the response, the commit.
void load_main(WKWebView* view, NSURL* url, bool from_history) {
    ViewState& state = view_state(view);
    int navigation = ++state.navigation;
    state.pending = [url retain];
    stand_in::later([view, url, navigation, from_history] {
        ViewState& s = view_state(view);
        if (navigation != s.navigation || s.gone)
            return;
        auto go_on = [view, url, navigation, from_history] {
            if ([[url absoluteString] isEqualToString:@"about:blank"])
                return commit(view, url, [NSData data], navigation, from_history);
            start_task(view, [NSURLRequest requestWithURL:url],
                       [view, url, navigation, from_history](const TaskEnd& how) {
                           ViewState& now = view_state(view);
                           if (navigation != now.navigation || now.gone)
                               return;
                           if (how.failed)
                               return fail_main(view, url, navigation);
                           id delegate = now.navigation_delegate;
                           if (![delegate respondsToSelector:@selector
                                          (webView:decidePolicyForNavigationResponse:decisionHandler:)])
                               return commit(view, url, how.data, navigation, from_history);
                           WKNavigationResponse* response = [WKNavigationResponse new];
                           stand_in::side<ResponseState>(response) = {YES, [how.response retain],
                                                                      can_show(how.response)};
                           int handler = expect_call(
                               "the decision handler of decidePolicyForNavigationResponse:", view);
                           NSData* body = [how.data retain];
                           [delegate webView:view
                               decidePolicyForNavigationResponse:response
                                                 decisionHandler:^(WKNavigationResponsePolicy policy) {
                                                   called(handler);
                                                   if (policy == WKNavigationResponsePolicyAllow)
                                                       return stand_in::later([=] {
                                                           commit(view, url, body, navigation, from_history);
                                                       });
                                                   // The page stays; a download gets what was fetched.
                                                   stand_in::later([=] { fail_main(view, url, navigation); });
                                                   if (policy == WKNavigationResponsePolicyDownload)
                                                       stand_in::later(
                                                           [=] { response_download(view, response, body); });
                                                 }];
                       });
        };
        id delegate = s.navigation_delegate;
        if (![delegate respondsToSelector:@selector(webView:
                                              decidePolicyForNavigationAction:decisionHandler:)])
            return go_on();
        WKNavigationAction* action = [[WKNavigationAction new] autorelease];
        stand_in::side<ActionState>(action) = {
            s.committed ? [frame_info(view, s.committed, true) retain] : nil,
            [frame_info(view, url, true) retain], [[NSURLRequest requestWithURL:url] retain], NO};
        int handler = expect_call("the decision handler of decidePolicyForNavigationAction:", view);
        [delegate webView:view
            decidePolicyForNavigationAction:action
                            decisionHandler:^(WKNavigationActionPolicy policy) {
                              called(handler);
                              if (policy == WKNavigationActionPolicyAllow)
                                  stand_in::later(go_on);
                              else if (view_state(view).navigation == navigation)
                                  view_state(view).pending = nil;
                            }];
    });
}

void load_frame(WKWebView* view, NSURL* url, int document) {
    auto current = [view, document] {
        return view_state(view).document == document && !view_state(view).gone;
    };
    auto go_on = [view, url, document, current] {
        if (!current())
            return;
        start_task(
            view, [NSURLRequest requestWithURL:url], [view, url, document, current](const TaskEnd& how) {
                if (!current() || how.failed)
                    return;
                id delegate = view_state(view).navigation_delegate;
                if (![delegate respondsToSelector:@selector(webView:
                                                      decidePolicyForNavigationResponse:decisionHandler:)])
                    return act_out(view, how.data, url, false, document);
                WKNavigationResponse* response = [[WKNavigationResponse new] autorelease];
                stand_in::side<ResponseState>(response) = {NO, [how.response retain], can_show(how.response)};
                int handler =
                    expect_call("the decision handler of decidePolicyForNavigationResponse: (a frame)", view);
                NSData* body = [how.data retain];
                [delegate webView:view
                    decidePolicyForNavigationResponse:response
                                      decisionHandler:^(WKNavigationResponsePolicy policy) {
                                        called(handler);
                                        if (policy == WKNavigationResponsePolicyAllow && current())
                                            act_out(view, body, url, false, document);
                                      }];
            });
    };
    id delegate = view_state(view).navigation_delegate;
    if (![delegate respondsToSelector:@selector(webView:decidePolicyForNavigationAction:decisionHandler:)])
        return stand_in::later(go_on);
    WKNavigationAction* action = [[WKNavigationAction new] autorelease];
    stand_in::side<ActionState>(action) = {[frame_info(view, view_state(view).committed, true) retain],
                                           [frame_info(view, url, false) retain],
                                           [[NSURLRequest requestWithURL:url] retain],
                                           NO};
    int handler = expect_call("the decision handler of decidePolicyForNavigationAction: (a frame)", view);
    [delegate webView:view
        decidePolicyForNavigationAction:action
                        decisionHandler:^(WKNavigationActionPolicy policy) {
                          called(handler);
                          if (policy == WKNavigationActionPolicyAllow)
                              stand_in::later(go_on);
                        }];
}

// A request the page sends; it posts how it ended, as the test pages do.
void page_fetch(WKWebView* view, NSDictionary* fetch, NSURL* page, bool main, int document, NSString* key,
                const std::string& handler_name) {
    NSString* path = [fetch objectForKey:@"path"];
    NSMutableURLRequest* request = [NSMutableURLRequest
        requestWithURL:[NSURL URLWithString:[@"ipc://localhost/" stringByAppendingString:path]]];
    [request setHTTPMethod:[fetch objectForKey:@"method"]];
    NSDictionary* headers = [fetch objectForKey:@"headers"];
    for (NSString* name in headers)
        [request setValue:[headers objectForKey:name] forHTTPHeaderField:name];
    NSUInteger size = [[fetch objectForKey:@"body_bytes"] unsignedIntegerValue];
    int modulus = [[fetch objectForKey:@"modulus"] intValue];
    if (size) {
        NSMutableData* bytes = [NSMutableData dataWithLength:size];
        auto* out = static_cast<std::uint8_t*>([bytes mutableBytes]);
        for (NSUInteger i = 0; i < size; ++i)
            out[i] = std::uint8_t(i % NSUInteger(modulus));
        // WebKit hands small bodies over whole and streams large ones.
        if (size <= 65536) {
            [request setHTTPBody:bytes];
        } else {
            CVStandInBodyStream* stream = [CVStandInBodyStream new];
            stream->data = [bytes retain];
            [request setHTTPBodyStream:stream];
        }
    }
    std::string name = handler_name;
    start_task(view, request, [=](const TaskEnd& how) {
        if (view_state(view).document != document)
            return;
        NSString* text;
        if (how.failed) {
            text = [path stringByAppendingString:@"|failed"];
        } else {
            NSString* marker = [[how.response allHeaderFields] objectForKey:@"Nuvet-Response"];
            NSString* content = [[[NSString alloc] initWithData:how.data
                                                       encoding:NSUTF8StringEncoding] autorelease];
            text = [NSString stringWithFormat:@"%@|%ld|%@|%@", path, long([how.response statusCode]),
                                              marker ? marker : @"null", content ? content : @""];
        }
        deliver(view, name, envelope(key, text), page, main);
    });
}

// What a test page does once loaded: its body is a JSON description (see the AppKit harness).
void act_out(WKWebView* view, NSData* body, NSURL* url, bool main, int document) {
    id page = [body length] ? [NSJSONSerialization JSONObjectWithData:body options:0 error:nullptr] : nil;
    if (![page isKindOfClass:[NSDictionary class]])
        return; // not a test page: nothing runs
    [page retain];
    stand_in::later([view, page, url, main, document] {
        if (view_state(view).document != document || view_state(view).gone)
            return;
        NSString* link = [page objectForKey:@"new_window_link"];
        if (main)
            view_state(view).new_window_link = [link length] ? [[NSURL URLWithString:link] retain] : nil;
        std::string handler = utf8([page objectForKey:@"handler"]);
        NSString* key = [page objectForKey:@"key"];
        for (NSString* text in [page objectForKey:@"posts"])
            deliver(view, handler, envelope(key, text), url, main);
        for (NSString* frame in [page objectForKey:@"frames"])
            load_frame(view, [NSURL URLWithString:frame], document);
        for (NSDictionary* fetch in [page objectForKey:@"fetches"])
            page_fetch(view, fetch, url, main, document, key, handler);
    });
}

// A link to another window was clicked: WebKit asks its UI delegate for the new window's web view.
void open_window(WKWebView* view, NSURL* url) {
    ViewState& state = view_state(view);
    id delegate = state.ui_delegate;
    SEL create = @selector(webView:createWebViewWithConfiguration:forNavigationAction:windowFeatures:);
    if (state.gone || ![delegate respondsToSelector:create])
        return;
    WKNavigationAction* action = [[WKNavigationAction new] autorelease];
    stand_in::side<ActionState>(action) = {[frame_info(view, state.committed, true) retain],
                                           nil,
                                           [[NSURLRequest requestWithURL:url] retain],
                                           NO};
    WKWebView* made = [delegate webView:view
         createWebViewWithConfiguration:state.configuration
                    forNavigationAction:action
                         windowFeatures:[[WKWindowFeatures new] autorelease]];
    if (made)
        stand_in::rule_broken("the stand-in has no second page to give a new web view");
}

NSError* script_error(NSInteger code, NSString* message) {
    NSString* description = code == WKErrorJavaScriptExceptionOccurred ? @"A JavaScript exception occurred"
                                                                       : @"The web view was invalidated";
    NSMutableDictionary* info = [NSMutableDictionary dictionaryWithObject:description
                                                                   forKey:NSLocalizedDescriptionKey];
    if (message)
        [info setObject:message forKey:@"WKJavaScriptExceptionMessage"];
    return [NSError errorWithDomain:WKErrorDomain code:code userInfo:info];
}

// The script language: one JSON object a script, see the AppKit harness. Anything else does not
// compile, as a syntax error does in a page.
void run_script(WKWebView* view, NSString* source, void (^done)(id, NSError*)) {
    ViewState& state = view_state(view);
    id command = [NSJSONSerialization JSONObjectWithData:[source dataUsingEncoding:NSUTF8StringEncoding]
                                                 options:0
                                                   error:nullptr];
    if (![command isKindOfClass:[NSDictionary class]])
        return done(nil, script_error(WKErrorJavaScriptExceptionOccurred, @"SyntaxError: Unexpected token"));
    if (NSString* text = [command objectForKey:@"post"]) {
        deliver(view, utf8([command objectForKey:@"handler"]), text, state.committed, true);
        return done(nil, nil);
    }
    if (NSString* address = [command objectForKey:@"navigate"]) {
        load_main(view, [NSURL URLWithString:address], false);
        return done(nil, nil);
    }
    if (NSString* message = [command objectForKey:@"throw"])
        return done(nil, script_error(WKErrorJavaScriptExceptionOccurred,
                                      [@"RangeError: " stringByAppendingString:message]));
    if (id value = [command objectForKey:@"value"])
        return done(value, nil);
    // alert(), confirm() and prompt(): the page's script waits for the UI delegate's answer, then
    // posts what it got.
    for (NSString* kind in @[ @"alert", @"confirm", @"prompt" ]) {
        NSString* message = [command objectForKey:kind];
        if (!message)
            continue;
        done(nil, nil);
        id delegate = state.ui_delegate;
        std::string handler_name = utf8([command objectForKey:@"handler"]);
        NSString* key = [[command objectForKey:@"key"] retain];
        NSURL* page = [state.committed retain];
        auto answer = [view, handler_name, key, page](NSString* text) {
            deliver(view, handler_name, envelope(key, text), page, true);
        };
        WKFrameInfo* frame = frame_info(view, page, true);
        int handler = expect_call("the completion handler of the " + utf8(kind) + " panel", view);
        if ([kind isEqualToString:@"alert"] &&
            [delegate respondsToSelector:@selector
                      (webView:runJavaScriptAlertPanelWithMessage:initiatedByFrame:completionHandler:)])
            [delegate webView:view
                runJavaScriptAlertPanelWithMessage:message
                                  initiatedByFrame:frame
                                 completionHandler:^{
                                   called(handler);
                                   answer(@"alert:done");
                                 }];
        else if ([kind isEqualToString:@"confirm"] &&
                 [delegate respondsToSelector:@selector
                           (webView:
                               runJavaScriptConfirmPanelWithMessage:initiatedByFrame:completionHandler:)])
            [delegate webView:view
                runJavaScriptConfirmPanelWithMessage:message
                                    initiatedByFrame:frame
                                   completionHandler:^(BOOL yes) {
                                     called(handler);
                                     answer(yes ? @"confirm:yes" : @"confirm:no");
                                   }];
        else if ([kind isEqualToString:@"prompt"] &&
                 [delegate
                     respondsToSelector:@selector(webView:
                                            runJavaScriptTextInputPanelWithPrompt:defaultText:initiatedByFrame
                                                                                 :completionHandler:)])
            [delegate webView:view
                runJavaScriptTextInputPanelWithPrompt:message
                                          defaultText:[command objectForKey:@"default"]
                                     initiatedByFrame:frame
                                    completionHandler:^(NSString* text) {
                                      called(handler);
                                      answer(text ? [@"prompt:" stringByAppendingString:text]
                                                  : @"prompt:null");
                                    }];
        else { // without a UI delegate WebKit answers as cancelled
            called(handler);
            answer([kind stringByAppendingString:@":none"]);
        }
        return;
    }
    if (NSString* address = [command objectForKey:@"download"]) {
        click_download_link(view, [NSURL URLWithString:address], [command objectForKey:@"name"]);
        return done(nil, nil);
    }
    if ([command objectForKey:@"back"]) {
        [view goBack];
        return done(nil, nil);
    }
    if ([command objectForKey:@"ask"]) {
        done(nil, nil);
        id delegate = state.ui_delegate;
        SEL ask = @selector(webView:
            requestMediaCapturePermissionForOrigin:initiatedByFrame:type:decisionHandler:);
        std::string handler_name = utf8([command objectForKey:@"handler"]);
        NSString* key = [[command objectForKey:@"key"] retain];
        NSURL* page = [state.committed retain];
        auto answer = [view, handler_name, key, page](bool granted) {
            deliver(view, handler_name, envelope(key, granted ? @"permission:granted" : @"permission:denied"),
                    page, true);
        };
        if (![delegate respondsToSelector:ask])
            return answer(false);
        int handler = expect_call("the decision handler of requestMediaCapturePermissionForOrigin:", view);
        [delegate webView:view
            requestMediaCapturePermissionForOrigin:origin_of(page)
                                  initiatedByFrame:frame_info(view, page, true)
                                              type:WKMediaCaptureTypeMicrophone
                                   decisionHandler:^(WKPermissionDecision decision) {
                                     called(handler);
                                     stand_in::later([answer, decision] {
                                         answer(decision == WKPermissionDecisionGrant);
                                     });
                                   }];
        return;
    }
    done(nil, script_error(WKErrorJavaScriptExceptionOccurred, @"ReferenceError: unknown command"));
}

void view_goes(WKWebView* view) {
    ViewState& state = view_state(view);
    if (state.gone)
        return;
    stop_tasks(view, nil);
    state.gone = true;
    // What the backend still owes for the view must come before its end is over.
    stand_in::later([view] { verify_answered_for(view, "its web view has gone"); }, 0.05);
}

} // namespace

@implementation WKWebView
- (instancetype)initWithFrame:(NSRect)frame configuration:(WKWebViewConfiguration*)configuration {
    if ((self = [super initWithFrame:frame])) {
        view_state(self).configuration = [configuration retain];
    }
    return self;
}
- (WKWebViewConfiguration*)configuration {
    return view_state(self).configuration;
}
- (id<WKNavigationDelegate>)navigationDelegate {
    return view_state(self).navigation_delegate;
}
- (void)setNavigationDelegate:(id<WKNavigationDelegate>)delegate {
    view_state(self).navigation_delegate = delegate;
}
- (id<WKUIDelegate>)UIDelegate {
    return view_state(self).ui_delegate;
}
- (void)setUIDelegate:(id<WKUIDelegate>)delegate {
    view_state(self).ui_delegate = delegate;
}
// The address moves to a pending load's as soon as it starts.
- (NSURL*)URL {
    ViewState& state = view_state(self);
    return state.pending ? state.pending : state.committed;
}
- (NSString*)customUserAgent {
    return view_state(self).user_agent;
}
- (void)setCustomUserAgent:(NSString*)agent {
    view_state(self).user_agent = [agent copy];
}
- (BOOL)allowsBackForwardNavigationGestures {
    return view_state(self).gestures;
}
- (void)setAllowsBackForwardNavigationGestures:(BOOL)allows {
    view_state(self).gestures = allows;
}
- (CGFloat)pageZoom {
    return view_state(self).zoom;
}
- (void)setPageZoom:(CGFloat)zoom {
    view_state(self).zoom = zoom;
}
- (NSColor*)underPageBackgroundColor {
    return view_state(self).under_page;
}
- (void)setUnderPageBackgroundColor:(NSColor*)colour {
    view_state(self).under_page = [colour retain];
}
- (BOOL)isInspectable {
    return view_state(self).inspectable;
}
- (void)setInspectable:(BOOL)inspectable {
    view_state(self).inspectable = inspectable;
}
- (WKNavigation*)loadRequest:(NSURLRequest*)request {
    load_main(self, [request URL], false);
    return [[WKNavigation new] autorelease];
}
- (WKNavigation*)reload {
    ViewState& state = view_state(self);
    if (state.committed)
        load_main(self, state.committed, true);
    return [[WKNavigation new] autorelease];
}
- (WKNavigation*)goBack {
    ViewState& state = view_state(self);
    if (state.history_at == 0 || state.history.empty())
        return nil;
    --state.history_at;
    load_main(self, state.history[state.history_at], true);
    return [[WKNavigation new] autorelease];
}
- (WKNavigation*)goForward {
    ViewState& state = view_state(self);
    if (state.history_at + 1 >= state.history.size())
        return nil;
    ++state.history_at;
    load_main(self, state.history[state.history_at], true);
    return [[WKNavigation new] autorelease];
}
- (void)evaluateJavaScript:(NSString*)script completionHandler:(void (^)(id, NSError*))done {
    [self evaluateJavaScript:script
                     inFrame:nil
              inContentWorld:[WKContentWorld pageWorld]
           completionHandler:done];
}
- (void)evaluateJavaScript:(NSString*)script
                   inFrame:(WKFrameInfo*)frame
            inContentWorld:(WKContentWorld*)world
         completionHandler:(void (^)(id, NSError*))done {
    (void)frame;
    (void)world;
    void (^kept)(id, NSError*) = nil;
    if (done)
        kept = stand_in::keep(done);
    NSString* source = [script copy];
    WKWebView* view = self;
    stand_in::later([view, source, kept] {
        auto finish = ^(id result, NSError* error) {
          if (!kept)
              return;
          [result retain];
          [error retain];
          stand_in::later([kept, result, error] { kept(result, error); });
        };
        if (view_state(view).gone)
            return finish(nil, script_error(WKErrorWebViewInvalidated, nil));
        run_script(view, source, finish);
    });
}
- (NSPrintOperation*)printOperationWithPrintInfo:(NSPrintInfo*)info {
    return [NSPrintOperation printOperationWithView:self printInfo:info];
}
// WebKit's menu is built by then; a subclass takes items out after calling this.
- (void)willOpenMenu:(NSMenu*)menu withEvent:(NSEvent*)event {
    (void)menu;
    (void)event;
}
- (void)mouseDown:(NSEvent*)event {
    (void)event;
    if (NSURL* link = view_state(self).new_window_link)
        open_window(self, link);
}
// A web view goes with its window.
- (void)viewDidMoveToWindow {
    [super viewDidMoveToWindow];
    ViewState& state = view_state(self);
    if (state.close_observer || ![self window])
        return;
    WKWebView* view = self;
    state.close_observer =
        [[NSNotificationCenter defaultCenter] addObserverForName:NSWindowWillCloseNotification
                                                          object:[self window]
                                                           queue:nil
                                                      usingBlock:^(NSNotification* note) {
                                                        (void)note;
                                                        view_goes(view);
                                                      }];
}
@end

namespace stand_in {

void verify_all_answered(const std::string& when) {
    for (const auto& [handler, p] : pending())
        rule_broken(p.what + " was never called (" + when + ")");
}

} // namespace stand_in
