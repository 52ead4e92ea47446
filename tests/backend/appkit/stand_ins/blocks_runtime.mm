// The blocks runtime: copying a block to the heap and releasing it, by the published block ABI.
// gnustep-base 1.28's own _Block_copy hands back the stack block it was given when the block
// comes from clang, so a block kept beyond its call (by a stand-in or by GNUstep itself) would run
// from a dead stack frame. These definitions take the place of gnustep-base's for the whole
// process.

#import <Foundation/Foundation.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

enum : int {
    k_refcount_mask = 0xfffe,
    k_needs_free = 1 << 24,
    k_has_copy_dispose = 1 << 25,
    k_is_global = 1 << 28,
};
enum : int {
    k_field_object = 3,
    k_field_block = 7,
    k_field_byref = 8,
    k_field_weak = 16,
    k_byref_caller = 128,
};
enum : int {
    k_byref_layout_extended = 1 << 28,
};

struct Descriptor {
    unsigned long reserved;
    unsigned long size;
    void (*copy)(void* to, const void* from);
    void (*dispose)(const void* block);
};
struct Block {
    void* isa;
    std::atomic<int> flags;
    int reserved;
    void (*invoke)(void*, ...);
    Descriptor* descriptor;
};
struct Byref {
    void* isa;
    Byref* forwarding;
    std::atomic<int> flags;
    unsigned int size;
    // Present when the flags carry k_has_copy_dispose (then, with an extended layout, a layout).
    void (*keep)(Byref* to, Byref* from);
    void (*destroy)(Byref* byref);
    const char* layout;
};

Byref* byref_copy(Byref* source) {
    Byref* current = source->forwarding;
    if ((current->flags & k_refcount_mask) != 0) {
        if (current->flags & k_needs_free)
            current->flags += 2;
        return current;
    }
    auto* copy = static_cast<Byref*>(std::malloc(source->size));
    std::memset(copy, 0, source->size);
    copy->isa = nullptr;
    copy->flags = (source->flags & ~k_refcount_mask) | k_needs_free | 4; // the heap's and the stack's
    copy->forwarding = copy;
    source->forwarding = copy;
    copy->size = source->size;
    if (source->flags & k_has_copy_dispose) {
        copy->keep = source->keep;
        copy->destroy = source->destroy;
        std::size_t header = offsetof(Byref, layout);
        if (source->flags & k_byref_layout_extended) {
            copy->layout = source->layout;
            header = sizeof(Byref);
        }
        (void)header;
        source->keep(copy, source);
    } else {
        std::size_t header = offsetof(Byref, keep);
        std::memmove(reinterpret_cast<char*>(copy) + header, reinterpret_cast<char*>(source) + header,
                     source->size - header);
    }
    return copy;
}

void byref_release(Byref* byref) {
    byref = byref->forwarding;
    if (!(byref->flags & k_needs_free))
        return;
    if (((byref->flags -= 2) & k_refcount_mask) != 0)
        return;
    if (byref->flags & k_has_copy_dispose)
        byref->destroy(byref);
    std::free(byref);
}

} // namespace

extern "C" {

void* _Block_copy(const void* argument) {
    if (!argument)
        return nullptr;
    auto* block = static_cast<Block*>(const_cast<void*>(argument));
    if (block->flags & k_needs_free) {
        block->flags += 2;
        return block;
    }
    if (block->flags & k_is_global)
        return block;
    auto* copy = static_cast<Block*>(std::malloc(block->descriptor->size));
    std::memcpy(static_cast<void*>(copy), block, block->descriptor->size);
    copy->flags = (block->flags & ~k_refcount_mask) | k_needs_free | 2;
    if (copy->flags & k_has_copy_dispose)
        copy->descriptor->copy(copy, block);
    return copy;
}

void _Block_release(const void* argument) {
    if (!argument)
        return;
    auto* block = static_cast<Block*>(const_cast<void*>(argument));
    if (!(block->flags & k_needs_free))
        return;
    if (((block->flags -= 2) & k_refcount_mask) != 0)
        return;
    if (block->flags & k_has_copy_dispose)
        block->descriptor->dispose(block);
    std::free(block);
}

void _Block_object_assign(void* destination, const void* object, const int flags) {
    auto** to = static_cast<const void**>(destination);
    switch (flags & (k_field_object | k_field_block | k_field_byref | k_field_weak | k_byref_caller)) {
    case k_field_object:
        [(id)object retain];
        *to = object;
        break;
    case k_field_block:
        *to = _Block_copy(object);
        break;
    case k_field_byref | k_field_weak:
    case k_field_byref:
        *to = byref_copy(static_cast<Byref*>(const_cast<void*>(object)));
        break;
    default: // held by the caller: taken as it is
        *to = object;
        break;
    }
}

void _Block_object_dispose(const void* object, const int flags) {
    switch (flags & (k_field_object | k_field_block | k_field_byref | k_field_weak | k_byref_caller)) {
    case k_field_byref | k_field_weak:
    case k_field_byref:
        byref_release(static_cast<Byref*>(const_cast<void*>(object)));
        break;
    case k_field_block:
        _Block_release(object);
        break;
    case k_field_object:
        [(id)object release];
        break;
    default:
        break;
    }
}
}

// Blocks as objects: -copy, -retain and -release go to the functions above. gnustep-base has no
// block classes that gcc's runtime can use, so the classes of stack and global blocks become
// clones of this one.
@interface CVStandInBlock : NSObject
@end

@implementation CVStandInBlock
- (id)copy {
    return (id)_Block_copy(self);
}
- (id)copyWithZone:(NSZone*)zone {
    (void)zone;
    return (id)_Block_copy(self);
}
- (id)retain {
    return (id)_Block_copy(self);
}
- (oneway void)release {
    _Block_release(self);
}
- (id)autorelease {
    return self;
}
- (NSUInteger)retainCount {
    return 1;
}
@end

// The classes blocks point to. gnustep-base's stack-block symbol holds one pointer; these take its
// place in the whole process, with room for a class.
extern "C" {
void* _NSConcreteStackBlock[32];
void* _NSConcreteGlobalBlock[32];
}

namespace stand_in {

void install_blocks() {
    Class block = [CVStandInBlock class];
    // Lays out the method table before the class is cloned, so the clones share it.
    (void)[block instancesRespondToSelector:@selector(copy)];
    (void)[[[CVStandInBlock alloc] init] retainCount];
    constexpr std::size_t class_size = 13 * sizeof(void*); // gcc's struct objc_class
    std::memcpy(_NSConcreteStackBlock, (const void*)block, class_size);
    std::memcpy(_NSConcreteGlobalBlock, (const void*)block, class_size);
}

} // namespace stand_in
