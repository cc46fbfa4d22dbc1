// The drawing's header variables as one field list, in the order of the DXF HEADER section: each its
// DXF name and group, its place in the DWG header's value sequence, and the member that keeps it. The
// DXF writer and reader and the DWG writer and reader all work from it (as host classes file from
// their field lists), so a new header variable is one row here and a member of HeaderVars.
#pragma once

#include "db_internal.h"

#include <functional>
#include <vector>

namespace cadhost::db {

struct HeaderField {
    enum class Kind {
        Real,       // a number: DXF the group, DWG a double
        Flag,       // 0 or 1: DXF the group, DWG a boolean
        Point,      // DXF 10/20/30, DWG a point
        Point2d,    // DXF 10/20, DWG a 2D point; the last of the DWG sequence may be missing (older files)
        Color,      // DXF the colour index, DWG the method and its value
        LineWeight, // DXF and DWG an integer; one the host does not know is read as ByLayer
        Record,     // DXF the record's name (a fallback name when it has none), DWG a hard pointer
    };
    const wchar_t* name; // "$LTSCALE"
    int group;
    int dwgPlace; // in the DWG header's value sequence, after the root ids
    Kind kind;
    double HeaderVars::*real = nullptr;
    bool HeaderVars::*flag = nullptr;
    AcGePoint3d HeaderVars::*point = nullptr;
    AcGePoint2d HeaderVars::*point2d = nullptr;
    AcDbObjectId HeaderVars::*record = nullptr;
    AcDbObjectId Roots::*table = nullptr; // the table a record is found in by its name
    const wchar_t* unnamed = nullptr;     // the name DXF writes for a record without one
    double fallback = 0;                  // what a DXF reading without the variable takes (not a point's)
};

// In DXF order.
const std::vector<HeaderField>& headerFields();

// Whether the host writes a DXF header variable of its own ($ACADVER, $DWGCODEPAGE, $HANDSEED, the
// custom properties and those of the field list); readers keep the others as read.
bool isWrittenHeaderVariable(const std::wstring& name);

// The four filings of the header variables.
void writeHeaderDxf(const HeaderVars& h, const std::function<void(const AcDbDxfFiler::Item&)>& out);
void readHeaderDxf(const std::function<const AcDbDxfFiler::Item*(const wchar_t*)>& value, const Roots& roots,
                   HeaderVars& h);
void writeHeaderDwg(const HeaderVars& h, AcDbDwgFiler& f);
void readHeaderDwg(AcDbDwgFiler& f, HeaderVars& h);

} // namespace cadhost::db
