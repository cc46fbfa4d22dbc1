// Pseudo-constructors of the host's own database classes, so that drawings are read (and objects
// cloned) through the class descriptors like any application's class.
#include "db_internal.h"

#include "db_mesh.h"
#include "db_mline.h"
#include "db_polyface.h"
#include "db_table.h"

namespace {

// Lets objects of the listed classes be created from a class name alone. A table pairs names with
// instances of make, which allocates a default-constructed object that the caller then owns. While
// static objects are initialized, the loop at the end looks up each name in the class dictionary
// and stores the function in the descriptor it finds. From then on, code that holds only a
// descriptor can create the right type.
template <class T> AcRxObject* make() {
    return new T;
}

// One row of the table: what to look up and what to install there.
struct NativeClass {
    // Has to match the name under which the class stands in the class dictionary, since the lookup
    // goes by this text alone.
    const wchar_t* name;
    AcRxPseudoConstructor constructor;
};

// The order of rows does not matter, as each is looked up by itself. A new class needs a row here,
// a default constructor and its full definition, hence the extra includes above. The text and the
// template argument must be kept in step by hand: the compiler accepts a row that names one class
// and makes another. A class left out gets no constructor from this table.
const NativeClass kNatives[] = {
    {L"AcDbLine", make<AcDbLine>},
    {L"AcDbCircle", make<AcDbCircle>},
    {L"AcDbArc", make<AcDbArc>},
    {L"AcDbPolyline", make<AcDbPolyline>},
    {L"AcDbEllipse", make<AcDbEllipse>},
    {L"AcDbHatch", make<AcDbHatch>},
    {L"AcDbText", make<AcDbText>},
    {L"AcDbMText", make<AcDbMText>},
    {L"AcDbBlockReference", make<AcDbBlockReference>},
    {L"AcDbMInsertBlock", make<AcDbMInsertBlock>},
    {L"AcDbPoint", make<AcDbPoint>},
    {L"AcDbSpline", make<AcDbSpline>},
    {L"AcDb2dPolyline", make<AcDb2dPolyline>},
    {L"AcDb3dPolyline", make<AcDb3dPolyline>},
    {L"AcDb2dVertex", make<AcDb2dVertex>},
    {L"AcDb3dPolylineVertex", make<AcDb3dPolylineVertex>},
    {L"AcDbSequenceEnd", make<AcDbSequenceEnd>},
    {L"AcDbBlockBegin", make<AcDbBlockBegin>},
    {L"AcDbBlockEnd", make<AcDbBlockEnd>},
    {L"AcDbAttributeDefinition", make<AcDbAttributeDefinition>},
    {L"AcDbAttribute", make<AcDbAttribute>},
    {L"AcDbViewport", make<AcDbViewport>},
    {L"AcDbRay", make<AcDbRay>},
    {L"AcDbXline", make<AcDbXline>},
    {L"AcDbSolid", make<AcDbSolid>},
    {L"AcDbFace", make<AcDbFace>},
    {L"AcDbWipeout", make<AcDbWipeout>},
    {L"AcDbRotatedDimension", make<AcDbRotatedDimension>},
    {L"AcDbAlignedDimension", make<AcDbAlignedDimension>},
    {L"AcDbRadialDimension", make<AcDbRadialDimension>},
    {L"AcDbRadialDimensionLarge", make<AcDbRadialDimensionLarge>},
    {L"AcDbDiametricDimension", make<AcDbDiametricDimension>},
    {L"AcDb2LineAngularDimension", make<AcDb2LineAngularDimension>},
    {L"AcDb3PointAngularDimension", make<AcDb3PointAngularDimension>},
    {L"AcDbOrdinateDimension", make<AcDbOrdinateDimension>},
    {L"AcDbArcDimension", make<AcDbArcDimension>},
    {L"AcDbRasterImage", make<AcDbRasterImage>},
    {L"AcDbRasterImageDef", make<AcDbRasterImageDef>},
    {L"AcDbRasterImageDefReactor", make<AcDbRasterImageDefReactor>},
    {L"AcDbRegion", make<AcDbRegion>},
    {L"AcDb3dSolid", make<AcDb3dSolid>},
    {L"AcDbShape", make<AcDbShape>},
    {L"AcDbMline", make<AcDbMline>},
    {L"AcDbMlineStyle", make<AcDbMlineStyle>},
    {L"AcDbTable", make<AcDbTable>},
    {L"AcDbTableStyle", make<AcDbTableStyle>},
    {L"AcDbSubDMesh", make<AcDbSubDMesh>},
    {L"AcDbPolyFaceMesh", make<AcDbPolyFaceMesh>},
    {L"AcDbPolyFaceMeshVertex", make<AcDbPolyFaceMeshVertex>},
    {L"AcDbFaceRecord", make<AcDbFaceRecord>},
    {L"AcDbPolygonMesh", make<AcDbPolygonMesh>},
    {L"AcDbPolygonMeshVertex", make<AcDbPolygonMeshVertex>},
    {L"AcDbProxyEntity", make<AcDbProxyEntity>},
    {L"AcDbProxyObject", make<AcDbProxyObject>},
    {L"AcDbBlockTable", make<AcDbBlockTable>},
    {L"AcDbLayerTable", make<AcDbLayerTable>},
    {L"AcDbTextStyleTable", make<AcDbTextStyleTable>},
    {L"AcDbLinetypeTable", make<AcDbLinetypeTable>},
    {L"AcDbDimStyleTable", make<AcDbDimStyleTable>},
    {L"AcDbRegAppTable", make<AcDbRegAppTable>},
    {L"AcDbUCSTable", make<AcDbUCSTable>},
    {L"AcDbViewTable", make<AcDbViewTable>},
    {L"AcDbViewportTable", make<AcDbViewportTable>},
    {L"AcDbBlockTableRecord", make<AcDbBlockTableRecord>},
    {L"AcDbLayerTableRecord", make<AcDbLayerTableRecord>},
    {L"AcDbTextStyleTableRecord", make<AcDbTextStyleTableRecord>},
    {L"AcDbLinetypeTableRecord", make<AcDbLinetypeTableRecord>},
    {L"AcDbDimStyleTableRecord", make<AcDbDimStyleTableRecord>},
    {L"AcDbRegAppTableRecord", make<AcDbRegAppTableRecord>},
    {L"AcDbUCSTableRecord", make<AcDbUCSTableRecord>},
    {L"AcDbViewTableRecord", make<AcDbViewTableRecord>},
    {L"AcDbViewportTableRecord", make<AcDbViewportTableRecord>},
    {L"AcDbDictionary", make<AcDbDictionary>},
    {L"AcDbXrecord", make<AcDbXrecord>},
    {L"AcDbSortentsTable", make<AcDbSortentsTable>},
    {L"AcDbGroup", make<AcDbGroup>},
    {L"AcDbField", make<AcDbField>},
    {L"AcDbPlotSettings", make<AcDbPlotSettings>},
    {L"AcDbLayout", make<AcDbLayout>},
};

// The class dictionary is built on first use; the constructors are added when the library loads.
const bool kInstalled = [] {
    // For the first row, the dictionary is asked for "AcDbLine", the result is cast to a class
    // descriptor, and make<AcDbLine> is stored in it. A name that yields no descriptor is passed
    // over without an error, so a misspelt row shows up only when an object of that class is to be
    // created. The table stands above this constant because objects in one file are initialized
    // from top to bottom.
    for (const NativeClass& native : kNatives)
        if (auto* cls = AcRxClass::cast(acrxClassDictionary()->at(native.name)))
            cadhost::detail::setClassConstructor(cls, native.constructor);
    // The value carries no result, not even whether all names were found; it gives the constant
    // something to hold so that the loop runs.
    return true;
}();

} // namespace
