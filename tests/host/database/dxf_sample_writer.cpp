// Writes a test drawing to a file (the form follows the name: ".dxf" as DXF, else the host's own
// binary format): the sample drawing, with --every-class the drawing with every filed class, with
// --geometry-classes the sample drawing with the geometry conversion's host classes, with
// --groups-fields a drawing with groups and a field, with --dimensions a dimension of every kind, with
// --images an image (OUT.png beside it) attached and clipped, with --solids a region and solids, with
// --dynamic-blocks a dynamic block with attribute definitions and two references, with --host-classes
// a wipeout, a multiline, a mesh and a block begin with data of its own, with --tables two tables and
// their styles, or with
// --inserted a new drawing into which the drawing with every filed class and an associative hatch is
// inserted (a deep clone). The
// independent reader's check reads what it writes; so can anyone comparing the files of two builds.
#include "associative_hatch_drawing.h"
#include "dimension_drawing.h"
#include "dynamic_block_drawing.h"
#include "every_class_drawing.h"
#include "image_drawing.h"
#include "geometry_classes_drawing.h"
#include "groups_fields_drawing.h"
#include "host_classes_drawing.h"
#include "solids_drawing.h"
#include "table_drawing.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    const bool everyClass = argc == 3 && std::strcmp(argv[1], "--every-class") == 0;
    const bool geometryClasses = argc == 3 && std::strcmp(argv[1], "--geometry-classes") == 0;
    const bool groupsFields = argc == 3 && std::strcmp(argv[1], "--groups-fields") == 0;
    const bool dimensions = argc == 3 && std::strcmp(argv[1], "--dimensions") == 0;
    const bool images = argc == 3 && std::strcmp(argv[1], "--images") == 0;
    const bool inserted = argc == 3 && std::strcmp(argv[1], "--inserted") == 0;
    const bool solids = argc == 3 && std::strcmp(argv[1], "--solids") == 0;
    const bool dynamicBlocks = argc == 3 && std::strcmp(argv[1], "--dynamic-blocks") == 0;
    const bool hostClasses = argc == 3 && std::strcmp(argv[1], "--host-classes") == 0;
    const bool tables = argc == 3 && std::strcmp(argv[1], "--tables") == 0;
    if (argc != 2 && !everyClass && !geometryClasses && !groupsFields && !dimensions && !images &&
        !inserted && !solids && !dynamicBlocks && !hostClasses && !tables) {
        std::fprintf(
            stderr,
            "usage: host_dxf_sample_writer "
            "[--every-class|--geometry-classes|--groups-fields|--dimensions|--images|--solids|--inserted|"
            "--dynamic-blocks|--host-classes|--tables] "
            "OUT.dxf|OUT.dwg\n");
        return 2;
    }
    cadhost::reset();
    Acad::ErrorStatus status = Acad::eOk;
    {
        AcDbDatabase db(true, true);
        acdbHostApplicationServices()->setWorkingDatabase(&db);
        if (inserted) {
            AcDbDatabase source(true, true);
            acdbHostApplicationServices()->setWorkingDatabase(&source);
            krs::test::buildEveryClassDrawing(&source);
            krs::test::buildAssociativeHatch(&source);
            acdbHostApplicationServices()->setWorkingDatabase(&db);
            AcGeMatrix3d shift;
            shift(0, 3) = 100;
            status = db.insert(shift, &source, true);
        } else if (everyClass)
            krs::test::buildEveryClassDrawing(&db);
        else if (images)
            krs::test::buildImageDrawing(&db, std::string(argv[2]) + ".png");
        else if (solids)
            krs::test::buildSolidsDrawing(&db);
        else if (dynamicBlocks)
            krs::test::buildDynamicBlockDrawing(&db);
        else if (hostClasses)
            krs::test::buildHostClassesDrawing(&db);
        else if (tables)
            krs::test::buildTableDrawing(&db);
        else if (dimensions)
            krs::test::buildDimensionDrawing(&db);
        else if (geometryClasses)
            krs::test::buildGeometryClassesDrawing(&db);
        else if (groupsFields)
            krs::test::buildGroupsFieldsDrawing(&db);
        else
            krs::test::buildSampleDrawing(&db);
        if (status == Acad::eOk)
            status = db.saveAs(KrsWinFromUtf8(argv[argc - 1]).c_str());
        acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    }
    krs::test::TestMarker::unregister();
    krs::test::TestNote::unregister();
    cadhost::reset();
    if (status != Acad::eOk) {
        std::fprintf(stderr, "saveAs failed: %d\n", static_cast<int>(status));
        return 1;
    }
    return 0;
}
