// INSBASE: the base point of the current drawing (its header's insertion base), as a 3D point. WBLOCK
// offers it as its base point and writes the point given into the new drawing's INSBASE; INSERT of a
// drawing file makes the file's INSBASE the origin of the block it inserts.
#include "host_state.h"

using namespace cadhost::detail;

namespace {

AcDbDatabase* insbaseDrawing() {
    AcApDocument* document = acDocManager->curDocument();
    return document ? document->database() : nullptr;
}

const bool kInsbaseProvided = [] {
    provideVariable(L"INSBASE", RT3DPOINT,
                    {[]() -> std::optional<VariableValue> {
                         AcDbDatabase* db = insbaseDrawing();
                         if (!db)
                             return std::nullopt;
                         VariableValue value;
                         value.type = RT3DPOINT;
                         const AcGePoint3d p = db->insbase();
                         value.point[0] = p.x, value.point[1] = p.y, value.point[2] = p.z;
                         return value;
                     },
                     [](const resbuf& rb) -> std::optional<int> {
                         if (rb.restype != RTPOINT && rb.restype != RT3DPOINT)
                             return RTERROR;
                         AcDbDatabase* db = insbaseDrawing();
                         if (!db)
                             return std::nullopt; // the store keeps it for the drawings to come
                         const double z = rb.restype == RT3DPOINT ? rb.resval.rpoint[2] : 0.0;
                         const AcGePoint3d p(rb.resval.rpoint[0], rb.resval.rpoint[1], z);
                         return db->setInsbase(p) == Acad::eOk ? RTNORM : RTERROR;
                     }});
    return true;
}();

} // namespace
