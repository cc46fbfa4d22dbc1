// What the geometry code asks of services that other parts of the gate provide: the style
// manager's drafting-standard answers, the loading of the standard's linetypes, and the platform
// documents of drawings with their parameters and views. Each service is an object that its owner
// installs (null until then) and puts back when it goes; the pointer is read at every use. Without
// a service the geometry code behaves as the drawing had nothing of the standard's: no standard
// linetypes, no document.
#pragma once

#include "KrGeL.h"
#include "host_api.h"
#include "krstempl/KrsString.h"

#include "windows.h"

#include <cstdint>

// The style manager's operations the geometry code uses.
class KrsStyleServices {
public:
    virtual ~KrsStyleServices() = default;
    // GetStandardLinetypeName: S_OK and the name of a standard linetype code; a failure otherwise.
    virtual HRESULT standardLinetypeName(int32_t code, KrsStringW& name) = 0;
    // GetStandardLinetypeIndex: the standard code of a linetype name; 0 when it is not a standard one.
    virtual int32_t standardLinetypeIndex(const wchar_t* name) = 0;
    // The drafting standard's colour word and line-weight code of a standard linetype code.
    virtual uint32_t standardColor(int32_t code, int32_t standard) = 0;
    virtual int32_t standardLineWeight(int32_t code, int32_t standard) = 0;
    // CurrentDimStyle: with `standard` set, the drafting standard's dimension style name.
    virtual KrsStringW currentDimStyle(bool standard) = 0;
    // CreateTextStyle: the standard's text style of that name in the working drawing.
    virtual HRESULT createTextStyle(const wchar_t* name) = 0;
    // GetScaleByName: the factor of a named scale ("1:100", "1/100"); false when unknown.
    virtual bool scaleByName(const wchar_t* name, double& factor, bool listMode) = 0;
    // The name of the text style texts take when they name none (empty: the drawing's current one).
    virtual KrsStringW defaultTextStyleName() { return KrsStringW(); }
};

// The parameters object of one platform document.
class KrsDocumentParams {
public:
    virtual ~KrsDocumentParams() = default;
    virtual HRESULT getString(int32_t id, int32_t standard, KrsStringW& value) = 0;
    virtual HRESULT getDouble(int32_t id, int32_t standard, double& value) = 0;
    virtual HRESULT getBool(int32_t id, int32_t standard, bool& value) = 0;
    // The standard's settings of a layer name: a platform colour word and a platform line weight.
    virtual HRESULT getLayerSettings(const wchar_t* layerName, uint32_t& color, int32_t& lineWeight) = 0;
};

// The documents manager and its documents, as far as the geometry code needs them.
class KrsDocumentServices {
public:
    enum ViewMatrixStatus { kViewMatrixOk = 0, kNoActiveDocument = 1, kNoView = 2 };
    virtual ~KrsDocumentServices() = default;
    // The parameters of the platform document of `database`, found or created; null without one.
    virtual KrsDocumentParams* documentParams(AcDbDatabase* database) = 0;
    // The matrix of the active document's native view.
    virtual ViewMatrixStatus activeViewMatrix(KrGeMatrix3d& matrix) = 0;
    // The drafting standards' loading of the standard linetypes (index 0: the standard's set) into a
    // database from the standard's linetype file; a linetype that does not load is left out.
    virtual void loadStandardLinetypes(AcDbDatabase* database, int32_t index) = 0;
};

// The installed services (null when none). The setters answer the previous object.
KrsStyleServices* krsStyleServices();
KrsStyleServices* krsSetStyleServices(KrsStyleServices* services);
KrsDocumentServices* krsDocumentServices();
KrsDocumentServices* krsSetDocumentServices(KrsDocumentServices* services);
