// What g++ expects from a C++ run time in a freestanding DOS program: memory functions and a few ABI symbols.
#include <stddef.h>
#include <stdint.h>

extern "C" {
// The compiler keeps DS = ES and the direction flag clear, so the string instructions serve as they are.
void* memcpy(void* destination, const void* source, size_t bytes) {
    void* d = destination;
    asm volatile("rep movsb" : "+D"(d), "+S"(source), "+c"(bytes) : : "memory");
    return destination;
}

void* memmove(void* destination, const void* source, size_t bytes) {
    uint8_t* d = static_cast<uint8_t*>(destination);
    const uint8_t* s = static_cast<const uint8_t*>(source);
    if (d < s) {
        while (bytes--) *d++ = *s++;
    } else {
        while (bytes--) d[bytes] = s[bytes];
    }
    return destination;
}

void* memset(void* destination, int value, size_t bytes) {
    void* d = destination;
    asm volatile("rep stosb" : "+D"(d), "+c"(bytes) : "a"(value) : "memory");
    return destination;
}

int memcmp(const void* a, const void* b, size_t bytes) {
    const uint8_t* x = static_cast<const uint8_t*>(a);
    const uint8_t* y = static_cast<const uint8_t*>(b);
    for (; bytes--; ++x, ++y) {
        if (*x != *y) return *x < *y ? -1 : 1;
    }
    return 0;
}

// Global destructors never run: the program ends through DOS or stays resident.
void* __dso_handle = nullptr;
int __cxa_atexit(void (*)(void*), void*, void*) { return 0; }
void __cxa_pure_virtual() {
    for (;;) {
    }
}
}

// Nothing is ever deleted through operator delete (the heap gives blocks back with their size), but virtual
// destructors refer to it.
void operator delete(void*) noexcept {}
void operator delete(void*, unsigned) noexcept {}
