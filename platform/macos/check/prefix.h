#pragma once
// What every file of the check starts from: the platform's headers, our declarations of what they
// lack, and the standard library the backend uses.

#import "appkit_modern.h"
#import <WebKit/WebKit.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>
