// The raster vectorizer module (ScanVecGate.dll), as far as the gate calls it: RunVectorizer, exported
// under the name a 32-bit build decorates it with, calls the sink back with one element of each kind
// it knows (a line, an arc, a circle, a text) and answers 1. Tests read the option text it was given
// and may make it fail.
#include "krs_win_decorated.h"
#include "windows.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#define SCANVEC_API extern "C" __attribute__((visibility("default")))

namespace {

// The vectorizer's side of the sink interface, in its table order.
struct VectorSink {
    virtual int addRef() = 0;
    virtual int release() = 0;
    virtual int queryType(const char* type, void** out) = 0;
    virtual int reserved3() = 0;
    virtual int reserved4() = 0;
    virtual int reserved5() = 0;
    virtual int line(double x1, double y1, double x2, double y2, int32_t width, int32_t a, int32_t b,
                     uint32_t color) = 0;
    virtual int reserved7() = 0;
    virtual int arc(double cx, double cy, double radius, double sx, double sy, double ex, double ey,
                    int32_t width, int32_t a, int32_t b, uint32_t color) = 0;
    virtual int circle(double cx, double cy, double radius, int32_t width, int32_t a, int32_t b,
                       uint32_t color) = 0;
    virtual int reserved10() = 0;
    virtual int reserved11() = 0;
    virtual int text(double x, double y, float size, double angle, const char* text, int32_t a, int32_t b,
                     uint32_t color) = 0;

protected:
    ~VectorSink() = default;
};

std::mutex gLock;
std::string gOptions;
std::atomic<int32_t> gCalls{0};
std::atomic<int32_t> gFail{0};

int runVectorizer(void* /*imageId*/, VectorSink* sink, const char* options) {
    ++gCalls;
    {
        std::lock_guard<std::mutex> lock(gLock);
        gOptions = options ? options : "";
    }
    if (!sink)
        return 0;
    void* same = nullptr;
    if (!sink->queryType("ISeparationVectorExport", &same) || same != sink)
        return 0;
    sink->line(0, 0, 10, 0, 250, 0, 0, 0x0000FF);
    if (gFail)
        return 0;
    sink->arc(5, 5, 2, 7, 5, 3, 5, 100, 0, 0, 0x00FF00);
    sink->circle(20, 20, 3, 0, 0, 0, 0xFF0000);
    sink->text(1, 2, 2.5f, 0, "PLAN", 0, 0, 0x000000);
    return 1;
}

} // namespace

KRS_DEFINE_DECORATED_TABLE = {
    {"?RunVectorizer@@YGHAAVAcDbObjectId@@PAVISeparationVectorExport@@PBD@Z",
     reinterpret_cast<const void*>(&runVectorizer)},
    {nullptr, nullptr},
};

SCANVEC_API int32_t KrsOptional_CallCount() {
    return gCalls;
}

// The option text of the last run (valid until the next run).
SCANVEC_API const char* KrsScanVec_LastOptions() {
    std::lock_guard<std::mutex> lock(gLock);
    return gOptions.c_str();
}

// Nonzero: the next runs give the line only and answer 0.
SCANVEC_API void KrsScanVec_SetFailing(int32_t failing) {
    gFail = failing;
}
