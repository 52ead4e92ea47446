// Questions on sheets that WebKit waits for (permissions, alert, confirm, prompt). A window can go
// with its sheet still up, and then AppKit may never call the sheet's handler: the web view's end
// answers whatever is still open.

#include "appkit_backend.h"

#include <utility>

using corvanta::native::macos::WebViewRecord;

@implementation CVSheetQuestion
- (void)answer:(NSModalResponse)response {
    void (^run)(NSModalResponse) = reply;
    reply = nil;
    if (run)
        run(response);
}
- (void)withdraw {
    [self answer:NSModalResponseCancel];
    NSWindow* sheet = [alert window];
    [[sheet sheetParent] endSheet:sheet returnCode:NSModalResponseCancel];
}
@end

namespace corvanta::native::macos {

void ask_on_sheet(WebViewRecord& record, NSAlert* alert, void (^reply)(NSModalResponse)) {
    CVSheetQuestion* question = [CVSheetQuestion new];
    question->alert = alert;
    question->reply = [reply copy];
    NSWindow* window = [record.view window];
    if (!window) {
        [question answer:NSModalResponseCancel];
        return;
    }
    record.questions.push_back(question);
    CVWebViewDelegate* delegate = record.delegate;
    [alert beginSheetModalForWindow:window
                  completionHandler:^(NSModalResponse response) {
                    if (WebViewRecord* still = delegate->record)
                        std::erase(still->questions, question);
                    [question answer:response];
                  }];
}

void withdraw_questions(WebViewRecord& record) {
    std::vector<CVSheetQuestion*> open = std::move(record.questions);
    record.questions.clear();
    for (CVSheetQuestion* question : open)
        [question withdraw];
}

} // namespace corvanta::native::macos
