// Writes a drawing with platform data to a file (".dxf" as DXF): a named stream of 300 bytes and a
// property list on a point. Prints the stream's bytes and the property list's bytes in hexadecimal, one
// line each, for the independent reader's check to compare with what it finds in the file.
#include "kernel/KrsPlatformData.h"

#include "cadhost.h"
#include "host_api.h"
#include "krs_win.h"
#include "krsStream.h"

#include <cstdio>

namespace {
void printHex(const void* data, uint32_t size) {
    for (uint32_t i = 0; i < size; ++i)
        std::printf("%02x", static_cast<const unsigned char*>(data)[i]);
    std::printf("\n");
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gate_data_dxf_writer OUT.dxf\n");
        return 2;
    }
    // The platform has its core library loaded before any module files data.
    if (!LoadLibraryW(L"krcore.dll")) {
        std::fprintf(stderr, "krcore.dll not found on the module path\n");
        return 1;
    }
    cadhost::reset();
    int result = 1;
    {
        AcDbDatabase db(true, true);
        acdbHostApplicationServices()->setWorkingDatabase(&db);
        acdbRegApp(KRS_XDATA_APPLICATION, &db);
        IKrsStream* stream = nullptr;
        krsCreateStream(&stream, KRS_STREAM_FORMAT_DEFAULT);
        unsigned char block[270];
        for (unsigned i = 0; i < sizeof block; ++i)
            block[i] = static_cast<unsigned char>(i);
        stream->writeBlock(block, sizeof block);
        const HRESULT streamResult = krsWriteStreamToDatabase(L"KRS_SAMPLE_STREAM", stream, &db);
        printHex(stream->getBuffer(1), stream->getSize());
        stream->Release();

        AcDbBlockTableRecord* space = nullptr;
        acdbOpenObject(space, db.modelSpaceId(), AcDb::kForWrite);
        auto* point = new AcDbPoint(AcGePoint3d(1, 2, 0));
        space->appendAcDbEntity(point);
        space->close();
        KrsArray<KrsStringW> names;
        KrsArray<KRSVariant> values;
        names.Add(KrsStringW(L"Mark"));
        values.Add(KRSVariant(L"P-1"));
        const HRESULT propertiesResult =
            krsWritePropertiesToXData(point, KRS_XDATA_APPLICATION, names, values);
        KrsArray<uint8_t> bytes;
        krsReadXDataBlock(point, KRS_XDATA_APPLICATION, bytes);
        printHex(bytes.GetData(), static_cast<uint32_t>(bytes.GetSize()));
        point->close();

        if (streamResult == S_OK && propertiesResult == S_OK &&
            db.saveAs(KrsWinFromUtf8(argv[1]).c_str()) == Acad::eOk)
            result = 0;
        acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    }
    cadhost::reset();
    if (result != 0)
        std::fprintf(stderr, "writing the drawing failed\n");
    return result;
}
