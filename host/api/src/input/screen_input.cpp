// What applications write and ask of the screen around prompts: acedPrompt on the command line,
// acedGrText in the status line's boxes (the journal keeps it: the headless host shows no status
// line), acedTrans between the coordinate systems, acedGetWinNum for the viewport under a point.
#include "host_state.h"
#include "ui/ui_state.h"

#include <cmath>

using namespace cadhost::detail;

namespace {

// From a coordinate system to the world: 0 WCS, 1 the current UCS, 2 DCS and 3 PSDCS (the headless
// host's views look at the world's plan, so both are the world), an entity's ECS (its plane's normal
// by the arbitrary-axis rule) or an extrusion direction's. False for another code.
bool toWorld(const resbuf* system, AcGeMatrix3d& matrix) {
    if (!system)
        return false;
    matrix.setToIdentity();
    switch (system->restype) {
    case RTSHORT:
        if (system->resval.rint == 1)
            return acedGetCurrentUCS(matrix) == Acad::eOk;
        if (system->resval.rint == 2) {
            // DCS: the view coordinates of the current view (of the viewport the model is seen through).
            matrix = cadhost::detail::currentViewFrame();
            return true;
        }
        if (system->resval.rint == 3) {
            // PSDCS: the view coordinates of the paper view the window shows.
            const cadhost::detail::ViewState paper = cadhost::detail::windowViewState();
            matrix = acdbViewToWorld(paper.target, paper.direction, paper.twist);
            return true;
        }
        return system->resval.rint == 0;
    case RT3DPOINT: {
        const AcGeVector3d normal(system->resval.rpoint[0], system->resval.rpoint[1],
                                  system->resval.rpoint[2]);
        if (normal.isZeroLength())
            return false;
        matrix = AcGeMatrix3d::planeToWorld(normal);
        return true;
    }
    case RTENAME: {
        AcDbObjectId id;
        AcDbEntity* entity = nullptr;
        if (acdbGetObjectId(id, system->resval.rlname) != Acad::eOk ||
            acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk)
            return false;
        AcGePlane plane;
        AcDb::Planarity planarity = AcDb::kNonPlanar;
        if (entity->getPlane(plane, planarity) == Acad::eOk && planarity != AcDb::kNonPlanar)
            matrix = AcGeMatrix3d::planeToWorld(plane.normal());
        entity->close();
        return true;
    }
    default:
        return false;
    }
}

std::wstring& statusLine() {
    static auto& text = *new std::wstring;
    return text;
}

} // namespace

int acedPrompt(const ACHAR* message) {
    if (!message)
        return RTERROR;
    writeLine(message);
    return RTNORM;
}

int acedGrText(int box, const ACHAR* text, int highlight) {
    // -1 the status line, -2 the coordinates box; the headless host has no screen menu boxes.
    if (box != -1 && box != -2)
        return RTERROR;
    const std::wstring shown = text ? text : L"";
    if (box == -1)
        statusLine() = shown;
    cadhost::record("grText(" + std::to_string(box) + ", " + narrow(shown) + ", " +
                    std::to_string(highlight) + ")");
    return RTNORM;
}

int acedTrans(const ads_point point, const resbuf* from, const resbuf* to, int displacement,
              ads_point result) {
    if (!point || !result)
        return RTERROR;
    AcGeMatrix3d fromWorld, toWorldMatrix;
    if (!toWorld(from, fromWorld) || !toWorld(to, toWorldMatrix))
        return RTERROR;
    const AcGeMatrix3d transform = toWorldMatrix.inverse() * fromWorld;
    if (displacement) {
        AcGeVector3d v(point[0], point[1], point[2]);
        v.transformBy(transform);
        result[0] = v.x, result[1] = v.y, result[2] = v.z;
    } else {
        AcGePoint3d p(point[0], point[1], point[2]);
        p.transformBy(transform);
        result[0] = p.x, result[1] = p.y, result[2] = p.z;
    }
    return RTNORM;
}

int acedGetWinNum(int x, int y) {
    // The current viewport's number (CVPORT) for a point of the drawing's window; 0 elsewhere or
    // without a drawing.
    AcApDocument* document = acDocManager->curDocument();
    HWND window = document ? documentWindow(document) : nullptr;
    RECT area{};
    if (!window || !GetClientRect(window, &area) || x < area.left || y < area.top || x >= area.right ||
        y >= area.bottom)
        return 0;
    return getShortVariable(L"CVPORT", 2);
}

namespace cadhost::detail {
std::wstring grStatusText() {
    return statusLine();
}
} // namespace cadhost::detail
