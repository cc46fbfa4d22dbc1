// CKrNativeGate: the gate's answer to the platform core's IKrNativeGate. One module-level object,
// built at the module's static initialisation: it installs itself in gpKrNativeGate and puts the
// previous value back when the module unloads (so two gates loaded together chain). Slots it does
// not override keep the interface's defaults until their service groups come.
#pragma once

#include "IKrObjects/IKrNativeGate.h"
#include "krstempl/KrsString.h"

class CKrNativeGate : public IKrNativeGate {
public:
    CKrNativeGate();
    ~CKrNativeGate();
    CKrNativeGate(const CKrNativeGate&) = delete;
    CKrNativeGate& operator=(const CKrNativeGate&) = delete;

    // The gate's own small services (KrsNativeSlots.cpp).
    HRESULT GetUnitsFactor(double value, double* factor) override;
    uint32_t getPlatformVersion() override;
    using IKrNativeGate::getPlatformVersion;
    HWND GetMainWnd() override;
    // 13: a new progress meter, enabled only when no other progress object lives.
    IKrsProgress* GetProgress() override;
    // 14: a new graphics service of the kind the "TransientGraphic" setting chooses (KrsGraphicsFactory.h).
    IKrsGraphics* GetGraphics() override;
    HRESULT CancelCurCommand() override;
    HRESULT GetCurrentUCS(KrGeMatrix3d* ucs) override;
    HRESULT RedrawObject(const krsWorkID& id) override;
    HRESULT SetMessageFilter(intptr_t* cookie, KrsMessageFilter filter, void* context) override;
    HRESULT RemoveMessageFilter(intptr_t cookie) override;
    KrsMessageFilter MessageFilter() const { return m_pMsgFilter; }
    void* MessageFilterContext() const { return m_pMsgFilterContext; }

    // 17: the descriptor goes to the command registry.
    HRESULT RegisterCommand(krsCmd* command) override;
    // 18: the command line goes to the command registry; S_OK.
    HRESULT ExecuteCommand(const wchar_t* commandLine, bool usePrefix, void* data, bool raw) override;
    // 22, 23: a work id filed out or in while a platform object files its stream in a host record
    // (the filer collections of the entity host; E_FAIL outside such a filing).
    HRESULT OnWriteID(const krsWorkID& id) override;
    HRESULT OnReadID(krsWorkID* id) override;
    // 24: the platform object of a work id with a reference for the caller: for a plain host entity a
    // new host-entity wrapper, bound to it and primed; null for an unbound id, a host object that does
    // not open, or one whose platform object another subsystem provides.
    IKrObject* QueryObject(const krsWorkID& id) override;
    // 41: the work id of a raw host id, made and bound when missing; E_FAIL for an invalid id.
    HRESULT GetIdFromNativeId(intptr_t nativeId, krsWorkID* id) override;
    // 27-29: metafiles of host entities, drawn by the metafile export (KrsNativeMetafiles.cpp).
    HRESULT createEmf(HENHMETAFILE* metafile, const KrEmfOptions* options) override;
    HRESULT createEmf(HENHMETAFILE* metafile, KrsArray<krsWorkID>* ids, const KrEmfOptions* options) override;
    HRESULT createEmf(HENHMETAFILE* metafile, const krsWorkID& document,
                      const KrEmfOptions* options) override;
    // 30: queues the work id of a native curve that is to become a pseudo entity at the next
    // drawing-open pass or notification 14 (KrsNativeCrossedObjects.cpp); S_OK.
    HRESULT crossedObject(const krsWorkID& id) override;
    // Host classes for platform types (KrsNativeClasses.cpp).
    // 74: a class from the class slot pool for the type: S_OK, E_INVALIDARG (no name, type already
    // registered, class name known to the host), E_FAIL (no free slot, or the host made no class).
    HRESULT RegisterNativeClass(REFGUID type, const wchar_t* databaseClassName,
                                const wchar_t* classNamePrefix) override;
    // 75: the host's class hierarchy rebuilt once the platform's notification 4 has asked for it; S_OK.
    HRESULT BuildClassHierarchy() override;
    // Object queries and type mapping (KrsNativeIds.cpp).
    HRESULT GetNativeIdFromId(const krsWorkID& id, intptr_t* nativeId) override;
    HRESULT FindObjectByHandle(IKrDocument* document, const uint8_t* handle, krsWorkID* id) override;
    HRESULT GetObjectHandle(const krsWorkID& id, IKrDocument** document, uint8_t* handle) override;
    HRESULT IsNotProxy(const krsWorkID& id) override;
    bool QuikKindOf(const krsWorkID& id, REFGUID type) override;
    using IKrNativeGate::QuikKindOf;
    HRESULT QuikKindOf(const krsWorkID& id, const KrsArray<GUID>& types) override;
    // Selection and draw order (KrsSelection.cpp).
    HRESULT AddToSelectionSet(const krsWorkIDArray& ids) override;
    HRESULT DoDirectDelete(const krsWorkIDArray& ids) override;
    HRESULT SetDrawOrder(const krsWorkIDArray& ids, bool top) override;
    HRESULT SortByDrawOrder(krsWorkIDArray* ids) override;
    // Toolbars and editing from the tab (KrsNativeToolbars.cpp).
    // 6: the object and point become the tab's choice, the running command is cancelled and
    // "EditFromTab" runs; S_OK.
    HRESULT DirectEdit(const krsWorkID& id, const KrGePoint3d& point) override;
    // 54: KrShowToolbar's answer.
    HRESULT ShowToolbar(const wchar_t* name, bool show, bool byName, bool floating) override;
    // 59: the command line "vqAddToolbarButton" with the toolbar, button and command parts quoted;
    // E_INVALIDARG for a missing button name or command, or a line break in any part.
    HRESULT AddToolbarButton(const wchar_t* buttonName, const wchar_t* command, bool withPrefix,
                             const wchar_t* toolbarName) override;
    // Host properties (KrsNativeProperties.cpp).
    double GetDistanceToHatch(const krsHatch& hatch, const KrGePoint3d& point) override;
    HRESULT AddDynamicProperties(IKrPropertySource* source) override;
    HRESULT UpdateNativeProperties(const wchar_t* name) override;
    // 57: always 0; properties set only from groups of the expected type.
    HRESULT ImportLegacyProperties(const krsWorkID& id) override;
    // Host system variables by number (KrsSystemVariables.cpp).
    HRESULT GetSystemVariable(int32_t number, KRSVariant* value) override;
    HRESULT SetSystemVariable(int32_t number, const KRSVariant& value) override;
    // Interactive input (KrsNativeInput.cpp).
    // 11: a new input service with one reference for the caller.
    IEntityMonitor* GetEntityMonitor() override;
    // 16: a distance (kind 1) or an angle in degrees (kind 4) asked through a new input service of the
    // platform context; E_INVALIDARG (the value unchanged) for another kind.
    HRESULT Measure(double* value, const wchar_t* prompt, int32_t kind) override;
    // 2: the drawing file inserted as a new block (its name followed by the first free number), whose
    // reference the user places and turns; E_FAIL when the file cannot be read. A cancelled placement
    // erases the reference (KrsNativeInsert.cpp).
    HRESULT InsertFile(const wchar_t* fileName, krsWorkID* inserted) override;
    HRESULT GetJointPlacement(KrsArray<KrJointPlacement>& joints) override;
    // 21: one object picked or objects selected through a new input service of the platform context.
    HRESULT SelectObjects(krsWorkIDArray* ids, bool single, const wchar_t* prompt) override;
    // 79: a line break, then the text as it stands (never used as a format); S_OK.
    HRESULT Message(const wchar_t* text) override;
    // Text services (KrsNativeText.cpp).
    // 49: the technical text's paragraphs in the order found, with the ids of its multiline texts and
    // two corners of each; without one, the editor's extended data leaves every layout entity. S_OK.
    HRESULT BuildTechnicalTextContents(krsWorkIDArray* ids, KrsStringW* contents,
                                       KrsArray<KrGePoint3d>* corners) override;
    // 62: the contents of a multiline text or the string of a text; E_FAIL for another entity.
    HRESULT GetText(const krsWorkID& id, KrsStringW* text) override;
    // 63: sets it (E_INVALIDARG for another entity) and makes the object's wrapper mark its next write.
    HRESULT SetText(const krsWorkID& id, const wchar_t* text) override;
    // 78: a multiline text appended to the document's block (null: the active space); 1 for no text.
    HRESULT CreateMText(krsWorkID* id, const wchar_t* text, const KrGePoint3d& location,
                        const KrGeVector3d& direction, double height, int horizontal, int vertical,
                        double width, IKrDocument* document) override;
    // 84: the fragments in order; 1 for a text or a multiline text without fragments, E_INVALIDARG for
    // another entity.
    HRESULT GetMTextFragments(const krsWorkID& id, KrsArray<KrMTextFragment>* fragments) override;
    // 85: the drawn length of the text in the fragment's font; 0.0 without a working drawing.
    double GetMTextFragmentTextLength(const KrMTextFragment* fragment, const wchar_t* text) override;
    // Copying objects through streams (KrsNativeCopyPaste.cpp).
    // 66: a new stream (version 0x1000) holding payload version 1 and the drawing file of the objects;
    // E_FAIL when none of the ids is bound or a step fails. The temporary file never outlives the call.
    HRESULT CopyObjectsToStream(IKrsStream** stream, const krsWorkIDArray& ids) override;
    // 67: such a stream's drawing inserted into the working drawing; the work ids of the entities it
    // appended, in append order. The stream is released; E_FAIL for another stream or a failed step.
    HRESULT PasteObjectsFromStream(krsWorkIDArray* pasted, IKrsStream* stream) override;
    // Viewports from contours on a layout (KrsNativeViewports.cpp).
    // 36: a viewport clipped by a new non-plotting contour polyline; 1 outside paper space.
    HRESULT CreateViewportContour(krsWorkID& viewport, const krsPline3d& contour, double scale,
                                  bool fromModel) override;
    // 37: a viewport in the document's layout clipped by a new contour polyline; E_FAIL in model space.
    HRESULT CreateViewport(const krsPline3d& contour, const double* viewCenter, double scale,
                           krsWorkID* viewport, IKrDocument* document) override;
    // 38: the viewport and its clip entity scaled about its centre; the clip polyline rebuilt when a
    // new contour is given.
    HRESULT ScaleViewport(const krsWorkID& viewport, double factor, const krsPline3d* newContour) override;
    // 86 (the class's own): a viewport clipped by an existing contour polyline; 1 outside paper space.
    virtual HRESULT CreateViewportForContour(const krsWorkID& contour, const double* viewCenter,
                                             double scale);
    // Host database utilities (KrsNativeDatabaseUtilities.cpp).
    // 1: the objects (none: the export's own choice) written to a drawing file of their own
    // (KrsDwgExport.h); E_FAIL when ids are given and none of them is bound, E_POINTER without options.
    HRESULT KRSExportToFile(const krsWorkIDArray& ids, KrsDwgExportOptions* options) override;
    // 64: not available in this gate: an assertion report and E_FAIL.
    HRESULT UnnamedSlot64(void* data) override;
    // 65: the host's hatch pattern names (KrsHatchPatterns.h).
    HRESULT GetHatchPatterns(int32_t kind, KrsArray<KrsStringW>* names) override;

    // The host class hierarchy may be rebuilt from now on (the events sink, at notification 4).
    void SetBuildHierarchy() { m_bBuildHierarchy = true; }
    bool BuildHierarchyPending() const { return m_bBuildHierarchy; }
    // The value gpKrNativeGate held before this object installed itself.
    IKrNativeGate* PreviousGate() const { return m_pPrevGate; }

    // The outermost running host command (the host-event side keeps it).
    KrsStringW m_stCurCommand;

private:
    IKrTabManager* m_pTabManager = nullptr;
    bool m_bBuildHierarchy = false;
    IKrNativeGate* m_pPrevGate = nullptr;
    KrsMessageFilter m_pMsgFilter = nullptr;
    void* m_pMsgFilterContext = nullptr;
};

// The module's native gate.
extern CKrNativeGate gKrNativeGate;

// Forgets the DXF-name prefix of the host classes for platform types, which the first registration
// chooses (tests that change the product mode; a new load of the module chooses it again anyway).
void krsResetNativeClassPrefix();
