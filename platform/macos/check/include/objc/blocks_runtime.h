#pragma once
// Block copy and release, as GNUstep's headers expect from a blocks runtime when the compiler has
// blocks. Declarations only: the compile check links nothing.

#ifdef __cplusplus
extern "C" {
#endif
void* _Block_copy(const void* block);
void _Block_release(const void* block);
#ifdef __cplusplus
}
#endif
