// The interface ids and class ids that the support library's smart pointers ask for or hold.
//
// The platform's own ids follow {NNNNNNNN-GGGG-AAAA-AAAA-050B00000000}: Data1 the number within the
// group, Data2 the group (0001 core interfaces and types, 0004 tables, 0006 dimensions, 0007 text
// conversion, 0018 surface bodies, 0019 editing services, 1000 the image reference, 3D3D the 3D
// model's services, FEFE host entities shown as platform entities), Data3 0xAAAA, Data4
// AA AA 05 0B 00 00 00 00. In memory Data1, Data2 and Data3 are little-endian: IKrDocument's id is
// 09 00 00 00 01 00 AA AA AA AA 05 0B 00 ... The other ids are ordinary GUIDs, mostly the class ids
// of implementation classes: such a class answers its own class id with the whole object, so a
// class-id query is a type test.
#pragma once

#include "KRSTypes/IKrObject.h"
#include "windows.h"

#include <cstddef>

#define KRS_PLATFORM_ID(number, group)                                                                       \
    IID {                                                                                                    \
        number, group, 0xAAAA, {                                                                             \
            0xAA, 0xAA, 0x05, 0x0B, 0x00, 0x00, 0x00, 0x00                                                   \
        }                                                                                                    \
    }

// Core platform interfaces and types (group 0001). IID_IKrObject is declared with IKrObject.
inline constexpr IID IID_IKrDbObject = KRS_PLATFORM_ID(0x00000002, 0x0001);
inline constexpr IID IID_IKrDbEntity = KRS_PLATFORM_ID(0x00000003, 0x0001);
inline constexpr IID IID_IKrEntity = KRS_PLATFORM_ID(0x00000005, 0x0001);
inline constexpr IID IID_IKrCdEntity = KRS_PLATFORM_ID(0x00000006, 0x0001);
inline constexpr IID IID_IKrDocument = KRS_PLATFORM_ID(0x00000009, 0x0001);
inline constexpr IID IID_IKrDocumentsManager = KRS_PLATFORM_ID(0x0000000A, 0x0001);
// The service object of the transient graphics, created by this id as class id.
inline constexpr IID IID_IKrGraphicsItemService = KRS_PLATFORM_ID(0x0000000B, 0x0001);
inline constexpr IID IID_IKrsStream = KRS_PLATFORM_ID(0x0000000C, 0x0001);
inline constexpr IID IID_IKrsNativeView = KRS_PLATFORM_ID(0x0000000D, 0x0001);
// The platform object type of a native dimension, queried as a type id.
inline constexpr IID IID_KrDbDimension = KRS_PLATFORM_ID(0x00000011, 0x0001);
inline constexpr IID IID_IKrGroup = KRS_PLATFORM_ID(0x00000012, 0x0001);
inline constexpr IID IID_IKrGeometry = KRS_PLATFORM_ID(0x00000014, 0x0001);
inline constexpr IID IID_IKrCtrDriver = KRS_PLATFORM_ID(0x00000020, 0x0001);
inline constexpr IID IID_IKrParameterRedefinition = KRS_PLATFORM_ID(0x00000036, 0x0001);
inline constexpr IID IID_IKrPropertySource = KRS_PLATFORM_ID(0x00000037, 0x0001);
inline constexpr IID IID_IKrAutoFree = KRS_PLATFORM_ID(0x00000038, 0x0001);
inline constexpr IID IID_IKrPropertyCarrier = KRS_PLATFORM_ID(0x00000048, 0x0001);
inline constexpr IID IID_IKrDocParams = KRS_PLATFORM_ID(0x00000050, 0x0001);
// The prototype bases of database objects and entities (class ids in the core group).
inline constexpr CLSID CLSID_CDbObjectPrototype = KRS_PLATFORM_ID(0x10100002, 0x0001);
inline constexpr CLSID CLSID_CDbEntityPrototype = KRS_PLATFORM_ID(0x10100003, 0x0001);
// Tables (group 0004): two different interfaces.
inline constexpr IID IID_IKrTable = KRS_PLATFORM_ID(0x0000001D, 0x0004);
inline constexpr IID IID_IKrTableV2 = KRS_PLATFORM_ID(0x0002001D, 0x0004);
// Dimensions (group 0006).
inline constexpr IID IID_IKrDimension = KRS_PLATFORM_ID(0x00000000, 0x0006);
inline constexpr IID IID_IKrLinearDim = KRS_PLATFORM_ID(0x00000001, 0x0006);
inline constexpr IID IID_IKrRadialDim = KRS_PLATFORM_ID(0x00000002, 0x0006);
inline constexpr IID IID_IKrJoggedRadialDim = KRS_PLATFORM_ID(0x00000003, 0x0006);
inline constexpr IID IID_IKrDiametricDim = KRS_PLATFORM_ID(0x00000004, 0x0006);
inline constexpr IID IID_IKrAngularDim = KRS_PLATFORM_ID(0x00000005, 0x0006);
inline constexpr IID IID_IKrArcLengthDim = KRS_PLATFORM_ID(0x00000006, 0x0006);
inline constexpr IID IID_IKrOrdinateDim = KRS_PLATFORM_ID(0x00000007, 0x0006);
// The kind of an aligned dimension: appended to the id table of a platform dimension that wraps a
// host aligned dimension, which has no interface of its own.
inline constexpr IID IID_IKrAlignedDim = KRS_PLATFORM_ID(0x00000009, 0x0006);
// Text conversion (group 0007); also the class id by which the converter is created.
inline constexpr IID IID_IKrTextConverter = KRS_PLATFORM_ID(0x00000001, 0x0007);
// Surface bodies (group 0018).
inline constexpr IID IID_IKrBodyBuilder = KRS_PLATFORM_ID(0x00000016, 0x0018);
// Handed out through an out parameter of the surface body's slot 17.
inline constexpr IID IID_IKrSurfaceBodyExtension = KRS_PLATFORM_ID(0x10000200, 0x0018);
// Also the class id under which the surface-body factory is registered.
inline constexpr IID IID_IKrSurfaceBody = KRS_PLATFORM_ID(0x10000202, 0x0018);
inline constexpr CLSID CLSID_KrAcadSurfaceBodyImpl = KRS_PLATFORM_ID(0x10000204, 0x0018);
// Editing services (group 0019).
inline constexpr IID IID_IKrEditHandler = KRS_PLATFORM_ID(0xFFFF0000, 0x0019);
// The image-reference wrapper class (group 1000).
inline constexpr CLSID CLSID_CKrImageRef = KRS_PLATFORM_ID(0x00000004, 0x1000);
// The 3D model's id information of an entity (group 3D3D).
inline constexpr IID IID_IKr3dFEVIDInfo = KRS_PLATFORM_ID(0x0000001A, 0x3D3D);
// Host entities shown as platform entities, and geometry views (group FEFE).
inline constexpr IID IID_IKrAlienEntity = KRS_PLATFORM_ID(0x00000001, 0xFEFE);
inline constexpr IID IID_IKrHatch = KRS_PLATFORM_ID(0x00000002, 0xFEFE);
inline constexpr IID IID_IKrEllipticArc = KRS_PLATFORM_ID(0x00000003, 0xFEFE);
inline constexpr IID IID_IKrSpline = KRS_PLATFORM_ID(0x00000005, 0xFEFE);

// Class ids of implementation classes.
inline constexpr CLSID CLSID_CKrDocument{
    0x7BB843AF, 0xA4A4, 0x4E5F, {0x97, 0x21, 0xB2, 0x09, 0x66, 0x4F, 0x9F, 0x39}};
inline constexpr CLSID CLSID_CKrDbObject{
    0x2AA298AF, 0x1AB9, 0x41B2, {0x96, 0x47, 0xFE, 0xC3, 0x26, 0x18, 0x89, 0x7F}};
inline constexpr CLSID CLSID_CKrDbEntity{
    0x7DC663AE, 0x0DCC, 0x40C2, {0xB9, 0xE0, 0xFD, 0x66, 0x00, 0x8D, 0xD4, 0x92}};
inline constexpr CLSID CLSID_CKrUnknownEntity{
    0xE0CD6EC5, 0x733D, 0x4712, {0xBD, 0x9B, 0xBF, 0x00, 0x33, 0x94, 0x76, 0x36}};
inline constexpr CLSID CLSID_CKrBlockRef{
    0xCCECF0C6, 0x0E7B, 0x48C1, {0x95, 0xCC, 0x45, 0x84, 0x83, 0x88, 0xB0, 0x40}};
inline constexpr CLSID CLSID_CBaseStdGeometry{
    0x92BF8CF4, 0xD8EB, 0x4F87, {0x84, 0x6B, 0xCB, 0x14, 0x04, 0x80, 0xF5, 0x5B}};
inline constexpr CLSID CLSID_CKrTextStyle{
    0x30136A80, 0x81DD, 0x43C2, {0x8C, 0xF2, 0x48, 0xED, 0xE7, 0xD3, 0x63, 0xF5}};
inline constexpr CLSID CLSID_CKrDimStyle{
    0x5376E492, 0xCA0F, 0x45C8, {0x84, 0x93, 0xD1, 0xE6, 0xDB, 0x76, 0xEA, 0xCE}};
inline constexpr CLSID CLSID_CKrLayer{
    0xE3E8D0B7, 0x88A3, 0x4AD0, {0x98, 0x6C, 0xC4, 0x16, 0xD8, 0x50, 0xEB, 0xE0}};
// A platform class implemented outside the gate; the gate reads its named property list directly.
inline constexpr CLSID CLSID_CKrPropertyListObject{
    0xEB98CA4F, 0x8D76, 0x4D9C, {0xB7, 0x92, 0xC7, 0xA5, 0x89, 0xD9, 0x3E, 0xC5}};

// Interfaces with ordinary GUIDs.
inline constexpr IID IID_IKrDynInput{
    0x1E6384AB, 0x7DBC, 0x49DA, {0x8E, 0x6B, 0xF4, 0x4C, 0x88, 0x44, 0x6F, 0x35}};
inline constexpr IID IID_IKrAlbums{
    0x001C0429, 0x26D1, 0x47DA, {0x95, 0x29, 0x2C, 0x9F, 0x0D, 0xC9, 0xB8, 0xD9}};
// Geometry views. The ids of line, arc, circle, point, polyline and text are also the type ids that
// mark an object as standard geometry.
inline constexpr IID IID_IKrLine{
    0x1B450530, 0x75C5, 0x4C54, {0xBB, 0x69, 0xC2, 0x44, 0x74, 0x6D, 0xDA, 0x70}};
inline constexpr IID IID_IKrArc{0x7EF301D4, 0xFF0E, 0x445F, {0xB4, 0xC4, 0x41, 0xFD, 0x26, 0xAB, 0xBA, 0x72}};
inline constexpr IID IID_IKrPoint{
    0xAA2BC701, 0x3E1A, 0x4DA8, {0xB5, 0xFF, 0xA4, 0xAC, 0x6E, 0x04, 0xE2, 0xC3}};
inline constexpr IID IID_IKrCircle{
    0x98C0470A, 0x2CCB, 0x49CE, {0x8D, 0x14, 0x89, 0xA7, 0xB2, 0x75, 0x77, 0xB7}};
inline constexpr IID IID_IKrPolyline{
    0x3B5F4969, 0xF4B5, 0x4DDD, {0xA4, 0x5B, 0x58, 0x3D, 0x7C, 0xC6, 0xAB, 0x6D}};
inline constexpr IID IID_IKrText{
    0xAF762C19, 0x98EB, 0x4347, {0xB0, 0x38, 0xFC, 0xEC, 0x3D, 0xEB, 0xFE, 0x00}};
inline constexpr IID IID_IKrCurve{
    0xB0839725, 0x30AA, 0x4B02, {0x91, 0xC5, 0xE4, 0x1E, 0x56, 0x3C, 0x48, 0xDC}};

// The reference items of an entity (IKrDbEntity::GetReferenceItems) belong to the platform; the gate
// only passes their list on and never asks an object for the id, so its value is not declared here.
extern const IID IID_IKrReferenceItem;

// The table of every id above with its registry text, in the order of the listing above.
struct KrsInterfaceIdEntry {
    const wchar_t* name; // the interface or class the id belongs to
    const wchar_t* text; // registry form, upper case
    const GUID* id;
};
// Ends with an entry whose name is null.
extern const KrsInterfaceIdEntry krsInterfaceIdTable[];
