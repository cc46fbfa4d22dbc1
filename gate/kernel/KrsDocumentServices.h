// What the subsystems below the documents (the geometry code, the settings' seams) ask of the
// documents manager and its documents: a drawing's platform document parameters, the active view's
// matrix and the loading of the standard's linetypes. The documents subsystem installs an object over
// the documents manager while the platform runs the gate (KRSInit to KRSUnInit), and removes it
// again; tests install their own. Without an installed object the callers behave as a drawing had no
// platform document.
#pragma once

#include "kernel/KrsServiceSlot.h"
#include "KrGeL.h"
#include "krstempl/KrsString.h"

#include "windows.h"

#include <cstdint>

class AcDbDatabase;

// The parameters object of one platform document (the document's operation 46).
class KrsDocumentParams {
public:
    virtual ~KrsDocumentParams() = default;
    virtual HRESULT getString(int32_t id, int32_t standard, KrsStringW& value) = 0;
    virtual HRESULT getDouble(int32_t id, int32_t standard, double& value) = 0;
    virtual HRESULT getBool(int32_t id, int32_t standard, bool& value) = 0;
    // The standard's settings of a layer name: a platform colour word and a platform line weight.
    virtual HRESULT getLayerSettings(const wchar_t* layerName, uint32_t& color, int32_t& lineWeight) = 0;
};

// The documents manager and its documents, as far as the code below the documents needs them.
class KrsDocumentServices {
public:
    enum ViewMatrixStatus { kViewMatrixOk = 0, kNoActiveDocument = 1, kNoView = 2 };
    virtual ~KrsDocumentServices() = default;
    // The parameters of the platform document of `database`, found or created; null without one. The
    // object stays valid until the next call.
    virtual KrsDocumentParams* documentParams(AcDbDatabase* database) = 0;
    // The matrix of the active document's native view.
    virtual ViewMatrixStatus activeViewMatrix(KrGeMatrix3d& matrix) = 0;
    // The drafting standards' loading of the standard linetypes (index 0: the standard's set) into a
    // database from the standard's linetype file; a linetype that does not load is left out.
    virtual void loadStandardLinetypes(AcDbDatabase* database, int32_t index) = 0;
};

// The installed object (null when none). The setter answers the previous object.
inline KrsDocumentServices* krsDocumentServices() {
    return KrsServiceSlot<KrsDocumentServices>::get();
}
inline KrsDocumentServices* krsSetDocumentServices(KrsDocumentServices* services) {
    return KrsServiceSlot<KrsDocumentServices>::set(services);
}
