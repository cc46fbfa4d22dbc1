// The drawing frame the DWG export may put around the exported objects: made by the platform's object
// manager, sized to the objects' extents, added to the current drawing for the copy, and erased from it
// again after the copy.
#pragma once

#include "IKrObjects/IKrDrawingFrame.h"
#include "IKrObjects/KrsDwgExportOptions.h"
#include "KRSTypes/MComQIPtr.h"
#include "host_api.h"

class KrsDwgExportFrame {
public:
    KrsDwgExportFrame() = default;
    KrsDwgExportFrame(const KrsDwgExportFrame&) = delete;
    KrsDwgExportFrame& operator=(const KrsDwgExportFrame&) = delete;
    // A frame still in the current drawing is erased from it.
    ~KrsDwgExportFrame() { remove(); }

    // Makes the frame around the extents (swollen in the drawing plane by 40 times the current scale)
    // and adds it to the current drawing; its base point replaces `basePoint` and its host id joins
    // `ids`. Without the frame type the export goes on without a frame ("Can not create format"). With
    // `editFormat` the user edits it first; a failed or cancelled edit clears `addFormat` and the frame
    // is removed again (the objects keep their own base point).
    void add(KrsDwgExportOptions& options, const AcDbExtents& extents, AcGePoint3d& basePoint,
             AcDbObjectIdArray& ids);
    // The frame erased from the current drawing (the platform's erase, then its host entity); nothing
    // without a frame.
    void remove();

private:
    void eraseHostEntity();

    MComQIPtr<IKrDrawingFrame, IID_IKrDrawingFrame> m_frame;
};
