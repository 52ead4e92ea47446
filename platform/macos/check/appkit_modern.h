/*
 * Declares the AppKit-side names the backend's sources are compiled against, so they parse and
 * type-check on top of GNUstep's own header. No function or method here has a body, so including
 * it supports a compile, not a working program. C types and functions come first, then categories
 * that add properties and methods to classes AppKit.h already declares, then constants. Where a
 * class gains more than one category, each has its own name, because Objective-C identifies a
 * category by class and name together.
 */
#pragma once
// Declarations of the AppKit, Foundation, CoreFoundation and CoreGraphics API that the
// macOS backend uses and GNUstep 0.29 lacks, written from Apple's public documentation. Included by
// the compile check only (-include); the Apple build uses the SDK's own headers. Where GNUstep has
// the older name of an AppKit constant, the modern name stands for it.

#import <AppKit/AppKit.h>

#include <stdint.h>

// CoreFoundation: the run loop source that wakes the main thread.
typedef const struct __CFAllocator* CFAllocatorRef;
// The struct behind this pointer is left undefined, so a run loop can be held and passed but not
// read. The distinct tag stops a source being passed where a run loop is expected.
typedef struct __CFRunLoop* CFRunLoopRef;
typedef struct __CFRunLoopSource* CFRunLoopSourceRef;
typedef const struct __CFString* CFStringRef;
// An object pointer converts to this implicitly, which lets CFRelease take a run loop source
// without a cast.
typedef const void* CFTypeRef;
typedef long CFIndex;
typedef unsigned long CFHashCode;
typedef unsigned char Boolean;
// Filled by the caller and passed to CFRunLoopSourceCreate, which reads version first to learn the
// layout; the one with a perform callback as its last member is version 0. Keep the field order,
// since a positional initializer depends on it.
typedef struct {
    CFIndex version;
    void* info;
    // With no retain and release callbacks, Core Foundation does not keep info alive, so its owner
    // has to outlive the source or invalidate it first.
    const void* (*retain)(const void* info);
    void (*release)(const void* info);
    CFStringRef (*copyDescription)(const void* info);
    Boolean (*equal)(const void* info1, const void* info2);
    CFHashCode (*hash)(const void* info);
    void (*schedule)(void* info, CFRunLoopRef rl, CFStringRef mode);
    void (*cancel)(void* info, CFRunLoopRef rl, CFStringRef mode);
    // Runs on the run loop's own thread after the source is signalled, with info as its only
    // argument.
    void (*perform)(void* info);
} CFRunLoopSourceContext;

// CoreGraphics: the pointer, in global display coordinates.
typedef NSPoint CGPoint;
typedef int32_t CGError;
typedef int boolean_t;

extern "C" {
extern const CFAllocatorRef kCFAllocatorDefault;
// A source added under this mode set also fires while AppKit tracks a menu or a live resize, when
// the default mode alone would leave it waiting.
extern const CFStringRef kCFRunLoopCommonModes;
CFRunLoopRef CFRunLoopGetMain(void);
// Returns an owned reference, to be balanced with CFRelease. Adding the source to a run loop
// retains it separately.
CFRunLoopSourceRef CFRunLoopSourceCreate(CFAllocatorRef allocator, CFIndex order,
                                         CFRunLoopSourceContext* context);
void CFRunLoopAddSource(CFRunLoopRef rl, CFRunLoopSourceRef source, CFStringRef mode);
// Marks the source as pending but does not wake a sleeping loop, so CFRunLoopWakeUp has to follow.
// Signals given before the loop gets to the source merge: three signals can give one perform,
// which must then handle all queued work.
void CFRunLoopSourceSignal(CFRunLoopSourceRef source);
// Stops the source from firing and takes it out of its run loops. The creator's reference still
// needs its CFRelease.
void CFRunLoopSourceInvalidate(CFRunLoopSourceRef source);
void CFRunLoopWakeUp(CFRunLoopRef rl);
void CFRelease(CFTypeRef cf);

CGPoint CGPointMake(CGFloat x, CGFloat y);
// These coordinates start at the top left of the primary display, while AppKit's screen
// coordinates start at the bottom left, so y must be flipped. On a primary display 900 points
// high, AppKit's y of 200 becomes 900 - 200 = 700.
CGError CGWarpMouseCursorPosition(CGPoint newCursorPosition);
// Zero lets the mouse move without moving the cursor; a nonzero value must follow to join them
// again.
CGError CGAssociateMouseAndMouseCursorPosition(boolean_t connected);
}

// A forward declaration is enough to name the layer's type below. Code that sets the layer's own
// properties needs the QuartzCore header as well.
@class CALayer;

@interface NSView (CVModern)
@property BOOL wantsLayer;
// Order matters: after wantsLayer is set to YES, AppKit supplies the layer, whereas assigning a
// layer first makes the view host that one.
@property(strong) CALayer* layer;
@end

@interface NSApplication (CVModern)
- (BOOL)setActivationPolicy:(NSApplicationActivationPolicy)activationPolicy;
// Nil means the application follows the system's appearance; effectiveAppearance gives the one in
// force.
@property(strong) NSAppearance* appearance;
@property(readonly, strong) NSAppearance* effectiveAppearance;
@property(readonly, strong) NSDockTile* dockTile;
@property(strong) NSMenu* helpMenu;
@end

typedef NS_ENUM(NSInteger, NSWindowTitleVisibility) { NSWindowTitleVisible = 0, NSWindowTitleHidden = 1 };
typedef NS_ENUM(NSUInteger, NSWindowSharingType) {
    NSWindowSharingNone = 0,
    NSWindowSharingReadOnly = 1,
    NSWindowSharingReadWrite = 2
};

@interface NSWindow (CVModern)
@property NSWindowStyleMask styleMask;
// Affects the title bar's background only. For content to reach beneath the bar, the style mask
// also needs its full-size content view bit.
@property BOOL titlebarAppearsTransparent;
@property NSWindowTitleVisibility titleVisibility;
@property NSWindowSharingType sharingType;
+ (void)setAllowsAutomaticWindowTabbing:(BOOL)allowsAutomaticWindowTabbing;
- (void)toggleFullScreen:(id)sender;
- (void)performWindowDragWithEvent:(NSEvent*)event;
@end

@interface NSScreen (CVModern)
@property(readonly, copy) NSString* localizedName;
@end

@interface NSCursor (CVModern)
+ (NSCursor*)IBeamCursorForVerticalLayout;
@end

@interface NSMenu (CVModern)
- (BOOL)popUpMenuPositioningItem:(NSMenuItem*)item atLocation:(NSPoint)location inView:(NSView*)view;
@end

static const NSEventType NSEventTypeApplicationDefined = NSApplicationDefined;
// Each alias takes its value from the older constant, so it matches the types GNUstep's events
// carry. Being static, the constants can be included in several sources without clashing at link
// time.
static const NSEventType NSEventTypeLeftMouseDown = NSLeftMouseDown;
static const NSEventType NSEventTypeLeftMouseUp = NSLeftMouseUp;
static const NSEventType NSEventTypeRightMouseDown = NSRightMouseDown;
static const NSEventType NSEventTypeOtherMouseDown = NSOtherMouseDown;
static const NSEventType NSEventTypeKeyDown = NSKeyDown;
static const NSEventType NSEventTypeScrollWheel = NSScrollWheel;
// Masks are bits to be combined with |, not event types: type n has the mask 1 << n, so left mouse
// up, type 2, has mask 4.
static const NSEventMask NSEventMaskLeftMouseUp = NSLeftMouseUpMask;
static const NSEventMask NSEventMaskLeftMouseDragged = NSLeftMouseDraggedMask;

static const NSProgressIndicatorStyle NSProgressIndicatorStyleBar = NSProgressIndicatorBarStyle;

// The material numbers have gaps, so one cannot be worked out by counting on from its neighbour.
static const NSVisualEffectMaterial NSVisualEffectMaterialSelection = 4;
static const NSVisualEffectMaterial NSVisualEffectMaterialHeaderView = 10;
static const NSVisualEffectMaterial NSVisualEffectMaterialSheet = 11;
static const NSVisualEffectMaterial NSVisualEffectMaterialWindowBackground = 12;
static const NSVisualEffectMaterial NSVisualEffectMaterialHUDWindow = 13;
static const NSVisualEffectMaterial NSVisualEffectMaterialFullScreenUI = 15;
static const NSVisualEffectMaterial NSVisualEffectMaterialToolTip = 17;
static const NSVisualEffectMaterial NSVisualEffectMaterialContentBackground = 18;
static const NSVisualEffectMaterial NSVisualEffectMaterialUnderWindowBackground = 21;
static const NSVisualEffectMaterial NSVisualEffectMaterialUnderPageBackground = 22;

extern NSString* const NSPasteboardTypeFileURL;
// A key for the options dictionary of readObjectsForClasses:options: below; with a true NSNumber,
// web addresses are left out of the URLs read.
extern NSString* const NSPasteboardURLReadingFileURLsOnlyKey;
extern NSString* const NSAboutPanelOptionCredits;
extern NSString* const NSAboutPanelOptionApplicationName;
extern NSString* const NSAboutPanelOptionApplicationIcon;
extern NSString* const NSAboutPanelOptionVersion;
extern NSString* const NSAboutPanelOptionApplicationVersion;

// The sheet call returns at once, and the handler gets the response when the sheet ends, so code
// that depends on the answer belongs in the handler.
@interface NSAlert (CVModern)
- (void)beginSheetModalForWindow:(NSWindow*)sheetWindow
               completionHandler:(void (^)(NSModalResponse returnCode))handler;
@property(strong) NSView* accessoryView;
@end

@interface NSWindow (CVModernSheets)
- (void)endSheet:(NSWindow*)sheetWindow returnCode:(NSModalResponse)returnCode;
@end

@interface NSPasteboard (CVModern)
- (NSArray*)readObjectsForClasses:(NSArray<Class>*)classArray options:(NSDictionary<NSString*, id>*)options;
@end

@interface NSWindow (CVModernTitlebar)
@property NSTitlebarSeparatorStyle titlebarSeparatorStyle;
@end

@interface NSApplication (CVModernActivation)
- (void)activate;
@end

@interface NSMenuItem (CVModernIdentifier)
@property(copy) NSString* identifier;
@end

@interface NSView (CVModernContextMenu)
- (void)willOpenMenu:(NSMenu*)menu withEvent:(NSEvent*)event;
@end
