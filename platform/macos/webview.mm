// Web views: creating them (configuration, page scripts, the call-message handler and the custom
// schemes, the first load), their property changes and forgetting them.

#include "appkit_backend.h"
#include "base/overloaded.hpp"
#include "conversions.h"

#include <random>

using namespace corvanta::native;

namespace corvanta::native::macos {

namespace {

void add_scripts(WKUserContentController* controller, const std::vector<UserScript>& scripts) {
    for (const UserScript& script : scripts) {
        WKUserScript* user_script =
            [[WKUserScript alloc] initWithSource:to_ns(script.source)
                                   injectionTime:WKUserScriptInjectionTimeAtDocumentStart
                                forMainFrameOnly:script.main_frame_only];
        [controller addUserScript:user_script];
    }
}

void add_to_window(WindowRecord& window, WebViewRecord& record) {
    NSView* content = [window.window contentView];
    [record.view setFrame:[content bounds]];
    [record.view setAutoresizingMask:NSViewWidthSizable | NSViewHeightSizable];
    [content addSubview:record.view];
    if (!window.webview)
        window.webview = record.view;
}

void apply_change(WebViewRecord& record, const WebViewChange& change) {
    namespace c = webview_change;
    CVWebView* view = record.view;
    std::visit(Overloaded{
                   [&](const c::Visible& v) {
                       [view setHidden:!v.value];
                       if (v.value)
                           [[view window] makeFirstResponder:view];
                   },
                   [&](const c::Background& b) {
                       if (@available(macOS 12, *))
                           [view setUnderPageBackgroundColor:b.colour ? to_ns(*b.colour) : nil];
                   },
                   [&](const c::Zoom& z) { [view setPageZoom:z.factor]; },
               },
               change);
}

} // namespace

void configure_webview(WKWebViewConfiguration* configuration, const WebViewSettings& s,
                       bool element_fullscreen) {
    [[configuration defaultWebpagePreferences] setAllowsContentJavaScript:s.javascript_enabled];
    [configuration setMediaTypesRequiringUserActionForPlayback:s.media_needs_user_gesture
                                                                   ? WKAudiovisualMediaTypeAll
                                                                   : WKAudiovisualMediaTypeNone];
    [[configuration preferences] setTabFocusesLinks:s.tab_reaches_links];
    if (@available(macOS 12.3, *))
        [[configuration preferences] setElementFullscreenEnabled:element_fullscreen];
}

Status AppKitBackend::create_webview(WindowId window_id, const WebViewSpec& spec) {
    WindowRecord* window = window_by_id(window_id);
    if (!window)
        return Error::runtime("window not found");
    if (m_webviews.contains(spec.id))
        return Error::runtime("web view " + std::to_string(spec.id) + " exists already");
    auto record = std::make_unique<WebViewRecord>();
    record->backend = this;
    record->id = spec.id;
    record->window = window_id;
    record->drag_drop_enabled = spec.drag_drop_enabled;
    record->engine_menu = spec.engine_menu;

    WKWebViewConfiguration* configuration = [WKWebViewConfiguration new];
    // The default store keeps cookies and storage across runs; private views keep them in memory.
    [configuration setWebsiteDataStore:spec.incognito ? [WKWebsiteDataStore nonPersistentDataStore]
                                                      : [WKWebsiteDataStore defaultDataStore]];
    m_used_default_store |= !spec.incognito;
    WKUserContentController* controller = [WKUserContentController new];
    add_scripts(controller, spec.scripts);
    [controller addScriptMessageHandler:m_message_handler name:to_ns(process_spec().message_handler_name)];
    [configuration setUserContentController:controller];
    for (const CustomScheme& scheme : process_spec().schemes)
        [configuration setURLSchemeHandler:m_scheme_handler forURLScheme:to_ns(scheme.name)];
    // WebKit asks nothing per request for an element's full screen on a Mac: the core decides once,
    // for the web view, before it shows a page. AskUser refuses, as for any full-screen request.
    PermissionRequest fullscreen{PermissionKind::FullScreen, {}};
    configure_webview(configuration, spec.settings,
                      ask(ask::Permission{spec.id, fullscreen}) == Verdict::Allow);

    CVWebView* view = [[CVWebView alloc] initWithFrame:NSZeroRect configuration:configuration];
    if (!view)
        return Error::runtime("WKWebView returned no view");
    view->record = record.get();
    record->view = view;
    if (spec.settings.user_agent)
        [view setCustomUserAgent:to_ns(*spec.settings.user_agent)];
    [view setAllowsBackForwardNavigationGestures:spec.settings.history_swipe_gestures];
    if (@available(macOS 13.3, *))
        [view setInspectable:spec.settings.developer_tools];
    CVWebViewDelegate* delegate = [CVWebViewDelegate new];
    delegate->record = record.get();
    record->delegate = delegate;
    [view setNavigationDelegate:delegate];
    [view setUIDelegate:delegate];
    if (spec.drag_drop_enabled)
        [view registerForDraggedTypes:@[ NSPasteboardTypeFileURL ]];
    add_to_window(*window, *record);
    [window->window setTitlebarSeparatorStyle:NSTitlebarSeparatorStyleNone];
    [window->window makeFirstResponder:view];
    for (const WebViewChange& change : spec.properties)
        apply_change(*record, change);
    m_webviews.emplace(spec.id, std::move(record));
    if (!spec.url.empty() && spec.url != "about:blank")
        if (NSURL* url = [NSURL URLWithString:to_ns(spec.url)])
            [view loadRequest:[NSURLRequest requestWithURL:url]];
    report_geometry(*window);
    return {};
}

void AppKitBackend::change_webview(WebViewId webview_id, const WebViewChange& change) {
    if (WebViewRecord* record = webview_by_id(webview_id))
        apply_change(*record, change);
}

DocumentId AppKitBackend::new_document_id() {
    // Unguessable by pages: a document id names the sender of calls.
    static std::mt19937_64 generator{std::random_device{}()};
    DocumentId document = 0;
    while (document == 0)
        document = generator();
    return document;
}

void AppKitBackend::forget_webview(WebViewRecord& record) {
    WebViewId webview_id = record.id;
    // Its delegates may be on the stack (a load failing as its window closes): they live until
    // this turn of the loop is over.
    schedule(std::chrono::milliseconds(0), [view = record.view, delegate = record.delegate] {
        (void)view;
        (void)delegate;
    });
    record.view->record = nullptr;
    record.delegate->record = nullptr; // a question still on screen now grants nothing
    withdraw_questions(record);
    withdraw_saves_of(webview_id);
    [record.view setNavigationDelegate:nil];
    [record.view setUIDelegate:nil];
    [[[record.view configuration] userContentController]
        removeScriptMessageHandlerForName:to_ns(process_spec().message_handler_name)];
    cancel_requests_of(webview_id);
    m_webviews.erase(webview_id);
}

} // namespace corvanta::native::macos
