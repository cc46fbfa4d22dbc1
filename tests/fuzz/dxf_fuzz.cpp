// The DXF reader on any text.
#include "drawing_fuzz.h"

// Passes the input as DXF text to the shared check, with two captureless lambdas as its read and
// write pointers.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    krs::fuzz::checkDrawingReader(
        {[](AcDbDatabase& db, const std::string& bytes) { return db.readDxfText(bytes); },
         [](const AcDbDatabase& db, std::string& bytes) { return db.writeDxfText(bytes); }},
        std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
