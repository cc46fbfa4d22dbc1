// Application modules: the dynamic linker that loads a module, calls its entry point with the
// application messages and unloads it; and the host application services (release numbers,
// working database).
#pragma once

#include "rx_object.h"

class AcDbDatabase;
class AcDbLayoutManager;

class AcRxDynamicLinker : public AcRxObject {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcRxDynamicLinker)

    // Loads a module by its Windows-style name ("demo.arx", "krsacloader.dbx"), calls its entry point
    // with kInitAppMsg and answers true; a module already loaded answers true at once. A missing
    // module, one without entry point, or an entry point that answers kRetError: false, with a message
    // on the command line when `printIt`.
    bool loadModule(const ACHAR* fileName, bool printIt, bool asCmd = false);
    // Sends kUnloadAppMsg and unloads. Refused for a locked application or an unknown name.
    bool unloadModule(const ACHAR* fileName, bool asCmd = false);
    bool isModuleLoaded(const ACHAR* fileName) const;

    // A newly loaded application is locked (cannot be unloaded) until it unlocks itself.
    bool unlockApplication(void* applicationRecord) const;
    bool lockApplication(void* applicationRecord) const;
    bool isApplicationLocked(const ACHAR* fileName) const;
    bool registerAppMDIAware(void* applicationRecord) const;
    bool registerAppNotMDIAware(void* applicationRecord) const;
};

AcRxDynamicLinker* acrxDynamicLinker();

// The host SDK's version stub: a module built for a host release exports it with C linkage as
// "acrxGetApiVersion" ("zcrxGetApiVersion" for ZWCAD) and answers that release. The dynamic linker
// loads a module built for another release all the same, with a warning on the command line.
using AcRxGetApiVersionFunction = void (*)(int32_t* major, int32_t* minor);

// The host release, as "major.minor" (for instance L"19.0").
const ACHAR* acrxProductVersion();

class AcDbHostApplicationServices : public AcRxObject {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbHostApplicationServices)

    // The database commands work on: the current document's, unless set otherwise.
    AcDbDatabase* workingDatabase() const;
    void setWorkingDatabase(AcDbDatabase* database);
    int releaseMajorVersion() const;
    int releaseMinorVersion() const;
    // The host executable's file name in Windows form.
    const ACHAR* program() const;
    // The layout manager (layouts.h).
    AcDbLayoutManager* layoutManager() const;

    // What a file is sought for: the extension tried when the name has none.
    enum FindFileHint {
        kDefault = 0,
        kFontFile,          // ".shx"
        kCompiledShapeFile, // ".shx"
        kTrueTypeFontFile,  // ".ttf"
        kEmbeddedImageFile,
        kXRefDrawing,    // ".dwg"
        kPatternFile,    // ".pat"
        kARXApplication, // ".arx"
        kFontMapFile,    // ".fmp"
        kLineTypeFile,   // ".lin" (the host's own hint)
    };
    // Finds a file: the name as given, else in the folder of `database` (when it has a file), else in
    // the folders of the support path; the full name in Windows form goes to `found` (at most
    // `foundLength` characters with the end). eFileNotFound when none is there, eBufferTooSmall when
    // the name does not fit, eInvalidInput for an empty name.
    Acad::ErrorStatus findFile(ACHAR* found, int foundLength, const ACHAR* fileName,
                               AcDbDatabase* database = nullptr, FindFileHint hint = kDefault);
};

AcDbHostApplicationServices* acdbHostApplicationServices();
