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
                         AcDbObjectId dictionaryId, style;
                         if (AcDbTableStyle::createStyleDictionary(db, dictionaryId) != Acad::eOk)
                             return RTERROR;
                         auto* styles = resident<AcDbDictionary>(dictionaryId);
                         if (!styles || styles->getAt(rb.resval.rstring, style) != Acad::eOk)
                             return RTERROR;
                         return acdbSetCurrentTableStyle(db, style) == Acad::eOk ? RTNORM : RTERROR;
                     }});
    return true;
}();

} // namespace
} // namespace cadhost::detail
