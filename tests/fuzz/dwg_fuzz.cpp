// The reader of the host's DWG form on any bytes.
#include "drawing_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    krs::fuzz::checkDrawingReader(
        {[](AcDbDatabase& db, const std::string& bytes) { return db.readDwgBytes(bytes); },
         [](const AcDbDatabase& db, std::string& bytes) { return db.writeDwgBytes(bytes); }},
        std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
