/*
 * Both DXF entry points here return eNotImplementedYet at once and use no argument.
 */
#include "file_common.h"
namespace cadhost::db {
Acad::ErrorStatus writeDxf(const AcDbDatabase*, std::string&, int) {
    return Acad::eNotImplementedYet;
}
Acad::ErrorStatus readDxf(AcDbDatabase*, const std::string&) {
    return Acad::eNotImplementedYet;
}
} // namespace cadhost::db
