// The system registry, the class dictionary with the host's own classes, and class registration.
#include "rx_class_impl.h"

#include <cstdarg>
#include <cstdio>

namespace {

// The host's own classes: name, parent, DXF name. Identity only; their behaviour lives with the
// database and the editor.
struct HostClass {
    const wchar_t* name;
    const wchar_t* parent;
    const wchar_t* dxfName;
};
// A parent must stand above its children, because the ClassSystem constructor registers the rows
// in order and looks each parent up at once. AcDbArc, for example, needs AcDbCurve, which needs
// AcDbEntity. A row placed too early would have no parent link until acrxBuildClassHierarchy runs.
// Names must be unique too, as make does not check for duplicates.
constexpr HostClass kHostClasses[] = {
    {L"AcRxObject", nullptr, nullptr},
    {L"AcRxClass", L"AcRxObject", nullptr},
    {L"AcRxDictionary", L"AcRxObject", nullptr},
    {L"AcRxDynamicLinker", L"AcRxObject", nullptr},
    {L"AcDbHostApplicationServices", L"AcRxObject", nullptr},
    {L"AcEdCommand", L"AcRxObject", nullptr},
    {L"AcEdCommandStack", L"AcRxObject", nullptr},
    {L"AcEdUIContext", L"AcRxObject", nullptr},
    {L"AcEditor", L"AcRxObject", nullptr},
    {L"AcEditorReactor", L"AcRxObject", nullptr},
    {L"AcApDocument", L"AcRxObject", nullptr},
    {L"AcApDocManager", L"AcRxObject", nullptr},
    {L"AcApDocManagerReactor", L"AcRxObject", nullptr},
    {L"AcDbDatabase", L"AcRxObject", nullptr},
    {L"AcDbDatabaseReactor", L"AcRxObject", nullptr},
    {L"AcDbDatabaseSummaryInfo", L"AcRxObject", nullptr},
    {L"AcDbTransactionManager", L"AcRxObject", nullptr},
    {L"AcTransaction", L"AcRxObject", nullptr},
    {L"AcDbDwgFiler", L"AcRxObject", nullptr},
    {L"AcDbDxfFiler", L"AcRxObject", nullptr},
    {L"AcDbIdMapping", L"AcRxObject", nullptr},
    {L"AcDbIdMappingIter", L"AcRxObject", nullptr},
    {L"AcEdInputContextReactor", L"AcRxObject", nullptr},
    {L"AcEdInputPointManager", L"AcRxObject", nullptr},
    {L"AcEdInputPointMonitor", L"AcRxObject", nullptr},
    {L"AcEdInputPointFilter", L"AcRxObject", nullptr},
    {L"AcEdJig", L"AcRxObject", nullptr},
    {L"AcDbMatchProperties", L"AcRxObject", nullptr},
    {L"AcDbLayoutManager", L"AcRxObject", nullptr},
    {L"AcDbLayoutManagerReactor", L"AcRxObject", nullptr},
    {L"OPMPropertyExtension", L"AcRxObject", nullptr},
    {L"OPMPropertyExtensionFactory", L"AcRxObject", nullptr},
    {L"OPMPerInstancePropertySources", L"AcRxObject", nullptr},
    {L"OPMPerInstancePropertyExtension", L"AcRxObject", nullptr},
    {L"OPMPerInstancePropertyExtensionFactory", L"AcRxObject", nullptr},
    {L"AcDbEntityHyperlinkPE", L"AcRxObject", nullptr},
    {L"AcDbObject", L"AcRxObject", nullptr},
    {L"AcDbEntity", L"AcDbObject", nullptr},
    {L"AcDbCurve", L"AcDbEntity", nullptr},
    {L"AcDbLine", L"AcDbCurve", L"LINE"},
    {L"AcDbCircle", L"AcDbCurve", L"CIRCLE"},
    {L"AcDbArc", L"AcDbCurve", L"ARC"},
    {L"AcDbPolyline", L"AcDbCurve", L"LWPOLYLINE"},
    {L"AcDb2dPolyline", L"AcDbCurve", L"POLYLINE"},
    {L"AcDb3dPolyline", L"AcDbCurve", L"POLYLINE"},
    {L"AcDbEllipse", L"AcDbCurve", L"ELLIPSE"},
    {L"AcDbSpline", L"AcDbCurve", L"SPLINE"},
    {L"AcDbXline", L"AcDbCurve", L"XLINE"},
    {L"AcDbRay", L"AcDbCurve", L"RAY"},
    {L"AcDbLeader", L"AcDbCurve", L"LEADER"},
    {L"AcDbHatch", L"AcDbEntity", L"HATCH"},
    {L"AcDbPoint", L"AcDbEntity", L"POINT"},
    {L"AcDbText", L"AcDbEntity", L"TEXT"},
    {L"AcDbAttributeDefinition", L"AcDbText", L"ATTDEF"},
    {L"AcDbAttribute", L"AcDbText", L"ATTRIB"},
    {L"AcDbMText", L"AcDbEntity", L"MTEXT"},
    {L"AcDbBlockReference", L"AcDbEntity", L"INSERT"},
    {L"AcDbMInsertBlock", L"AcDbBlockReference", L"INSERT"},
    {L"AcDbTable", L"AcDbBlockReference", L"ACAD_TABLE"},
    {L"AcDbViewport", L"AcDbEntity", L"VIEWPORT"},
    {L"AcDbRegion", L"AcDbEntity", L"REGION"},
    {L"AcDb3dSolid", L"AcDbEntity", L"3DSOLID"},
    {L"AcDbBody", L"AcDbEntity", L"BODY"},
    {L"AcDbPolyFaceMesh", L"AcDbEntity", L"POLYLINE"},
    {L"AcDbPolygonMesh", L"AcDbEntity", L"POLYLINE"},
    {L"AcDbSubDMesh", L"AcDbEntity", L"MESH"},
    {L"AcDbShape", L"AcDbEntity", L"SHAPE"},
    {L"AcDbSolid", L"AcDbEntity", L"SOLID"},
    {L"AcDbTrace", L"AcDbEntity", L"TRACE"},
    {L"AcDbFace", L"AcDbEntity", L"3DFACE"},
    {L"AcDbMline", L"AcDbEntity", L"MLINE"},
    {L"AcDbDimension", L"AcDbEntity", L"DIMENSION"},
    {L"AcDbRotatedDimension", L"AcDbDimension", L"DIMENSION"},
    {L"AcDbAlignedDimension", L"AcDbDimension", L"DIMENSION"},
    {L"AcDbRadialDimension", L"AcDbDimension", L"DIMENSION"},
    {L"AcDbRadialDimensionLarge", L"AcDbDimension", L"LARGE_RADIAL_DIMENSION"},
    {L"AcDbDiametricDimension", L"AcDbDimension", L"DIMENSION"},
    {L"AcDb2LineAngularDimension", L"AcDbDimension", L"DIMENSION"},
    {L"AcDb3PointAngularDimension", L"AcDbDimension", L"DIMENSION"},
    {L"AcDbArcDimension", L"AcDbDimension", L"ARC_DIMENSION"},
    {L"AcDbOrdinateDimension", L"AcDbDimension", L"DIMENSION"},
    {L"AcDbImage", L"AcDbEntity", nullptr},
    {L"AcDbRasterImage", L"AcDbImage", L"IMAGE"},
    {L"AcDbWipeout", L"AcDbRasterImage", L"WIPEOUT"},
    {L"AcDbProxyEntity", L"AcDbEntity", L"ACAD_PROXY_ENTITY"},
    {L"AcDbProxyObject", L"AcDbObject", L"ACAD_PROXY_OBJECT"},
    {L"AcDbBlockBegin", L"AcDbEntity", L"BLOCK"},
    {L"AcDbBlockEnd", L"AcDbEntity", L"ENDBLK"},
    {L"AcDbSequenceEnd", L"AcDbEntity", L"SEQEND"},
    {L"AcDbVertex", L"AcDbEntity", nullptr},
    {L"AcDb2dVertex", L"AcDbVertex", L"VERTEX"},
    {L"AcDb3dPolylineVertex", L"AcDbVertex", L"VERTEX"},
    {L"AcDbPolyFaceMeshVertex", L"AcDbVertex", L"VERTEX"},
    {L"AcDbFaceRecord", L"AcDbVertex", L"VERTEX"},
    {L"AcDbPolygonMeshVertex", L"AcDbVertex", L"VERTEX"},
    {L"AcDbSymbolTable", L"AcDbObject", nullptr},
    {L"AcDbBlockTable", L"AcDbSymbolTable", L"TABLE"},
    {L"AcDbLayerTable", L"AcDbSymbolTable", L"TABLE"},
    {L"AcDbTextStyleTable", L"AcDbSymbolTable", L"TABLE"},
    {L"AcDbLinetypeTable", L"AcDbSymbolTable", L"TABLE"},
    {L"AcDbDimStyleTable", L"AcDbSymbolTable", L"TABLE"},
    {L"AcDbRegAppTable", L"AcDbSymbolTable", L"TABLE"},
    {L"AcDbViewportTable", L"AcDbSymbolTable", L"TABLE"},
    {L"AcDbViewTable", L"AcDbSymbolTable", L"TABLE"},
    {L"AcDbUCSTable", L"AcDbSymbolTable", L"TABLE"},
    {L"AcDbSymbolTableRecord", L"AcDbObject", nullptr},
    {L"AcDbBlockTableRecord", L"AcDbSymbolTableRecord", L"BLOCK_RECORD"},
    {L"AcDbLayerTableRecord", L"AcDbSymbolTableRecord", L"LAYER"},
    {L"AcDbTextStyleTableRecord", L"AcDbSymbolTableRecord", L"STYLE"},
    {L"AcDbLinetypeTableRecord", L"AcDbSymbolTableRecord", L"LTYPE"},
    {L"AcDbDimStyleTableRecord", L"AcDbSymbolTableRecord", L"DIMSTYLE"},
    {L"AcDbRegAppTableRecord", L"AcDbSymbolTableRecord", L"APPID"},
    {L"AcDbViewportTableRecord", L"AcDbSymbolTableRecord", L"VPORT"},
    {L"AcDbViewTableRecord", L"AcDbSymbolTableRecord", L"VIEW"},
    {L"AcDbUCSTableRecord", L"AcDbSymbolTableRecord", L"UCS"},
    {L"AcDbDictionary", L"AcDbObject", L"DICTIONARY"},
    {L"AcDbXrecord", L"AcDbObject", L"XRECORD"},
    {L"AcDbSortentsTable", L"AcDbObject", L"SORTENTSTABLE"},
    {L"AcDbGroup", L"AcDbObject", L"GROUP"},
    {L"AcDbField", L"AcDbObject", L"FIELD"},
    {L"AcDbPlotSettings", L"AcDbObject", L"PLOTSETTINGS"},
    {L"AcDbLayout", L"AcDbPlotSettings", L"LAYOUT"},
    {L"AcDbRasterImageDef", L"AcDbObject", L"IMAGEDEF"},
    {L"AcDbTableStyle", L"AcDbObject", L"TABLESTYLE"},
    {L"AcDbRasterImageDefReactor", L"AcDbObject", L"IMAGEDEF_REACTOR"},
    {L"AcDbMlineStyle", L"AcDbObject", L"MLINESTYLE"},
};

// Holds the shared state behind the functions below. The descriptors are owned by the list of all
// classes; the class dictionary only points to those registered by name, and the registry in turn
// points to that dictionary.
struct ClassSystem {
    AcRxDictionary registry;
    AcRxDictionary classes;
    // Every descriptor ever made, retired ones included, so that pointers held elsewhere stay readable.
    std::vector<std::unique_ptr<AcRxClass>> all;
    // The texts passed to recordAbort, oldest first, kept until clearAborts.
    std::vector<std::wstring> aborts;

    // Builds a descriptor and enters it under its name, without recording or checking;
    // newAcRxClass does both beforehand for applications.
    AcRxClass* make(const wchar_t* name, const wchar_t* parent, int dwg, int maint, int proxy,
                    AcRxPseudoConstructor ctor, const wchar_t* dxf, const wchar_t* app) {
        auto* impl = new AcRxClass::Impl;
        impl->name = name;
        impl->parentName = parent ? parent : L"";
        impl->dxfName = dxf ? dxf : L"";
        impl->appName = app ? app : L"";
        impl->dwgVersion = dwg;
        impl->maintenanceVersion = maint;
        impl->proxyFlags = proxy;
        impl->constructor = ctor;
        // The parent may not be registered yet. The link is then null, but parentName keeps the
        // name so that acrxBuildClassHierarchy can resolve it later.
        if (parent)
            impl->parent = dynamic_cast<AcRxClass*>(classes.at(parent));
        // Each descriptor is allocated on its own, so its address stays the same when the vector
        // grows and the plain pointers in the dictionary remain valid.
        all.push_back(std::make_unique<AcRxClass>(impl));
        classes.atPut(name, all.back().get());
        return all.back().get();
    }

    // Host classes get zero versions and flags and no pseudo-constructor. The registry receives
    // the address of a member, so this object must not be copied or moved.
    ClassSystem() {
        for (const HostClass& c : kHostClasses)
            make(c.name, c.parent, 0, 0, 0, nullptr, c.dxfName, L"cadhost");
        registry.atPut(ACRX_CLASS_DICTIONARY, &classes);
    }
};

ClassSystem& classSystem() {
    // Lives as long as the process: descriptors stay readable for modules' objects destroyed at exit.
    static ClassSystem& system = *new ClassSystem;
    return system;
}

} // namespace

// The first call fills in the service entries. Later calls do not refresh them; that takes another
// resetRegistryProfile.
AcRxDictionary* acrxSysRegistry() {
    static bool filled = false;
    if (!filled) {
        // Set before the call, so that if filling the entries leads back here, the registry is
        // returned instead of the filling starting again.
        filled = true;
        cadhost::detail::resetRegistryProfile();
    }
    return &classSystem().registry;
}
AcRxDictionary* acrxClassDictionary() {
    return &classSystem().classes;
}

// Registers an application's class. Null comes back for an empty name, an injected fault or a name
// already in use; the first and last also go through acrx_abort. The parent need not exist yet.
AcRxClass* newAcRxClass(const ACHAR* className, const ACHAR* parentClassName, int dwgVersion,
                        int maintenanceVersion, int proxyFlags, AcRxPseudoConstructor pseudoConstructor,
                        const ACHAR* dxfName, const ACHAR* appName) {
    using cadhost::detail::narrow;
    std::wstring name = className ? className : L"";
    cadhost::record("newAcRxClass(" + narrow(name) + ", " + narrow(parentClassName ? parentClassName : L"") +
                    ", " + std::to_string(dwgVersion) + ", " + std::to_string(maintenanceVersion) + ", " +
                    std::to_string(proxyFlags) + ")");
    if (name.empty()) {
        acrx_abort(L"newAcRxClass: a class needs a name");
        return nullptr;
    }
    if (cadhost::takeFault("newAcRxClass", name))
        return nullptr;
    ClassSystem& system = classSystem();
    // A name is free again once deleteAcRxClass has taken its descriptor out of the dictionary.
    if (system.classes.has(name.c_str())) {
        acrx_abort(L"newAcRxClass: class \"%ls\" is already registered", name.c_str());
        return nullptr;
    }
    // An empty parent name is treated like a null one. Such a class has no parent to resolve, and
    // acrxBuildClassHierarchy passes over it.
    return system.make(name.c_str(), parentClassName && *parentClassName ? parentClassName : nullptr,
                       dwgVersion, maintenanceVersion, proxyFlags, pseudoConstructor, dxfName, appName);
}

// Retires a class without freeing it: the descriptor leaves the dictionary and is marked, while
// its memory stays in the list of all classes. Null or an already retired class is ignored, so a
// second call does no harm.
void deleteAcRxClass(AcRxClass* cls) {
    if (!cls || cls->isDeleted())
        return;
    cadhost::record("deleteAcRxClass(" + cadhost::detail::narrow(cls->name()) + ")");
    ClassSystem& system = classSystem();
    // The entry is removed only if it is this very descriptor; another one listed under the same
    // name stays.
    if (system.classes.at(cls->name()) == cls)
        system.classes.remove(cls->name());
    cls->impl()->deleted = true;
}

// Turns the stored parent names into links, in order of registration. This is what connects a
// class that was registered before its parent. Names are looked up afresh on every run, so a child
// also finds a parent that was deleted and registered again.
void acrxBuildClassHierarchy() {
    cadhost::record("acrxBuildClassHierarchy()");
    ClassSystem& system = classSystem();
    for (auto& cls : system.all) {
        AcRxClass::Impl* impl = cls->impl();
        if (impl->deleted || impl->parentName.empty())
            continue;
        auto* parent = dynamic_cast<AcRxClass*>(system.classes.at(impl->parentName.c_str()));
        // acrx_abort returns here, so the loop reports this class, leaves its link as it was and
        // goes on with the rest.
        if (!parent) {
            acrx_abort(L"Class \"%ls\" has no parent class \"%ls\"", impl->name.c_str(),
                       impl->parentName.c_str());
            continue;
        }
        // Checked before linking, since a cycle would have no end for code that follows the
        // parents. Say A names B, and B, registered later, names A: B is linked to A at
        // registration, so when A is handled here its parent B already derives from it and the
        // link is refused.
        if (parent->isDerivedFrom(cls.get())) {
            acrx_abort(L"Class \"%ls\" would derive from itself", impl->name.c_str());
            continue;
        }
        impl->parent = parent;
    }
}

// Formats and records the message, then returns to the caller; it does not end the process.
// Callers must therefore leave or skip the failed step themselves. A null format gives an empty
// text.
void acrx_abort(const ACHAR* format, ...) {
    va_list args;
    va_start(args, format);
    std::wstring text = format ? cadhost::detail::vformat(format, args) : std::wstring();
    va_end(args);
    cadhost::detail::recordAbort(text);
}

namespace cadhost {

// A reference to the live list: it grows with further aborts and is emptied by clearAborts, so
// copy it to keep the texts.
const std::vector<std::wstring>& aborts() {
    return classSystem().aborts;
}

namespace detail {

// The text goes to the list, the journal and stderr. The flush gets the message out even if the
// process ends soon afterwards.
void recordAbort(const std::wstring& text) {
    classSystem().aborts.push_back(text);
    record("acrx_abort(" + narrow(text) + ")");
    std::fprintf(stderr, "cadhost: fatal host error: %s\n", narrow(text).c_str());
    std::fflush(stderr);
}

void clearAborts() {
    classSystem().aborts.clear();
}

// The registry's service entries follow the host profile.
void resetRegistryProfile() {
    // Taken from classSystem directly, because acrxSysRegistry calls this function to fill the
    // registry.
    AcRxDictionary& registry = classSystem().registry;
    // The keys of both profiles are removed first; otherwise the editor and command stack of the
    // previous profile would still be found after a change.
    for (const wchar_t* key : {ACRX_EDITOR, ZCRX_EDITOR, ACRX_COMMAND_DOCK, ZCRX_COMMAND_DOCK})
        registry.remove(key);
    const bool zwcad = profile() == Profile::ZWCAD;
    registry.atPut(ACRX_DYNAMIC_LINKER, acrxDynamicLinker());
    registry.atPut(zwcad ? ZCRX_EDITOR : ACRX_EDITOR, acedEditor());
    // The chosen key serves twice, as the registry entry and as the name by which the command
    // stack is fetched.
    const wchar_t* stack = zwcad ? ZCRX_COMMAND_DOCK : ACRX_COMMAND_DOCK;
    registry.atPut(stack, commandStackNamed(stack));
}

} // namespace detail
} // namespace cadhost
