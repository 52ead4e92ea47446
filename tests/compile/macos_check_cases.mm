// Cases for the macOS backend's compile check: case 0 must compile; every other case is a fault
// that the check must refuse, or the check would let a broken backend through.

#include "appkit_backend.h"

#include <string>

void corvanta_case(NSWindow* window, WKWebViewConfiguration* configuration, id<WKURLSchemeHandler> handler) {
    // Only the line under test may fail.
    (void)window;
    (void)configuration;
    (void)handler;
#if CORVANTA_CASE == 0
    [window setReleasedWhenClosed:NO];
    [configuration setURLSchemeHandler:handler forURLScheme:@"ipc"];
#elif CORVANTA_CASE == 1 // an AppKit selector misspelt
    [window setReleasedWhenClose:NO];
#elif CORVANTA_CASE == 2 // a WebKit selector misspelt
    [configuration setURLSchemeHandler:handler forURLSchema:@"ipc"];
#elif CORVANTA_CASE == 3 // a number where AppKit takes a string
    [window setTitle:[NSNumber numberWithInt:7]];
#elif CORVANTA_CASE == 4 // a plain C++ error
    std::string title = 1.5;
#endif
}
