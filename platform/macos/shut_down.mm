// The end of the run: web views are let go of and WebKit's network process, which writes what
// pages stored, is asked about the persistent store before the process ends.
//
// WKWebsiteDataStore has no call that writes: the network process commits local storage a moment
// after a page wrote it, closes a page's storage once the page is gone and writes everything when
// its connection to this process closes (it is not ended with it). What the end can do is close
// the pages and then wait, bounded, for an answer from that process about the same kinds of data:
// it comes once the pages' earlier storage operations, queued before it, have been taken.

#include "appkit_backend.h"

#include <utility>

namespace corvanta::native::macos {

void AppKitBackend::shut_down() {
    if (detached())
        return;
    detach();
    close_quietly();
    if (m_used_default_store)
        wait_for_stored_data();
    // AppKit waits for this to end a log-out or shut-down; it ends the process on the reply.
    if (std::exchange(m_termination_pending, false))
        [NSApp replyToApplicationShouldTerminate:YES];
}

void AppKitBackend::wait_for_stored_data() {
    __block bool answered = false;
    NSSet<NSString*>* kinds =
        [NSSet setWithObjects:WKWebsiteDataTypeLocalStorage, WKWebsiteDataTypeIndexedDBDatabases,
                              WKWebsiteDataTypeCookies, nil];
    [[WKWebsiteDataStore defaultDataStore] fetchDataRecordsOfTypes:kinds
                                                 completionHandler:^(NSArray<WKWebsiteDataRecord*>* records) {
                                                   (void)records;
                                                   answered = true;
                                                 }];
    // The answer comes on the main queue, which the run loop serves in its default mode.
    NSDate* deadline =
        [NSDate dateWithTimeIntervalSinceNow:double(process_spec().shut_down_limit.count()) / 1000.0];
    while (!answered && [deadline timeIntervalSinceNow] > 0)
        [[NSRunLoop currentRunLoop] runMode:NSDefaultRunLoopMode beforeDate:deadline];
}

} // namespace corvanta::native::macos
