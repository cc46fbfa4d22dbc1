// Writes the sample drawing as DXF (the path is the argument), for the independent reader's check.
#include "drawing_builder.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: host_dxf_sample_writer OUT.dxf\n");
        return 2;
    }
    cadhost::reset();
    {
        AcDbDatabase db(true, true);
        acdbHostApplicationServices()->setWorkingDatabase(&db);
        krs::test::buildSampleDrawing(&db);
        const Acad::ErrorStatus status = db.saveAs(KrsWinFromUtf8(argv[1]).c_str());
        acdbHostApplicationServices()->setWorkingDatabase(nullptr);
        if (status != Acad::eOk) {
            std::fprintf(stderr, "saveAs failed: %d\n", static_cast<int>(status));
            return 1;
        }
    }
    krs::test::TestMarker::unregister();
    cadhost::reset();
    return 0;
}
