// External references: a block of a drawing that stands for another drawing file. Attaching reads the
// file and clones its model space into the reference's block (its layers, styles and blocks come as
// dependent records, "XREF|name"); reloading reads it again, unloading empties the block, detaching
// erases the block with its references and dependent records, binding makes it an ordinary block
// (bind: records named "XREF$0$name"; insert: records merged with the drawing's own). The editor
// reactors hear each step (xrefSubcommand...Item with activity 0 before and 1 after, then the attach,
// restore and deep clone events). `hostDb` null is the working drawing.
#pragma once

#include "db_all.h"

// Attaches `path` as the block `blockName` (the file's name without folder and extension when null)
// with a reference to it in the current space at `insertPoint` (the origin when null): eFileNotFound
// when the file is missing, eDuplicateKey when a block of that name exists and refers to another file.
Acad::ErrorStatus acedXrefAttach(const ACHAR* path, const ACHAR* blockName, AcDbObjectId* blockId = nullptr,
                                 AcDbObjectId* referenceId = nullptr,
                                 const AcGePoint3d* insertPoint = nullptr,
                                 const AcGeVector3d* scale = nullptr, const double* rotation = nullptr,
                                 bool quiet = true, AcDbDatabase* hostDb = nullptr);
// The attach without a reference to the block: the block made (or found) and loaded.
Acad::ErrorStatus acdbAttachXref(AcDbDatabase* hostDb, const ACHAR* path, const ACHAR* blockName,
                                 AcDbObjectId& xrefBlockId);
// Each names an attached reference: eKeyNotFound when the drawing has none of that name.
Acad::ErrorStatus acedXrefReload(const ACHAR* name, bool quiet = true, AcDbDatabase* hostDb = nullptr);
Acad::ErrorStatus acedXrefUnload(const ACHAR* name, bool quiet = true, AcDbDatabase* hostDb = nullptr);
Acad::ErrorStatus acedXrefDetach(const ACHAR* name, bool quiet = true, AcDbDatabase* hostDb = nullptr);
Acad::ErrorStatus acedXrefBind(const ACHAR* name, bool insertBind = false, bool quiet = true,
                               AcDbDatabase* hostDb = nullptr);
// Reload and bind by the references' blocks, one after the other up to the first failure. Binding
// refuses (eNotApplicable) a reference that is not resolved unless `allowUnresolved`.
Acad::ErrorStatus acedXrefReload(const AcDbObjectIdArray& blocks, bool quiet = true,
                                 AcDbDatabase* hostDb = nullptr);
Acad::ErrorStatus acdbBindXrefs(AcDbDatabase* hostDb, const AcDbObjectIdArray& blocks, bool insertBind,
                                bool allowUnresolved = false, bool quiet = true);
// Loads every reference of a drawing that is not loaded (as opening a drawing does): a file that is
// missing leaves its reference unresolved (kXrfFileNotFound) and, unless quiet, says so.
Acad::ErrorStatus acedXrefResolve(AcDbDatabase* hostDb, bool quiet = true);

// Keeps a reference's file from being loaded again while an application works on its block.
class AcEdXrefFileLock {
public:
    AcEdXrefFileLock() = default;
    ~AcEdXrefFileLock();
    AcEdXrefFileLock(const AcEdXrefFileLock&) = delete;
    AcEdXrefFileLock& operator=(const AcEdXrefFileLock&) = delete;
    // eNotAnXref when the block is no reference; `status` is the lock's own result (eOk).
    Acad::ErrorStatus lockFile(int& status, const AcDbObjectId& xrefBlockId);
    Acad::ErrorStatus releaseXrefFileLock();
    bool isLocked() const { return !block_.isNull(); }

private:
    AcDbObjectId block_;
};
