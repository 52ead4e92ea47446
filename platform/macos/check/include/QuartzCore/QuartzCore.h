#pragma once
// QuartzCore's layer as the macOS backend uses it, written from Apple's public documentation.
// Declarations only, for the compile check: the Apple build uses the SDK's QuartzCore.

#import <AppKit/AppKit.h>

@interface CALayer : NSObject
@property CGFloat cornerRadius;
@property CGColorRef backgroundColor;
@end
