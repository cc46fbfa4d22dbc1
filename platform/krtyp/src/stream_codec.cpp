/*
 * Names item tags for reports and checks the framing of a run of items by stepping from header to
 * header without decoding payloads. tagName accepts any byte, while itemOffsets refuses tags
 * outside kBool to kArray.
 */
#include "stream_codec.h"

namespace krs::stream {

const wchar_t* tagName(uint8_t tag) {
    switch (tag) {
    case kBool:
        return L"a boolean";
    case kByte:
        return L"a byte";
    case kInt32:
        return L"an int32";
    case kInt64:
        return L"an int64";
    case kDouble:
        return L"a double";
    case kString:
        return L"a string";
    case kGuid:
        return L"a GUID";
    case kWorkId:
        return L"a work id";
    case kPoint:
        return L"a point";
    case kVector:
        return L"a vector";
    case kMatrix:
        return L"a matrix";
    case kBoundBlock:
        return L"a bounding block";
    case kVariant:
        return L"a variant";
    case kExtendedProps:
        return L"extended properties";
    case kGeometry:
        return L"a geometry";
    case kBlock:
        return L"a block of bytes";
    case kVersionTriple:
        return L"a version triple";
    case kEndOfObject:
        return L"an end of object";
    case kArray:
        return L"an array";
    default:
        return L"an unknown value";
    }
}

bool itemOffsets(const uint8_t* items, size_t size, std::vector<size_t>* offsets) {
    std::vector<size_t> found;
    size_t at = 0;
    while (at < size) {
        // Testing this first keeps the unsigned subtraction below from wrapping.
        if (size - at < kItemHeaderSize)
            return false;
        Reader r(items + at + 1, items + at + kItemHeaderSize);
        const size_t length = r.u32();
        // A 9-byte run with one int32 has length 4, and 9 - 0 - 5 = 4 lets it pass; a length of 5
        // fails.
        if (items[at] < kBool || items[at] > kArray || length > size - at - kItemHeaderSize)
            return false;
        found.push_back(at);
        at += kItemHeaderSize + length;
    }
    // The caller's vector is replaced only when the whole run is sound. An empty run is sound and
    // gives no offsets.
    if (offsets)
        *offsets = std::move(found);
    return true;
}

} // namespace krs::stream
