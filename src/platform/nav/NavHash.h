#pragma once
// NavHash: 64-bit FNV-1a style hash over 8-byte words with a final mix; keys the navigation
// cache and checks its files. The value depends on the sequence of Add calls.
#include <cstddef>
#include <cstdint>
#include <cstring>

class NavHash {
public:
    void Add(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        while (size >= 8) {
            uint64_t word;
            std::memcpy(&word, p, 8);
            h_ = (h_ ^ word) * kPrime;
            p += 8;
            size -= 8;
        }
        for (; size > 0; --size, ++p) h_ = (h_ ^ *p) * kPrime;
    }
    template <class T>
    void AddValue(const T& value) {
        Add(&value, sizeof(T));
    }
    /// The hash of everything added so far.
    uint64_t value() const {
        uint64_t x = h_;
        x ^= x >> 30;
        x *= 0xbf58476d1ce4e5b9ull;
        x ^= x >> 27;
        x *= 0x94d049bb133111ebull;
        x ^= x >> 31;
        return x;
    }

private:
    static constexpr uint64_t kPrime = 0x100000001b3ull;
    uint64_t h_ = 0xcbf29ce484222325ull;
};
