// DXF groups carried in the host's DWG form: what a proxy read from DXF keeps, the groups an object
// keeps beyond its class's fields, and the DXF sections the host does not read.
#include "filers/field_list.h"

namespace cadhost::db {

// Stores DXF groups as a sequence of DWG values and reads them back: a count, then for each group
// its code and its value. The form that belongs to the code decides which value follows, so no tag
// is stored, and both functions have to treat each form alike. A point is followed by its number
// of coordinates, and handles and binary data go as strings, since the DXF filer holds them as
// text.
void fileDxfGroups(AcDbDwgFiler* filer, const std::vector<AcDbDxfFiler::Item>& groups) {
    filer->writeInt32(static_cast<int32_t>(groups.size()));
    for (const auto& g : groups) {
        filer->writeInt16(static_cast<int16_t>(g.code));
        switch (AcDbDxfFiler::formOf(g.code)) {
        case AcDbDxfFiler::ValueForm::Real:
            filer->writeDouble(g.reals[0]);
            break;
        case AcDbDxfFiler::ValueForm::Integer:
            filer->writeInt64(g.integer);
            break;
        case AcDbDxfFiler::ValueForm::Point:
            filer->writePoint3d(AcGePoint3d(g.reals[0], g.reals[1], g.reals[2]));
            filer->writeInt8(static_cast<int8_t>(g.integer));
            break;
        default:
            filer->writeString(g.text);
            break;
        }
    }
}

Acad::ErrorStatus readDxfGroups(AcDbDwgFiler* filer, std::vector<AcDbDxfFiler::Item>& groups) {
    int32_t count = 0;
    // The count is checked against the items left before the list is allocated.
    if (filer->readInt32(&count) != Acad::eOk || !countFits(filer, count))
        return filer->filerStatus();
    std::vector<AcDbDxfFiler::Item> read(static_cast<size_t>(count));
    for (auto& g : read) {
        int16_t code = 0;
        if (filer->readInt16(&code) != Acad::eOk)
            return filer->filerStatus();
        g.code = code;
        // This has to come before formOf, which would treat an unknown code as text.
        if (!AcDbDxfFiler::isValidCode(code)) {
            filer->setFilerStatus(Acad::eDwgCorrupt);
            return Acad::eDwgCorrupt;
        }
        switch (AcDbDxfFiler::formOf(code)) {
        case AcDbDxfFiler::ValueForm::Real:
            // The results of these reads are not checked one by one: a failure stays in the
            // filer's status, which the next group's code read or the end of the function finds.
            filer->readDouble(&g.reals[0]);
            break;
        case AcDbDxfFiler::ValueForm::Integer:
            filer->readInt64(&g.integer);
            break;
        case AcDbDxfFiler::ValueForm::Point: {
            AcGePoint3d p;
            int8_t dimensions = 3;
            filer->readPoint3d(&p);
            filer->readInt8(&dimensions);
            g.reals[0] = p.x, g.reals[1] = p.y, g.reals[2] = p.z;
            g.integer = dimensions;
            break;
        }
        default:
            filer->readString(g.text);
            break;
        }
    }
    // The groups are read into a list of their own, so a failure leaves the caller's list as it
    // was.
    if (filer->filerStatus() == Acad::eOk)
        groups = std::move(read);
    return filer->filerStatus();
}

} // namespace cadhost::db
