// IKrNativeGate: the interface through which the platform core asks its host for services, reached
// through the types library's global gpKrNativeGate (read at each use). The gate module answers it
// with its native gate object. It is a plain table of 86 operations (slots 0 to 85: no base interface,
// not reference counted), each with a default body; an implementer overrides what it serves.
//
// The defaults that are not implemented trace "Method IKrNativeGate::<name> is not implemented"
// (flags 0x8040000, colour 80, source file "IKrNativeGate") and answer E_NOTIMPL or a neutral value;
// some answer E_NOTIMPL without a trace, a few answer a fixed value. Slot order is binding.
#pragma once

#include "IKrObjects/IKrsStream.h"
#include "KRSGeometry/KrsEntityGeometry.h"
#include "KRSTypes/IKrObject.h"
#include "KrGeL.h"
#include "krsBoundBlock.h"
#include "krsWorkIDArray.h"
#include "krstempl/KrsArray.h"
#include "krstempl/KrsString.h"

#include "windows.h"

#include <cstdint>

class krsCmd;
class krsPline3d;
class KRSVariant;
class IKrDocument;
class IKrPropertySource;
class IEntityMonitor;       // the entity monitor of the host-events subsystem
class IKrsProgress;         // the progress object of the gate core
class IKrsGraphics;         // the graphics service of the host-events subsystem (IKrsGraphics.h)
class IKrTabManager;        // the tab manager of the palettes subsystem
struct KrJointPlacement;    // a connection path and its joints (the part insertion)
struct KrMTextFragment;     // one fragment of a multiline text (the text services)
struct KrsDwgExportOptions; // what a drawing export writes and how (KrsDwgExportOptions.h)
struct KrEmfOptions;        // how a metafile export draws (KrEmfOptions.h)

// The caller's test of the ids an interactive selection found (slot 20): true keeps the id.
class IKrNativeGateFilter {
public:
    virtual bool test(const krsWorkID& id) = 0;

protected:
    ~IKrNativeGateFilter() = default;
};

// The caller's window-message filter (slots 68, 69): the host's message and the caller's context;
// true when the message is handled.
using KrsMessageFilter = bool (*)(void* message, void* context);

// Traces "Method IKrNativeGate::<name> is not implemented" from the interface's default bodies.
void krsNativeGateNotImplemented(const wchar_t* name, int line);
#define KRS_NATIVE_GATE_NOT_IMPLEMENTED(name) krsNativeGateNotImplemented(name, __LINE__)

class IKrNativeGate {
public:
    // 0: the units factor of a value (the platform's format manager's business)
    virtual HRESULT GetUnitsFactor(double /*value*/, double* factor) {
        if (factor)
            *factor = 1.0;
        return S_OK;
    }
    // 1: objects exported to a drawing file of their own
    virtual HRESULT KRSExportToFile(const krsWorkIDArray& /*ids*/, KrsDwgExportOptions* /*options*/) {
        KRS_NATIVE_GATE_NOT_IMPLEMENTED(L"KRSExportToFile");
        return E_NOTIMPL;
    }
    // 2: a drawing inserted as a block, placed and rotated by the user
    virtual HRESULT InsertFile(const wchar_t* /*fileName*/, krsWorkID* /*inserted*/) {
        KRS_NATIVE_GATE_NOT_IMPLEMENTED(L"InsertFile");
        return E_NOTIMPL;
    }
    // 3: a connection path picked and its joints listed (0 placed, 1 cancelled)
    virtual HRESULT GetJointPlacement(KrsArray<KrJointPlacement>& /*joints*/) {
        KRS_NATIVE_GATE_NOT_IMPLEMENTED(L"GetJointPlacement");
        return E_NOTIMPL;
    }
    // 4
    virtual HRESULT SelectInPartPosition(void* /*data*/) {
        KRS_NATIVE_GATE_NOT_IMPLEMENTED(L"SelectInPartPosition");
        return E_NOTIMPL;
    }
    // 5
    virtual HRESULT UpdateData4Holes(void* /*data*/) {
        KRS_NATIVE_GATE_NOT_IMPLEMENTED(L"UpdateData4Holes");
        return E_NOTIMPL;
    }
    // 6: an object edited at a point through the "EditFromTab" command
    virtual HRESULT DirectEdit(const krsWorkID& /*id*/, const KrGePoint3d& /*point*/) {
        KRS_NATIVE_GATE_NOT_IMPLEMENTED(L"DirectEdit");
        return E_NOTIMPL;
    }
    // 7: the host release: ((major << 8) | minor) << 16
    virtual uint32_t getPlatformVersion() {
        KRS_NATIVE_GATE_NOT_IMPLEMENTED(L"getPlatformVersion");
        return 0;
    }
    // 8
    virtual int32_t getPlatformVersion(uint16_t* language) {
        if (language)
            *language = 1033;
        KRS_NATIVE_GATE_NOT_IMPLEMENTED(L"getPlatformVersion");
        return 1;
    }
    // 9
    virtual HRESULT SetVisibilityProcessState(bool /*on*/) {
        KRS_NATIVE_GATE_NOT_IMPLEMENTED(L"SetVisibilityProcessState");
        return E_NOTIMPL;
    }
    // 10: the host's main window
    virtual HWND GetMainWnd() {
        KRS_NATIVE_GATE_NOT_IMPLEMENTED(L"GetMainWnd");
        return nullptr;
    }
    // 11: a new entity monitor
    virtual IEntityMonitor* GetEntityMonitor() {
        KRS_NATIVE_GATE_NOT_IMPLEMENTED(L"GetEntityMonitor");
        return nullptr;
    }
    // 12
    virtual IUnknown* GetConstraintsManager() {
        KRS_NATIVE_GATE_NOT_IMPLEMENTED(L"GetConstraintsManager");
        return nullptr;
    }
    // 13: a new progress object
    virtual IKrsProgress* GetProgress() {
        KRS_NATIVE_GATE_NOT_IMPLEMENTED(L"GetProgress");
        return nullptr;
    }
    // 14: a new graphics service (one reference for the caller)
    virtual IKrsGraphics* GetGraphics() {
        KRS_NATIVE_GATE_NOT_IMPLEMENTED(L"GetGraphics");
        return nullptr;
    }
    // 15: the tab manager with a reference for the caller
    virtual IKrTabManager* GetTabManager() {
        KRS_NATIVE_GATE_NOT_IMPLEMENTED(L"GetTabManager");
        return nullptr;
    }
    // 16: interactive distance (kind 1) or angle (kind 4) input
    virtual HRESULT Measure(double* value, const wchar_t* /*prompt*/, int32_t /*kind*/) {
        if (value)
            *value = -0.123456789;
        KRS_NATIVE_GATE_NOT_IMPLEMENTED(L"Measure");
        return E_NOTIMPL;
    }
    // 17: makes a platform command known to the host; 0 when registered
    virtual HRESULT RegisterCommand(krsCmd* /*command*/) {
        KRS_NATIVE_GATE_NOT_IMPLEMENTED(L"RegisterCommand");
        return E_NOTIMPL;
    }
    // 18: runs a platform command line (the name first, then its arguments)
    virtual HRESULT ExecuteCommand(const wchar_t* /*commandLine*/, bool /*usePrefix*/, void* /*data*/,
                                   bool /*raw*/) {
        KRS_NATIVE_GATE_NOT_IMPLEMENTED(L"ExecuteCommand");
        return E_NOTIMPL;
    }
    // 19: cancels the running command
    virtual HRESULT CancelCurCommand() {
        KRS_NATIVE_GATE_NOT_IMPLEMENTED(L"CancelCurCommand");
        return E_NOTIMPL;
    }
    // 20: slot 21 with single = false, then only the ids the filter accepts
    virtual HRESULT SelectObjectsFiltered(krsWorkIDArray* result, const wchar_t* prompt,
                                          IKrNativeGateFilter* filter);
    // 21: interactive selection
    virtual HRESULT SelectObjects(krsWorkIDArray* /*ids*/, bool /*single*/, const wchar_t* /*prompt*/) {
        KRS_NATIVE_GATE_NOT_IMPLEMENTED(L"SelectObjects");
        return E_NOTIMPL;
    }
    // 22: a referenced object recorded while a host object files out
    virtual HRESULT OnWriteID(const krsWorkID& /*id*/) {
        KRS_NATIVE_GATE_NOT_IMPLEMENTED(L"OnWriteID");
        return E_NOTIMPL;
    }
    // 23: a referenced object bound while a host object files in
    virtual HRESULT OnReadID(krsWorkID* /*id*/) {
        KRS_NATIVE_GATE_NOT_IMPLEMENTED(L"OnReadID");
        return E_NOTIMPL;
    }
    // 24: the platform object of a work id, with a reference for the caller
    virtual IKrObject* QueryObject(const krsWorkID& /*id*/) {
        KRS_NATIVE_GATE_NOT_IMPLEMENTED(L"QueryObject");
        return nullptr;
    }
    // 25: the host's current UCS
    virtual HRESULT GetCurrentUCS(KrGeMatrix3d* ucs) {
        if (ucs)
            ucs->setToIdentity();
        return S_OK;
    }
    // 26
    virtual HRESULT RegisterProperty(void* /*property*/) { return E_NOTIMPL; }
    // 27-29: enhanced metafiles of host entities drawn with the options (KrEmfOptions.h); the caller
    // owns the metafile (DeleteEnhMetaFile), which is null whenever the answer is a failure.
    // 27: the user's selection, or the entities inside a window of the current space.
    virtual HRESULT createEmf(HENHMETAFILE* /*metafile*/, const KrEmfOptions* /*options*/) {
        KRS_NATIVE_GATE_NOT_IMPLEMENTED(L"createEmf");
        return E_NOTIMPL;
    }
    // 28: the platform objects of the list; an empty list lets the user select them first.
    virtual HRESULT createEmf(HENHMETAFILE* /*metafile*/, KrsArray<krsWorkID>* /*ids*/,
                              const KrEmfOptions* /*options*/) {
        KRS_NATIVE_GATE_NOT_IMPLEMENTED(L"createEmf");
        return E_NOTIMPL;
    }
    // 29: every entity of a platform document (a layout, the model space or a block).
    virtual HRESULT createEmf(HENHMETAFILE* /*metafile*/, const krsWorkID& /*document*/,
                              const KrEmfOptions* /*options*/) {
        KRS_NATIVE_GATE_NOT_IMPLEMENTED(L"createEmf");
        return E_NOTIMPL;
    }
    // 30: a host entity that becomes a pseudo entity at notification 14
    virtual HRESULT crossedObject(const krsWorkID& /*id*/) {
        KRS_NATIVE_GATE_NOT_IMPLEMENTED(L"crossedObject");
        return E_NOTIMPL;
    }
    // 31
    virtual HRESULT create3dNode4Painter(void* /*node*/) {
        KRS_NATIVE_GATE_NOT_IMPLEMENTED(L"create3dNode4Painter");
        return E_NOTIMPL;
    }
    // 32
    virtual HRESULT bind3dNode4Painter(void* /*node*/, void* /*painter*/) {
        KRS_NATIVE_GATE_NOT_IMPLEMENTED(L"bind3dNode4Painter");
        return E_NOTIMPL;
    }
    // 33: objects added to the host's pickfirst set
    virtual HRESULT AddToSelectionSet(const krsWorkIDArray& /*ids*/) {
        KRS_NATIVE_GATE_NOT_IMPLEMENTED(L"AddToSelectionSet");
        return E_NOTIMPL;
    }
    // 34: objects erased now or through "EraseObj"
    virtual HRESULT DoDirectDelete(const krsWorkIDArray& /*ids*/) {
        KRS_NATIVE_GATE_NOT_IMPLEMENTED(L"DoDirectDelete");
        return E_NOTIMPL;
    }
    // 35
    virtual HRESULT ReservedSlot35() { return E_NOTIMPL; }
    // 36: a viewport and its non-plotting contour (a view of the whole model, or of what lies under the
    // contour dragged to its place); 1 outside paper space
    virtual HRESULT CreateViewportContour(krsWorkID& /*viewport*/, const krsPline3d& /*contour*/,
                                          double /*scale*/, bool /*fromModel*/) {
        return E_NOTIMPL;
    }
    // 37: a viewport in a paper-space document (null: the active one) from a contour
    virtual HRESULT CreateViewport(const krsPline3d& /*contour*/, const double* /*viewCenter*/,
                                   double /*scale*/, krsWorkID* /*viewport*/, IKrDocument* /*document*/) {
        return E_NOTIMPL;
    }
    // 38: a viewport and its clip contour scaled (and the contour rebuilt when a new one is given)
    virtual HRESULT ScaleViewport(const krsWorkID& /*viewport*/, double /*factor*/,
                                  const krsPline3d* /*newContour*/) {
        return E_NOTIMPL;
    }
    // 39: distance from a point to a platform hatch
    virtual double GetDistanceToHatch(const krsHatch& /*hatch*/, const KrGePoint3d& /*point*/) {
        return 1.7e307;
    }
    // 40: the object's graphics redrawn
    virtual HRESULT RedrawObject(const krsWorkID& /*id*/) { return E_NOTIMPL; }
    // 41: work id of a raw host object id
    virtual HRESULT GetIdFromNativeId(intptr_t /*nativeId*/, krsWorkID* /*id*/) { return E_NOTIMPL; }
    // 42: raw host object id of a work id
    virtual HRESULT GetNativeIdFromId(const krsWorkID& /*id*/, intptr_t* /*nativeId*/) { return E_NOTIMPL; }
    // 43: platform colour to the nearest ACI
    virtual bool ColorToACI(uint32_t /*color*/, int32_t* /*aci*/) { return false; }
    // 44: work id of the object with a 16-byte handle in a document
    virtual HRESULT FindObjectByHandle(IKrDocument* /*document*/, const uint8_t* /*handle*/, krsWorkID* id) {
        if (id)
            *id = krsWorkID();
        return E_NOTIMPL;
    }
    // 45: document and 16-byte handle of an object
    virtual HRESULT GetObjectHandle(const krsWorkID& /*id*/, IKrDocument** /*document*/, uint8_t* handle) {
        if (handle)
            for (int i = 0; i < 16; ++i)
                handle[i] = 0;
        return E_NOTIMPL;
    }
    // 46
    virtual HRESULT ReservedSlot46(KrsArray<KrsStringW>* texts) {
        if (texts)
            texts->RemoveAll();
        return E_NOTIMPL;
    }
    // 47
    virtual HRESULT ReservedSlot47() { return E_NOTIMPL; }
    // 48
    virtual HRESULT ReservedSlot48() { return E_NOTIMPL; }
    // 49: contents of the drawing's technical text, with the ids of its texts and two corners of each
    virtual HRESULT BuildTechnicalTextContents(krsWorkIDArray* /*ids*/, KrsStringW* /*contents*/,
                                               KrsArray<KrGePoint3d>* /*corners*/) {
        return E_NOTIMPL;
    }
    // 50: ACI to platform colour
    virtual uint32_t ACIToColor(int32_t /*aci*/) { return 0; }
    // 51: command properties in the Properties palette
    virtual HRESULT AddDynamicProperties(IKrPropertySource* /*source*/) { return E_NOTIMPL; }
    // 52: refresh of those properties
    virtual HRESULT UpdateNativeProperties(const wchar_t* /*name*/) { return E_NOTIMPL; }
    // 53: slot 52 with no name
    virtual HRESULT UpdateAllNativeProperties() { return UpdateNativeProperties(nullptr); }
    // 54: a product toolbar shown or hidden, matched by its name or its tag string, floated when asked
    virtual HRESULT ShowToolbar(const wchar_t* /*name*/, bool /*show*/, bool /*byName*/, bool /*floating*/) {
        return E_NOTIMPL;
    }
    // 55: objects moved to the top or bottom of the draw order
    virtual HRESULT SetDrawOrder(const krsWorkIDArray& /*ids*/, bool /*top*/) { return E_NOTIMPL; }
    // 56: work ids sorted by draw order
    virtual HRESULT SortByDrawOrder(krsWorkIDArray* /*ids*/) { return E_NOTIMPL; }
    // 57: legacy wizard extended data into object properties
    virtual HRESULT ImportLegacyProperties(const krsWorkID& /*id*/) { return E_NOTIMPL; }
    // 58
    virtual HRESULT GetDefaultColors(uint32_t* first, uint32_t* second) {
        if (first)
            *first = 0x966334;
        if (second)
            *second = 0xC0C0C0;
        return S_OK;
    }
    // 59: a button that runs a command added to a product toolbar (null: the custom toolbar)
    virtual HRESULT AddToolbarButton(const wchar_t* /*buttonName*/, const wchar_t* /*command*/,
                                     bool /*withPrefix*/, const wchar_t* /*toolbarName*/) {
        KRS_NATIVE_GATE_NOT_IMPLEMENTED(L"AddToolbarButton");
        return E_NOTIMPL;
    }
    // 60: host system variable by number
    virtual HRESULT GetSystemVariable(int32_t /*number*/, KRSVariant* /*value*/) { return E_NOTIMPL; }
    // 61
    virtual HRESULT SetSystemVariable(int32_t /*number*/, const KRSVariant& /*value*/) { return E_NOTIMPL; }
    // 62: text of a text or multiline text entity
    virtual HRESULT GetText(const krsWorkID& /*id*/, KrsStringW* /*text*/) { return E_NOTIMPL; }
    // 63
    virtual HRESULT SetText(const krsWorkID& /*id*/, const wchar_t* /*text*/) { return E_NOTIMPL; }
    // 64: reported as not available by the host database utilities
    virtual HRESULT UnnamedSlot64(void* /*data*/) { return E_NOTIMPL; }
    // 65: the host's hatch pattern names appended (kind 1: the standard pattern file's patterns;
    // another kind: the pattern files on the support path)
    virtual HRESULT GetHatchPatterns(int32_t /*kind*/, KrsArray<KrsStringW>* /*names*/) { return E_NOTIMPL; }
    // 66: objects into a new platform stream (the caller's reference) as a drawing
    virtual HRESULT CopyObjectsToStream(IKrsStream** /*stream*/, const krsWorkIDArray& /*ids*/) {
        return E_NOTIMPL;
    }
    // 67: a drawing from a platform stream into the current drawing; the stream's reference is the callee's
    virtual HRESULT PasteObjectsFromStream(krsWorkIDArray* /*pasted*/, IKrsStream* stream) {
        if (stream)
            stream->Release();
        return E_NOTIMPL;
    }
    // 68: the window-message filter installed
    virtual HRESULT SetMessageFilter(intptr_t* /*cookie*/, KrsMessageFilter /*filter*/, void* /*context*/) {
        KRS_NATIVE_GATE_NOT_IMPLEMENTED(L"SetMessageFilter");
        return E_NOTIMPL;
    }
    // 69: and removed
    virtual HRESULT RemoveMessageFilter(intptr_t /*cookie*/) {
        KRS_NATIVE_GATE_NOT_IMPLEMENTED(L"RemoveMessageFilter");
        return E_NOTIMPL;
    }
    // 70: false for proxy objects
    virtual HRESULT IsNotProxy(const krsWorkID& /*id*/) { return E_NOTIMPL; }
    // 71
    virtual HRESULT ReservedSlot71() { return E_NOTIMPL; }
    // 72
    virtual HRESULT ReservedSlot72() { return E_NOTIMPL; }
    // 73
    virtual HRESULT ReservedSlot73() { return E_NOTIMPL; }
    // 74: a host class for a platform object type: the class-name prefix (null: "krsDbObject") and the
    // platform's database class name make the class name
    virtual HRESULT RegisterNativeClass(REFGUID /*type*/, const wchar_t* /*databaseClassName*/,
                                        const wchar_t* /*classNamePrefix*/) {
        return E_NOTIMPL;
    }
    // 75: rebuild of the host class hierarchy when allowed
    virtual HRESULT BuildClassHierarchy() { return E_NOTIMPL; }
    // 76
    virtual HRESULT ReservedSlot76(KrsEntityGeometry* geometry) {
        if (geometry)
            geometry->clear();
        return E_NOTIMPL;
    }
    // 77
    virtual HRESULT ReservedSlot77(_krsBoundBlock* block) {
        if (block)
            block->m_bValid = false;
        return E_NOTIMPL;
    }
    // 78: multiline text in a document (null: the active space): contents, location, direction, text
    // height, horizontal (0 left, 1 centre, 2 right) and vertical (0 top, 1 middle, 2 bottom)
    // attachment, width
    virtual HRESULT CreateMText(krsWorkID* /*id*/, const wchar_t* /*text*/, const KrGePoint3d& /*location*/,
                                const KrGeVector3d& /*direction*/, double /*height*/, int /*horizontal*/,
                                int /*vertical*/, double /*width*/, IKrDocument* /*document*/) {
        return E_NOTIMPL;
    }
    // 79: prints a line break and then the text, as it stands, on the host's command line
    virtual HRESULT Message(const wchar_t* /*text*/) {
        KRS_NATIVE_GATE_NOT_IMPLEMENTED(L"Message");
        return E_NOTIMPL;
    }
    // 80: quick kind test of an object (one type, a list)
    virtual bool QuikKindOf(const krsWorkID& /*id*/, REFGUID /*type*/) {
        KRS_NATIVE_GATE_NOT_IMPLEMENTED(L"QuikKindOf");
        return false;
    }
    // 81
    virtual HRESULT QuikKindOf(const krsWorkID& /*id*/, const KrsArray<GUID>& /*types*/) {
        KRS_NATIVE_GATE_NOT_IMPLEMENTED(L"QuikKindOf");
        return E_NOTIMPL;
    }
    // 82
    virtual IUnknown* Get2dConstraintsManager() {
        KRS_NATIVE_GATE_NOT_IMPLEMENTED(L"Get2dConstraintsManager");
        return nullptr;
    }
    // 83
    virtual IEntityMonitor* getActiveEntityMonitor() {
        KRS_NATIVE_GATE_NOT_IMPLEMENTED(L"getActiveEntityMonitor");
        return nullptr;
    }
    // 84: fragments of a multiline text
    virtual HRESULT GetMTextFragments(const krsWorkID& /*id*/, KrsArray<KrMTextFragment>* /*fragments*/) {
        KRS_NATIVE_GATE_NOT_IMPLEMENTED(L"GetMTextFragments");
        return E_NOTIMPL;
    }
    // 85: drawn length of one fragment's text
    virtual double GetMTextFragmentTextLength(const KrMTextFragment* /*fragment*/, const wchar_t* /*text*/) {
        KRS_NATIVE_GATE_NOT_IMPLEMENTED(L"GetMTextFragmentTextLength");
        return -1.0;
    }

protected:
    IKrNativeGate() = default;
    ~IKrNativeGate() = default; // the owner's object lives as long as its module
};
