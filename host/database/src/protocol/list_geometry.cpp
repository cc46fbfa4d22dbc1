// LIST lines of dimensions' points and block references' attributes (list_geometry.h).
#include "protocol/list_geometry.h"

#include <memory>

namespace cadhost::db::protocol {

// The first cast that succeeds chooses the wording, so the order of the tests matters for classes
// derived from one another. A kind that matches none of them is listed by its definition point
// alone.
void listDimensionPoints(const AcDbDimension& d) {
    std::wstring line;
    if (auto* r = AcDbRotatedDimension::cast(&d))
        line = L"from " + pointText(r->xLine1Point()) + L" to " + pointText(r->xLine2Point()) +
               L", dimension line at " + pointText(r->dimLinePoint()) + L", rotation " +
               degrees(r->rotation());
    else if (auto* a = AcDbAlignedDimension::cast(&d))
        line = L"from " + pointText(a->xLine1Point()) + L" to " + pointText(a->xLine2Point()) +
               L", dimension line at " + pointText(a->dimLinePoint());
    else if (auto* radial = AcDbRadialDimension::cast(&d))
        line = L"center " + pointText(radial->center()) + L", chord point " + pointText(radial->chordPoint());
    else if (auto* large = AcDbRadialDimensionLarge::cast(&d))
        line = L"center " + pointText(large->center()) + L", chord point " + pointText(large->chordPoint()) +
               L", jog at " + pointText(large->jogPoint());
    else if (auto* diameter = AcDbDiametricDimension::cast(&d))
        line = L"chord points " + pointText(diameter->chordPoint()) + L" and " +
               pointText(diameter->farChordPoint());
    else
        line = L"definition point " + pointText(d.definitionPoint());
    listLine(L"    " + line + L", text at " + pointText(d.textPosition()));
}

void listReferenceAttributes(const AcDbBlockReference& reference) {
    // The caller owns the iterator that attributeIterator returns, so the unique_ptr deletes it;
    // the loop condition also covers a null one.
    std::unique_ptr<AcDbObjectIterator> it(reference.attributeIterator());
    for (; it && !it->done(); it->step()) {
        AcDbAttribute* attribute = nullptr;
        // An attribute that does not open is left out of the list. The continue still runs the
        // loop's step, and there is nothing to close.
        if (acdbOpenObject(attribute, it->objectId(), AcDb::kForRead) != Acad::eOk)
            continue;
        listLine(L"    attribute " + std::wstring(attribute->tagConst()) + L" \"" +
                 attribute->textStringConst() + L"\" at " + pointText(attribute->position()));
        // Closing comes after the line is built, since the tag and text are read from the open
        // object. An attribute left open for read would block a later open for write.
        attribute->close();
    }
}

} // namespace cadhost::db::protocol
