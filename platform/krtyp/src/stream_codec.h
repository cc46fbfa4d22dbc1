// The byte encoding of the memory stream. A stream's bytes are a 12-byte header (the magic "KRSS",
// the stream version, the format) followed by its values. Every value is one item: a tag byte, the
// payload length (32 bits) and the payload, so the framing of any bytes can be checked before they
// are read, and a read never leaves its item. Numbers are little-endian; texts are UTF-8 with their
// byte length in front.
#pragma once

#include "windows.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace krs::stream {

constexpr uint8_t kMagic[4] = {'K', 'R', 'S', 'S'};
constexpr size_t kHeaderSize = 12;
constexpr size_t kItemHeaderSize = 5; // tag + payload length

// Item tags; an array's payload starts with the tag of its elements.
enum Tag : uint8_t {
    kBool = 1,
    kByte,
    kInt32,
    kInt64,
    kDouble,
    kString,
    kGuid,
    kWorkId,
    kPoint,
    kVector,
    kMatrix,
    kBoundBlock,
    kVariant,
    kExtendedProps,
    kGeometry,
    kBlock,
    kVersionTriple,
    kEndOfObject,
    kArray,
};

// The name of a tag for reports ("an int32", "a string", ...).
const wchar_t* tagName(uint8_t tag);

// Appends encoded values to a byte vector.
class Writer {
public:
    explicit Writer(std::vector<uint8_t>& out) : m_out(out) {}
    void bytes(const void* data, size_t size) {
        const auto* p = static_cast<const uint8_t*>(data);
        m_out.insert(m_out.end(), p, p + size);
    }
    void u8(uint8_t v) { m_out.push_back(v); }
    void u32(uint32_t v) { littleEndian(v); }
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    void u64(uint64_t v) { littleEndian(v); }
    void f64(double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        u64(bits);
    }
    void utf8(const std::string& text) {
        u32(static_cast<uint32_t>(text.size()));
        bytes(text.data(), text.size());
    }
    void guid(const GUID& g) {
        u32(g.Data1);
        u32(static_cast<uint32_t>(g.Data2) | (static_cast<uint32_t>(g.Data3) << 16));
        bytes(g.Data4, 8);
    }

private:
    template <class Unsigned> void littleEndian(Unsigned v) {
        for (size_t i = 0; i < sizeof v; ++i)
            m_out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }

    std::vector<uint8_t>& m_out;
};

// Reads encoded values inside [begin, end); any read past the end sets the failure mark and answers
// zeros, so a payload parser checks ok() once at its end.
class Reader {
public:
    Reader(const uint8_t* begin, const uint8_t* end) : m_p(begin), m_end(end) {}
    bool ok() const { return m_ok; }
    bool atEnd() const { return m_p == m_end; }
    size_t left() const { return static_cast<size_t>(m_end - m_p); }
    const uint8_t* take(size_t n) {
        if (!m_ok || left() < n) {
            m_ok = false;
            return nullptr;
        }
        const uint8_t* at = m_p;
        m_p += n;
        return at;
    }
    uint8_t u8() {
        const uint8_t* p = take(1);
        return p ? *p : 0;
    }
    uint32_t u32() { return littleEndian<uint32_t>(); }
    int32_t i32() { return static_cast<int32_t>(u32()); }
    uint64_t u64() { return littleEndian<uint64_t>(); }
    double f64() {
        uint64_t bits = u64();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    std::string utf8() {
        uint32_t n = u32();
        const uint8_t* p = take(n);
        return p ? std::string(reinterpret_cast<const char*>(p), n) : std::string();
    }
    GUID guid() {
        GUID g{};
        g.Data1 = u32();
        uint32_t mid = u32();
        g.Data2 = static_cast<uint16_t>(mid);
        g.Data3 = static_cast<uint16_t>(mid >> 16);
        if (const uint8_t* p = take(8))
            std::memcpy(g.Data4, p, 8);
        return g;
    }
    void fail() { m_ok = false; }

private:
    template <class Unsigned> Unsigned littleEndian() {
        const uint8_t* p = take(sizeof(Unsigned));
        Unsigned v = 0;
        for (size_t i = p ? sizeof(Unsigned) : 0; i > 0; --i)
            v = static_cast<Unsigned>((v << 8) | p[i - 1]);
        return v;
    }

    const uint8_t* m_p;
    const uint8_t* m_end;
    bool m_ok = true;
};

// The offsets of the items in `items` when its framing is sound (each item lies inside), else false.
bool itemOffsets(const uint8_t* items, size_t size, std::vector<size_t>* offsets);

} // namespace krs::stream
