// Members of table records that other programs' drawings carry: a layer's transparency (in its
// extended data, where those programs keep it) and a text style's big font.
#include "db_internal.h"

namespace {
constexpr const wchar_t* kTransparencyApplication = L"AcCmTransparency";
} // namespace

AcCmTransparency AcDbLayerTableRecord::transparency() const {
    AcCmTransparency transparency(uint8_t(255));
    resbuf* data = xData(kTransparencyApplication);
    for (const resbuf* item = data; item; item = item->rbnext)
        if (item->restype == 1071) {
            transparency.serializeIn(static_cast<uint32_t>(item->resval.rlong));
            break;
        }
    acutRelRb(data);
    return transparency;
}

Acad::ErrorStatus AcDbLayerTableRecord::setTransparency(const AcCmTransparency& transparency) {
    if (!transparency.isByAlpha())
        return Acad::eInvalidInput; // a layer's transparency is an alpha value
    if (Acad::ErrorStatus s = assertWriteEnabled(); s != Acad::eOk)
        return s;
    AcDbDatabase* db = database();
    if (!db)
        return Acad::eNoDatabase;
    acdbRegApp(kTransparencyApplication, db);
    resbuf* data = acutBuildList(1001, kTransparencyApplication, 1071,
                                 static_cast<int32_t>(transparency.serializeOut()), 0);
    const Acad::ErrorStatus status = setXData(data);
    acutRelRb(data);
    return status;
}

Acad::ErrorStatus AcDbTextStyleTableRecord::bigFontFileName(std::wstring& name) const {
    name = bigFont_;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbTextStyleTableRecord::setBigFontFileName(const ACHAR* name) {
    return cadhost::db::setField(this, bigFont_, std::wstring(name ? name : L""));
}
