/*
 * Gives the compiler the WebKit types through which the backend sets up a web view, answers its
 * questions and receives its events. A configuration gathers the data store, scripts, preferences
 * and scheme handlers, and a web view is then created from it. From there control comes back
 * through delegates and handlers, many of which receive a block that must be called once with the
 * decision. A custom scheme's task takes a response, then data, then one finish or failure, and
 * nothing after WebKit has stopped it. The declarations carry no implementation.
 */
#pragma once
// WebKit's classes and protocols as the macOS backend uses them, written from Apple's public
// documentation. Declarations only, for the compile check: the Apple build uses the SDK's WebKit.

#import <AppKit/AppKit.h>

// These classes are named before their definitions, and some refer to each other: a frame points
// to its web view, while the web view's methods take a frame.
@class WKWebView, WKFrameInfo, WKNavigation, WKWindowFeatures, WKUserContentController, WKDownload;

// At document start a script runs before the page's own scripts, so it can define what they will
// use. At document end the document has been parsed, but images and other subresources may still
// be loading.
typedef NS_ENUM(NSInteger, WKUserScriptInjectionTime) {
    WKUserScriptInjectionTimeAtDocumentStart,
    WKUserScriptInjectionTimeAtDocumentEnd
};

// A bit set: audio is 1 and video is 2, so both together are 3. None means that no kind of media
// waits for a user gesture, not that media is blocked.
typedef NS_OPTIONS(NSUInteger, WKAudiovisualMediaTypes) {
    WKAudiovisualMediaTypeNone = 0,
    WKAudiovisualMediaTypeAudio = 1 << 0,
    WKAudiovisualMediaTypeVideo = 1 << 1,
    WKAudiovisualMediaTypeAll = NSUIntegerMax
};

// Cancel is 0 and Allow is 1, so Download is 1 + 2 = 3. The response policy's Download is 2, so
// the two enums must not be cast into each other.
typedef NS_ENUM(NSInteger, WKNavigationActionPolicy) {
    WKNavigationActionPolicyCancel,
    WKNavigationActionPolicyAllow,
    WKNavigationActionPolicyDownload = WKNavigationActionPolicyAllow + 2
};

// Counted from zero without a gap: Cancel 0, Allow 1, Download 2.
typedef NS_ENUM(NSInteger, WKNavigationResponsePolicy) {
    WKNavigationResponsePolicyCancel,
    WKNavigationResponsePolicyAllow,
    WKNavigationResponsePolicyDownload
};

// Three separate cases numbered 0, 1 and 2, not bits. A request for both devices has its own
// value, so compare for equality rather than testing with &.
typedef NS_ENUM(NSInteger, WKMediaCaptureType) {
    WKMediaCaptureTypeCamera,
    WKMediaCaptureTypeMicrophone,
    WKMediaCaptureTypeCameraAndMicrophone
};

// Prompt is the zero value and leaves the question to WebKit's own dialog; Grant and Deny settle
// it without asking the user.
typedef NS_ENUM(NSInteger, WKPermissionDecision) {
    WKPermissionDecisionPrompt,
    WKPermissionDecisionGrant,
    WKPermissionDecisionDeny
};

// The parts of an origin that web_origin in appkit_values.hpp accepts. Passing them through it
// brings them to the same form as an address's NSURL parts before they are compared.
@interface WKSecurityOrigin : NSObject
@property(nonatomic, readonly, copy) NSString* protocol;
@property(nonatomic, readonly, copy) NSString* host;
// Zero stands for the scheme's default port or none. web_origin also turns a written default into
// 0, so https with port 443 equals https with port 0.
@property(nonatomic, readonly) NSInteger port;
@end

@interface WKFrameInfo : NSObject <NSCopying>
@property(nonatomic, readonly, getter=isMainFrame) BOOL mainFrame;
@property(nonatomic, readonly, copy) NSURLRequest* request;
// Use this rather than the request's URL to tell whose content a frame holds: an about:blank frame
// can carry the origin of the page that created it.
@property(nonatomic, readonly) WKSecurityOrigin* securityOrigin;
// Weak, so it reads as nil once the web view is gone.
@property(nonatomic, readonly, weak) WKWebView* webView;
@end

@interface WKNavigation : NSObject
@end

@interface WKNavigationAction : NSObject
@property(nonatomic, readonly, copy) WKFrameInfo* sourceFrame;
// Nil when the navigation asks for a new window, as a link with a _blank target does, so a
// main-frame test on it must handle nil separately.
@property(nonatomic, readonly, copy) WKFrameInfo* targetFrame;
@property(nonatomic, readonly, copy) NSURLRequest* request;
// YES when the page itself asks for a download, for example with a link's download attribute. The
// policy still has to answer Download for one to start.
@property(nonatomic, readonly) BOOL shouldPerformDownload;
@end

@interface WKNavigationResponse : NSObject
@property(nonatomic, readonly, getter=isForMainFrame) BOOL forMainFrame;
// A status code is available only if this is an NSHTTPURLResponse, so check the class before
// casting.
@property(nonatomic, readonly, copy) NSURLResponse* response;
// NO means WebKit cannot display the content type, so allowing the response would not show it;
// downloading is the usual alternative.
@property(nonatomic, readonly) BOOL canShowMIMEType;
@end

@interface WKWindowFeatures : NSObject
@end

@interface WKOpenPanelParameters : NSObject
@property(nonatomic, readonly) BOOL allowsDirectories;
// When NO, the completion handler should be given at most one URL.
@property(nonatomic, readonly) BOOL allowsMultipleSelection;
@end

@interface WKPreferences : NSObject <NSSecureCoding>
@property(nonatomic) BOOL tabFocusesLinks;
// Concerns windows opened by script without a user gesture. Opening one still goes through the UI
// delegate's createWebView method, where returning nil opens none.
@property(nonatomic) BOOL javaScriptCanOpenWindowsAutomatically;
// Set under the property's name but read through isElementFullscreenEnabled.
@property(nonatomic, getter=isElementFullscreenEnabled) BOOL elementFullscreenEnabled;
@end

@interface WKWebpagePreferences : NSObject
@property(nonatomic) BOOL allowsContentJavaScript;
@end

extern NSString* const WKWebsiteDataTypeCookies;
// The data type names are collected in a set that tells the data store which kinds to fetch or
// remove.
extern NSString* const WKWebsiteDataTypeLocalStorage;
extern NSString* const WKWebsiteDataTypeIndexedDBDatabases;

@interface WKWebsiteDataRecord : NSObject
@property(nonatomic, readonly, copy) NSString* displayName;
// Says which kinds of data the site has stored, in the same names that the store's methods take.
@property(nonatomic, readonly, copy) NSSet<NSString*>* dataTypes;
@end

@interface WKWebsiteDataStore : NSObject <NSSecureCoding>
+ (WKWebsiteDataStore*)defaultDataStore;
+ (WKWebsiteDataStore*)nonPersistentDataStore;
+ (NSSet<NSString*>*)allWebsiteDataTypes;
// NO for a store from nonPersistentDataStore, which keeps its data in memory. Removal works by
// modification time, so a date in the distant past covers everything of the given types. Its
// completion handler marks the end of the work; the call itself returns earlier.
@property(nonatomic, readonly, getter=isPersistent) BOOL persistent;
- (void)removeDataOfTypes:(NSSet<NSString*>*)dataTypes
            modifiedSince:(NSDate*)date
        completionHandler:(void (^)(void))completionHandler;
- (void)fetchDataRecordsOfTypes:(NSSet<NSString*>*)dataTypes
              completionHandler:(void (^)(NSArray<WKWebsiteDataRecord*>*))completionHandler;
@end

@interface WKUserScript : NSObject <NSCopying>
- (instancetype)initWithSource:(NSString*)source
                 injectionTime:(WKUserScriptInjectionTime)injectionTime
              forMainFrameOnly:(BOOL)forMainFrameOnly;
@end

@interface WKScriptMessage : NSObject
@property(nonatomic, readonly, copy) id body;
// Weak, so a handler that runs late has to allow for nil.
@property(nonatomic, readonly, weak) WKWebView* webView;
// Identifies the sender. Subframes can post messages too, so a check of origin belongs on this
// frame, not on the web view's URL.
@property(nonatomic, readonly, copy) WKFrameInfo* frameInfo;
// The name the handler was registered under, which lets one handler object serve several names.
@property(nonatomic, readonly, copy) NSString* name;
@end

@protocol WKScriptMessageHandler <NSObject>
- (void)userContentController:(WKUserContentController*)userContentController
      didReceiveScriptMessage:(WKScriptMessage*)message;
@end

@interface WKUserContentController : NSObject <NSSecureCoding>
- (void)addUserScript:(WKUserScript*)userScript;
- (void)removeAllUserScripts;
- (void)addScriptMessageHandler:(id<WKScriptMessageHandler>)scriptMessageHandler name:(NSString*)name;
- (void)removeScriptMessageHandlerForName:(NSString*)name;
@end

@protocol WKURLSchemeTask <NSObject>
@property(nonatomic, readonly, copy) NSURLRequest* request;
- (void)didReceiveResponse:(NSURLResponse*)response;
- (void)didReceiveData:(NSData*)data;
- (void)didFinish;
- (void)didFailWithError:(NSError*)error;
@end

@protocol WKURLSchemeHandler <NSObject>
- (void)webView:(WKWebView*)webView startURLSchemeTask:(id<WKURLSchemeTask>)urlSchemeTask;
- (void)webView:(WKWebView*)webView stopURLSchemeTask:(id<WKURLSchemeTask>)urlSchemeTask;
@end

@interface WKWebViewConfiguration : NSObject <NSSecureCoding, NSCopying>
@property(nonatomic, strong) WKWebsiteDataStore* websiteDataStore;
// The controller holds its message handlers strongly. A handler that in turn owns the web view
// forms a cycle, which lasts until the handler is removed by name.
@property(nonatomic, strong) WKUserContentController* userContentController;
@property(nonatomic, strong) WKPreferences* preferences;
@property(nonatomic, copy) WKWebpagePreferences* defaultWebpagePreferences;
@property(nonatomic) WKAudiovisualMediaTypes mediaTypesRequiringUserActionForPlayback;
// Appended to WebKit's own user agent string, whereas the web view's customUserAgent replaces the
// whole string.
@property(nonatomic, copy) NSString* applicationNameForUserAgent;
- (void)setURLSchemeHandler:(id<WKURLSchemeHandler>)urlSchemeHandler forURLScheme:(NSString*)urlScheme;
@end

@protocol WKDownloadDelegate <NSObject>
@required
- (void)download:(WKDownload*)download
    decideDestinationUsingResponse:(NSURLResponse*)response
                 suggestedFilename:(NSString*)suggestedFilename
                 completionHandler:(void (^)(NSURL* destination))completionHandler;
// WebKit checks whether the delegate implements the methods from here on and skips the absent
// ones. The destination method above is required: its block takes a file URL where no file exists
// yet, or nil to cancel.
@optional
- (void)downloadDidFinish:(WKDownload*)download;
- (void)download:(WKDownload*)download didFailWithError:(NSError*)error resumeData:(NSData*)resumeData;
@end

@interface WKDownload : NSObject
@property(nonatomic, readonly) NSURLRequest* originalRequest;
@property(nonatomic, readonly, weak) WKWebView* webView;
// Weak, so something else must keep the delegate alive until the download ends. Set it in the
// didBecomeDownload callback, so that the question about the destination finds someone to answer
// it.
@property(nonatomic, weak) id<WKDownloadDelegate> delegate;
- (void)cancel:(void (^)(NSData* resumeData))completionHandler;
@end

@protocol WKNavigationDelegate <NSObject>
@optional
- (void)webView:(WKWebView*)webView
    decidePolicyForNavigationAction:(WKNavigationAction*)navigationAction
                    decisionHandler:(void (^)(WKNavigationActionPolicy))decisionHandler;
- (void)webView:(WKWebView*)webView
    decidePolicyForNavigationResponse:(WKNavigationResponse*)navigationResponse
                      decisionHandler:(void (^)(WKNavigationResponsePolicy))decisionHandler;
- (void)webView:(WKWebView*)webView didCommitNavigation:(WKNavigation*)navigation;
- (void)webView:(WKWebView*)webView didFinishNavigation:(WKNavigation*)navigation;
- (void)webView:(WKWebView*)webView didFailNavigation:(WKNavigation*)navigation withError:(NSError*)error;
- (void)webView:(WKWebView*)webView
    didFailProvisionalNavigation:(WKNavigation*)navigation
                       withError:(NSError*)error;
- (void)webViewWebContentProcessDidTerminate:(WKWebView*)webView;
- (void)webView:(WKWebView*)webView
     navigationAction:(WKNavigationAction*)navigationAction
    didBecomeDownload:(WKDownload*)download;
- (void)webView:(WKWebView*)webView
    navigationResponse:(WKNavigationResponse*)navigationResponse
     didBecomeDownload:(WKDownload*)download;
@end

@protocol WKUIDelegate <NSObject>
@optional
- (WKWebView*)webView:(WKWebView*)webView
    createWebViewWithConfiguration:(WKWebViewConfiguration*)configuration
               forNavigationAction:(WKNavigationAction*)navigationAction
                    windowFeatures:(WKWindowFeatures*)windowFeatures;
- (void)webView:(WKWebView*)webView
    requestMediaCapturePermissionForOrigin:(WKSecurityOrigin*)origin
                          initiatedByFrame:(WKFrameInfo*)frame
                                      type:(WKMediaCaptureType)type
                           decisionHandler:(void (^)(WKPermissionDecision decision))decisionHandler;
- (void)webView:(WKWebView*)webView
    runJavaScriptAlertPanelWithMessage:(NSString*)message
                      initiatedByFrame:(WKFrameInfo*)frame
                     completionHandler:(void (^)(void))completionHandler;
- (void)webView:(WKWebView*)webView
    runJavaScriptConfirmPanelWithMessage:(NSString*)message
                        initiatedByFrame:(WKFrameInfo*)frame
                       completionHandler:(void (^)(BOOL result))completionHandler;
- (void)webView:(WKWebView*)webView
    runJavaScriptTextInputPanelWithPrompt:(NSString*)prompt
                              defaultText:(NSString*)defaultText
                         initiatedByFrame:(WKFrameInfo*)frame
                        completionHandler:(void (^)(NSString* result))completionHandler;
- (void)webView:(WKWebView*)webView
    runOpenPanelWithParameters:(WKOpenPanelParameters*)parameters
              initiatedByFrame:(WKFrameInfo*)frame
             completionHandler:(void (^)(NSArray<NSURL*>* URLs))completionHandler;
@end

@interface WKContentWorld : NSObject
@property(class, nonatomic, readonly) WKContentWorld* pageWorld;
// Scripts in this world see the same document as the page's scripts but have their own global
// variables, so neither side can overwrite the other's. Scripts in pageWorld share the page's
// globals.
@property(class, nonatomic, readonly) WKContentWorld* defaultClientWorld;
+ (WKContentWorld*)worldWithName:(NSString*)name;
@end

@interface WKWebView : NSView
- (instancetype)initWithFrame:(NSRect)frame configuration:(WKWebViewConfiguration*)configuration;
// Returns a copy, and the initializer copies its argument too. Replacing a property on either
// afterwards does not change the live view, so the data store and scheme handlers must be set
// before the view is created.
@property(nonatomic, readonly, copy) WKWebViewConfiguration* configuration;
// Both delegates are weak, so their owner has to keep them for as long as the view needs them.
@property(nonatomic, weak) id<WKNavigationDelegate> navigationDelegate;
// Without a delegate that implements the panel methods, a page's alert, confirm and prompt show
// nothing. One that does must call the block on every path, including when its window closes,
// because the page's script waits for it.
@property(nonatomic, weak) id<WKUIDelegate> UIDelegate;
// Nil before anything has been loaded.
@property(nonatomic, readonly, copy) NSURL* URL;
@property(nonatomic, copy) NSString* customUserAgent;
@property(nonatomic) BOOL allowsBackForwardNavigationGestures;
// A factor, not a percentage: 1.0 is natural size and 1.5 is 150 percent.
@property(nonatomic) CGFloat pageZoom;
// The colour seen behind the page, for example when scrolling bounces past its edge.
@property(nonatomic, copy) NSColor* underPageBackgroundColor;
// Controls whether Web Inspector may attach to this view; the getter is isInspectable.
@property(nonatomic, getter=isInspectable) BOOL inspectable;
- (WKNavigation*)loadRequest:(NSURLRequest*)request;
- (WKNavigation*)reload;
- (WKNavigation*)goBack;
- (WKNavigation*)goForward;
- (void)evaluateJavaScript:(NSString*)javaScriptString
         completionHandler:(void (^)(id result, NSError* error))completionHandler;
- (void)evaluateJavaScript:(NSString*)javaScriptString
                   inFrame:(WKFrameInfo*)frame
            inContentWorld:(WKContentWorld*)contentWorld
         completionHandler:(void (^)(id result, NSError* error))completionHandler;
- (NSPrintOperation*)printOperationWithPrintInfo:(NSPrintInfo*)printInfo;
@end

// The identifiers of the items of WebKit's own context menu.
extern NSString* const WKMenuItemIdentifierCopy;
// These are matched against a menu item's identifier, for instance in willOpenMenu:withEvent:.
// Unlike titles, they do not change with the user's language. Compare them as strings, not by
// pointer.
extern NSString* const WKMenuItemIdentifierCopyImage;
extern NSString* const WKMenuItemIdentifierCopyLink;
extern NSString* const WKMenuItemIdentifierCopyMediaLink;
extern NSString* const WKMenuItemIdentifierDownloadImage;
extern NSString* const WKMenuItemIdentifierDownloadLinkedFile;
extern NSString* const WKMenuItemIdentifierDownloadMedia;
extern NSString* const WKMenuItemIdentifierGoBack;
extern NSString* const WKMenuItemIdentifierGoForward;
extern NSString* const WKMenuItemIdentifierInspectElement;
extern NSString* const WKMenuItemIdentifierLookUp;
extern NSString* const WKMenuItemIdentifierOpenFrameInNewWindow;
extern NSString* const WKMenuItemIdentifierOpenImageInNewWindow;
extern NSString* const WKMenuItemIdentifierOpenLink;
extern NSString* const WKMenuItemIdentifierOpenLinkInNewWindow;
extern NSString* const WKMenuItemIdentifierOpenMediaInNewWindow;
extern NSString* const WKMenuItemIdentifierPaste;
extern NSString* const WKMenuItemIdentifierReload;
extern NSString* const WKMenuItemIdentifierSearchWeb;
extern NSString* const WKMenuItemIdentifierShowHideMediaControls;
extern NSString* const WKMenuItemIdentifierToggleEnhancedFullScreen;
extern NSString* const WKMenuItemIdentifierToggleFullScreen;
extern NSString* const WKMenuItemIdentifierShareMenu;
extern NSString* const WKMenuItemIdentifierSpeechMenu;

// An error's code has meaning only within its domain, so compare the domain before reading the
// code as a WKErrorCode.
extern NSString* const WKErrorDomain;
// Counting starts at 1, so the names after it take 2 to 5 and zero is no error code. The last two
// come from script evaluation: 4 when the script throws, 5 when its result cannot be turned into
// an Objective-C object.
typedef NS_ENUM(NSInteger, WKErrorCode) {
    WKErrorUnknown = 1,
    WKErrorWebContentProcessTerminated,
    WKErrorWebViewInvalidated,
    WKErrorJavaScriptExceptionOccurred,
    WKErrorJavaScriptResultTypeIsUnsupported
};
