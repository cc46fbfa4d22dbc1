// Declarations of the platform's object interfaces, each with its id. Interfaces on IKrObject
// derive from it virtually and carry the parts of KRS_PLATFORM_INTERFACE; IKrTable, IKrTableV2 and
// IKrEditHandler are plain COM interfaces with IUnknown at the start of the object.
//
// Each interface's own operations, in slot order, are declared by the code that owns the
// interface; until then an interface is declared here with its id and base only. The stream
// (IKrsStream.h), the documents and their manager (IKrDocument.h), the database objects and their parts
// (IKrDbObject.h, IKrPropertySource.h, IKrParameterRedefinition.h, IKrCtrDriver.h, IKrAutoFree.h), the
// documents' parameter sets (IKrDocParams.h), the style manager (IKrStyleManager.h) and the dynamic
// input of a dragged object (IKrDynInput.h) carry their operations already. Implementation classes that
// answer a class id (CKrDocument, CKrDbEntity, ...) are declared by their owners; their ids are declared here
// so that MComQIPtr of those classes asks for the right one.
#pragma once

#include "IKrObjects/IKrAutoFree.h"
#include "IKrObjects/IKrCtrDriver.h"
#include "IKrObjects/IKrDbObject.h"
#include "IKrObjects/IKrDocParams.h"
#include "IKrObjects/IKrDocument.h"
#include "IKrObjects/IKrDynInput.h"
#include "IKrObjects/IKrEntity.h"
#include "IKrObjects/IKrGeometryViews.h"
#include "IKrObjects/IKrParameterRedefinition.h"
#include "IKrObjects/IKrPropertySource.h"
#include "IKrObjects/IKrStyleManager.h"
#include "IKrObjects/IKrTextConverter.h"
#include "IKrObjects/IKrsNativeView.h"
#include "IKrObjects/IKrsStream.h"
#include "IKrObjects/KrsInterfaceIds.h"
#include "IKrObjects/KrsPlatformInterface.h"
#include "KRSGeometry/KrsEntityGeometry.h"
#include "KRSTypes/IKrObject.h"
#include "KRSTypes/MComQIPtr.h"
#include "krsWorkIDArray.h"

#define KRS_DECLARE_PLATFORM_INTERFACE(Name, Base)                                                           \
    class Name : public virtual Base {                                                                       \
        KRS_PLATFORM_INTERFACE(Name, Base)                                                                   \
    };                                                                                                       \
    KRS_DECLARE_IID(Name, IID_##Name)

#define KRS_DECLARE_COM_INTERFACE(Name)                                                                      \
    struct Name : public IUnknown {                                                                          \
    protected:                                                                                               \
        ~Name() = default;                                                                                   \
    };                                                                                                       \
    KRS_DECLARE_IID(Name, IID_##Name)

// Core interfaces. The database-object interfaces, their parts and the entity view have headers of
// their own (IKrDbObject.h and the headers it includes); operations of the others come with the
// documents and entity code.
// The transient graphics' service object; its first own operation is called once per item of a
// graphics container.
KRS_DECLARE_PLATFORM_INTERFACE(IKrGraphicsItemService, IKrObject);
// A platform group; slot 11 sets its members (work ids), the only operation the gate calls.
class IKrGroup : public virtual IKrObject {
    KRS_PLATFORM_INTERFACE(IKrGroup, IKrObject)
    KRS_PLACEHOLDER_SLOT(IKrGroup, 0)
    KRS_PLACEHOLDER_SLOT(IKrGroup, 1)
    KRS_PLACEHOLDER_SLOT(IKrGroup, 2)
    KRS_PLACEHOLDER_SLOT(IKrGroup, 3)
    KRS_PLACEHOLDER_SLOT(IKrGroup, 4)
    KRS_PLACEHOLDER_SLOT(IKrGroup, 5)
    KRS_PLACEHOLDER_SLOT(IKrGroup, 6)
    KRS_PLACEHOLDER_SLOT(IKrGroup, 7)
    KRS_PLACEHOLDER_SLOT(IKrGroup, 8)
    KRS_PLACEHOLDER_SLOT(IKrGroup, 9)
    KRS_PLACEHOLDER_SLOT(IKrGroup, 10)
    virtual HRESULT setMembers(const krsWorkIDArray& /*ids*/) { return E_NOTIMPL; }
};
KRS_DECLARE_IID(IKrGroup, IID_IKrGroup);
// A property source with four further operations.
KRS_DECLARE_PLATFORM_INTERFACE(IKrPropertyCarrier, IKrPropertySource);

// Tables: two different interfaces.
KRS_DECLARE_COM_INTERFACE(IKrTable);
KRS_DECLARE_COM_INTERFACE(IKrTableV2);

// Dimensions: the kinds derive from IKrDimension.
KRS_DECLARE_PLATFORM_INTERFACE(IKrDimension, IKrObject);
KRS_DECLARE_PLATFORM_INTERFACE(IKrLinearDim, IKrDimension);
KRS_DECLARE_PLATFORM_INTERFACE(IKrRadialDim, IKrDimension);
KRS_DECLARE_PLATFORM_INTERFACE(IKrJoggedRadialDim, IKrDimension);
KRS_DECLARE_PLATFORM_INTERFACE(IKrDiametricDim, IKrDimension);
KRS_DECLARE_PLATFORM_INTERFACE(IKrAngularDim, IKrDimension);
KRS_DECLARE_PLATFORM_INTERFACE(IKrArcLengthDim, IKrDimension);
KRS_DECLARE_PLATFORM_INTERFACE(IKrOrdinateDim, IKrDimension);

// Surface bodies.
KRS_DECLARE_PLATFORM_INTERFACE(IKrBodyBuilder, IKrObject);
KRS_DECLARE_PLATFORM_INTERFACE(IKrSurfaceBodyExtension, IKrObject);
// A solid body: closed outlines extruded into it, booleans with other bodies, its faces as surface
// segments. Slots 7, 8, 9, 11, 14, 18 and 19 are operations the gate's bodies do not offer.
class IKrSurfaceBody : public virtual IKrObject {
    KRS_PLATFORM_INTERFACE(IKrSurfaceBody, IKrObject)
public:
    // 0: a new body with a reference for the caller
    virtual HRESULT clone(IKrSurfaceBody** copy) = 0;
    // 1: the body made a box of the three sizes (the host's status)
    virtual int32_t createBox(double xSize, double ySize, double zSize) = 0;
    // 2: united with (1), intersected with (2) or the other body subtracted (3)
    virtual HRESULT booleanOperation(IKrSurfaceBody* other, int32_t kind) = 0;
    // 3: the edges as curves
    virtual HRESULT getEdges(KrsArray<KrsEntityGeometry>& edges) = 0;
    // 4: the faces as surface segments
    virtual HRESULT getFaces(KrsArray<KrsEntityGeometry>& faces) = 0;
    // 5: the outline seen along a direction
    virtual HRESULT getSilhouette(const KrGeVector3d& direction, KrsArray<KrsEntityGeometry>& curves) = 0;
    // 6: transformed (the host's status)
    virtual int32_t transformBy(const KrGeMatrix3d& matrix) = 0;
    virtual HRESULT unavailable7() = 0;
    virtual HRESULT unavailable8() = 0;
    virtual HRESULT unavailable9() = 0;
    // 10: the number of faces
    virtual int32_t faceCount() = 0;
    virtual HRESULT unavailable11() = 0;
    // 12: the vertices
    virtual HRESULT getVertices(KrsArray<KrGePoint3d>& points) = 0;
    // 13: a closed outline (in the XY plane) extruded by the height with the taper angle, along +Z
    // (direction 2: along -Z); the second argument is not read
    virtual HRESULT extrude(const krsPline3d& outline, void* unused, double height, double taper,
                            int32_t direction) = 0;
    virtual HRESULT unavailable14() = 0;
    // 15: the body as one geometry
    virtual HRESULT getGeometry(KrsEntityGeometry& geometry) = 0;
    // 16: the kind of body
    virtual int32_t getBodyType() = 0;
    // 17: the object the body was made from and its parts
    virtual HRESULT getSource(krsWorkID& id, krsWorkIDArray& parts) = 0;
    virtual HRESULT unavailable18() = 0;
    virtual HRESULT unavailable19() = 0;
    // 20: the body itself (the argument: a body it is made like)
    virtual IKrSurfaceBody* self(IKrSurfaceBody* source) = 0;
};
KRS_DECLARE_IID(IKrSurfaceBody, IID_IKrSurfaceBody);

// The edit interface of a service object created by class id.
KRS_DECLARE_COM_INTERFACE(IKrEditHandler);

// Host entities shown as platform entities: IKrAlienEntity (IKrGeometryViews.h), with the geometry
// views.

// The dynamic input of the object being dragged: IKrDynInput.h. The albums of a document or object.
KRS_DECLARE_PLATFORM_INTERFACE(IKrAlbums, IKrObject);

// Classes that answer an id of their own, declared by their owners.
class KrDbDimension;
KRS_DECLARE_IID(KrDbDimension, IID_KrDbDimension);
class KrAcadSurfaceBodyImpl;
KRS_DECLARE_IID(KrAcadSurfaceBodyImpl, CLSID_KrAcadSurfaceBodyImpl);
class CKrImageRef;
KRS_DECLARE_IID(CKrImageRef, CLSID_CKrImageRef);
class CKrDocument;
KRS_DECLARE_IID(CKrDocument, CLSID_CKrDocument);
class CKrDbObject;
KRS_DECLARE_IID(CKrDbObject, CLSID_CKrDbObject);
class CKrDbEntity;
KRS_DECLARE_IID(CKrDbEntity, CLSID_CKrDbEntity);
class CKrUnknownEntity;
KRS_DECLARE_IID(CKrUnknownEntity, CLSID_CKrUnknownEntity);
class CKrBlockRef;
KRS_DECLARE_IID(CKrBlockRef, CLSID_CKrBlockRef);
class CBaseStdGeometry;
KRS_DECLARE_IID(CBaseStdGeometry, CLSID_CBaseStdGeometry);
class CKrTextStyle;
KRS_DECLARE_IID(CKrTextStyle, CLSID_CKrTextStyle);
class CKrDimStyle;
KRS_DECLARE_IID(CKrDimStyle, CLSID_CKrDimStyle);
class CKrLayer;
KRS_DECLARE_IID(CKrLayer, CLSID_CKrLayer);
class CKrPropertyListObject;
KRS_DECLARE_IID(CKrPropertyListObject, CLSID_CKrPropertyListObject);
