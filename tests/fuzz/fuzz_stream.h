// A platform stream (the types library's memory stream) for the fuzz targets: made at once, released at
// the end of the scope, its bytes as a vector.
#pragma once

#include "fuzz_promises.h"

#include "IKrObjects/IKrsStream.h"
#include "krsStream.h"

#include <cstdint>
#include <vector>

namespace krs::fuzz {

struct Stream {
    IKrsStream* s = nullptr;
    Stream() {
        FUZZ_PROMISE(krsCreateStream(&s, KRS_STREAM_FORMAT_DEFAULT) == S_OK && s, "a stream is made");
    }
    ~Stream() { s->Release(); }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    IKrsStream* operator->() const { return s; }
    std::vector<uint8_t> bytes() const {
        const auto* p = static_cast<const uint8_t*>(s->getBuffer(1));
        return p ? std::vector<uint8_t>(p, p + s->getSize()) : std::vector<uint8_t>();
    }
};

} // namespace krs::fuzz
