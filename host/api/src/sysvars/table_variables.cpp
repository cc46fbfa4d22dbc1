// CTABLESTYLE: the name of the current drawing's current table style; setting it to the name of a style
// of the drawing's table style dictionary makes that one current (another name is refused).
#include "host_state.h"

#include "db_table.h"

namespace cadhost::detail {
namespace {

using cadhost::db::resident;

AcDbDatabase* tablesDrawing() {
    AcApDocument* document = acDocManager->curDocument();
    return document ? document->database() : nullptr;
}

const bool kTableVariables = [] {
    provideVariable(L"CTABLESTYLE", RTSTR,
                    {[]() -> std::optional<VariableValue> {
                         AcDbDatabase* db = tablesDrawing();
                         if (!db)
                             return std::nullopt;
                         AcAxDocLock lock(db);
                         VariableValue value;
                         value.type = RTSTR;
                         if (auto* style = resident<AcDbTableStyle>(acdbCurrentTableStyle(db)))
                             value.text = style->getName();
                         return value;
                     },
                     [](const resbuf& rb) -> std::optional<int> {
                         AcDbDatabase* db = tablesDrawing();
                         if (!db || rb.restype != RTSTR || !rb.resval.rstring)
                             return RTERROR;
                         AcAxDocLock lock(db);
                         const AcDbObjectId style = acdbTableStyleNamed(db, rb.resval.rstring);
                         return acdbSetCurrentTableStyle(db, style) == Acad::eOk ? RTNORM : RTERROR;
                     }});
    return true;
}();

} // namespace
} // namespace cadhost::detail
