// The drawing database: the objects of one drawing by handle, the symbol tables, the named-objects
// dictionary, header variables, database reactors, the undo-recording switch, and reading and saving
// drawings (.dwg in the host's own binary format, .dxf as ASCII DXF).
#pragma once

#include "db_object.h"
#include "db_id_mapping.h"

#include <string>

class AcDbTransactionManager;
class AcDbDictionary;
class AcDbDatabase;

class AcDbDatabaseReactor : public AcRxObject {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbDatabaseReactor)
    ~AcDbDatabaseReactor() override;
    virtual void objectAppended(const AcDbDatabase* database, const AcDbObject* object);
    virtual void objectUnAppended(const AcDbDatabase* database, const AcDbObject* object);
    virtual void objectReAppended(const AcDbDatabase* database, const AcDbObject* object);
    virtual void objectOpenedForModify(const AcDbDatabase* database, const AcDbObject* object);
    virtual void objectModified(const AcDbDatabase* database, const AcDbObject* object);
    virtual void objectErased(const AcDbDatabase* database, const AcDbObject* object, bool erased);
    virtual void headerSysVarWillChange(const AcDbDatabase* database, const ACHAR* name);
    virtual void headerSysVarChanged(const AcDbDatabase* database, const ACHAR* name, bool success);
    virtual void goodbye(const AcDbDatabase* database);
};

class AcDbDatabase : public AcRxObject {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbDatabase)

    // With `buildDefaultDrawing` the tables and dictionaries of a new drawing are made; without, the
    // database is empty until a drawing is read into it. `noDocument` is a database of its own.
    explicit AcDbDatabase(bool buildDefaultDrawing = true, bool noDocument = false);
    ~AcDbDatabase() override;
    AcDbDatabase(const AcDbDatabase&) = delete;
    AcDbDatabase& operator=(const AcDbDatabase&) = delete;

    // The file name in Windows form; empty for a database never read or saved.
    const ACHAR* filename() const;
    void setFilename(const ACHAR* fileName);
    int serialNumber() const;

    // ---- objects ------------------------------------------------------------------------------------
    // Makes `object` resident (new handle, owner `owner`); it stays open for write. Used by tables,
    // dictionaries and block records; applications append through those.
    Acad::ErrorStatus addAcDbObject(AcDbObjectId& id, AcDbObject* object, AcDbObjectId owner = {});
    Acad::ErrorStatus addAcDbObject(AcDbObject* object, AcDbObjectId owner = {}) {
        AcDbObjectId id;
        return addAcDbObject(id, object, owner);
    }
    // The id of a handle; with `createIfNotFound` an id without object is made (a forward reference).
    Acad::ErrorStatus getAcDbObjectId(AcDbObjectId& id, bool createIfNotFound, const AcDbHandle& handle);
    AcDbHandle handseed() const;
    // Number of resident objects (erased ones included).
    int numberOfObjects() const;
    // Every resident object's id in handle order (for listings, tests and saving).
    AcDbObjectIdArray allObjectIds() const;

    // ---- tables and dictionaries --------------------------------------------------------------------
    AcDbObjectId blockTableId() const;
    AcDbObjectId layerTableId() const;
    AcDbObjectId textStyleTableId() const;
    AcDbObjectId linetypeTableId() const;
    AcDbObjectId dimStyleTableId() const;
    AcDbObjectId regAppTableId() const;
    AcDbObjectId UCSTableId() const;
    AcDbObjectId viewTableId() const;
    AcDbObjectId viewportTableId() const;
    AcDbObjectId namedObjectsDictionaryId() const;
    Acad::ErrorStatus getNamedObjectsDictionary(AcDbDictionary*& dictionary, AcDb::OpenMode mode);
    AcDbObjectId layoutDictionaryId() const;
    // The groups ("ACAD_GROUP" of the named-objects dictionary; made when a drawing lacks it).
    AcDbObjectId groupDictionaryId() const;
    Acad::ErrorStatus getGroupDictionary(AcDbDictionary*& dictionary, AcDb::OpenMode mode);
    AcDbObjectId modelSpaceId() const;
    AcDbObjectId paperSpaceId() const;
    AcDbObjectId byLayerLinetype() const;
    AcDbObjectId byBlockLinetype() const;
    AcDbObjectId continuousLinetype() const;
    AcDbObjectId layerZero() const;
    // The block of the drawing that holds this database as an external reference; null for a drawing
    // of its own. The host sets it when it loads the reference (tests set it directly).
    AcDbObjectId xrefBlockId() const { return xrefBlock_; }
    void setXrefBlockId(AcDbObjectId block) { xrefBlock_ = block; }
    template <class Table> Acad::ErrorStatus getSymbolTable(Table*& table, AcDb::OpenMode mode) {
        return acdbOpenObject(table, Table::tableIdOf(this), mode);
    }

    // ---- header variables ---------------------------------------------------------------------------
    AcDbObjectId clayer() const;
    Acad::ErrorStatus setClayer(AcDbObjectId layer);
    AcDbObjectId textstyle() const;
    Acad::ErrorStatus setTextstyle(AcDbObjectId style);
    AcDbObjectId celtype() const;
    Acad::ErrorStatus setCeltype(AcDbObjectId linetype);
    AcDbObjectId dimstyle() const;
    Acad::ErrorStatus setDimstyle(AcDbObjectId style);
    AcCmColor cecolor() const;
    Acad::ErrorStatus setCecolor(const AcCmColor& color);
    double celtscale() const;
    Acad::ErrorStatus setCeltscale(double scale);
    double ltscale() const;
    Acad::ErrorStatus setLtscale(double scale);
    double textsize() const;
    Acad::ErrorStatus setTextsize(double size);
    bool orthomode() const;
    Acad::ErrorStatus setOrthomode(bool on);
    bool psltscale() const;
    Acad::ErrorStatus setPsltscale(bool on);
    bool tilemode() const;
    Acad::ErrorStatus setTilemode(bool on);
    AcDb::LineWeight celweight() const;
    // The valid line weight nearest to `weight` (a tie goes to the thicker); the three inherited
    // values stay, other negative values give kLnWt000.
    static AcDb::LineWeight getNearestLineWeight(int weight);
    Acad::ErrorStatus setCelweight(AcDb::LineWeight weight);
    AcGePoint3d insbase() const;
    Acad::ErrorStatus setInsbase(const AcGePoint3d& point);
    AcGePoint3d extmin() const;
    AcGePoint3d extmax() const;
    // The drawing limits (LIMMIN, LIMMAX): the lower left and upper right corners of the drawing's area,
    // (0,0) and (12,9) in a new drawing. Setting either to beyond the other is refused (eInvalidInput).
    // Loads linetypes from a linetype file (".lin" text: "*NAME,description" then "A,dash,dash,..."), found
    // through findFile: the one named (eUndefinedLineType when the file has none of that name,
    // eDuplicateRecordName when the drawing has it already) or, for "*", every one the drawing does not
    // have yet. eFileNotFound for a file that is not there.
    Acad::ErrorStatus loadLineTypeFile(const ACHAR* lineTypeName, const ACHAR* fileName);
    AcGePoint2d limmin() const;
    AcGePoint2d limmax() const;
    Acad::ErrorStatus setLimmin(const AcGePoint2d& corner);
    Acad::ErrorStatus setLimmax(const AcGePoint2d& corner);
    Acad::ErrorStatus setExtmin(const AcGePoint3d& point);
    Acad::ErrorStatus setExtmax(const AcGePoint3d& point);
    // Recomputes EXTMIN/EXTMAX from the entities of model space.
    Acad::ErrorStatus updateExt(bool doBestFit = false);

    // ---- undo, reactors, transactions ---------------------------------------------------------------
    void disableUndoRecording(bool disable);
    bool undoRecording() const;
    void addReactor(AcDbDatabaseReactor* reactor);
    void removeReactor(AcDbDatabaseReactor* reactor);
    AcDbTransactionManager* transactionManager() const;

    // ---- versions -------------------------------------------------------------------------------------
    // The version of the file the drawing was read from (the current one for a new drawing), and the
    // version it was last saved in (kDHL_Unknown before the first save).
    int originalFileVersion() const;
    int lastSavedAsVersion() const;

    // ---- files ----------------------------------------------------------------------------------------
    // Reads a drawing (".dxf" as ASCII DXF, anything else in the host's DWG format) into this database,
    // replacing what it held only when the whole file was read; on any error the database is unchanged.
    Acad::ErrorStatus readDwgFile(const ACHAR* fileName, int shareMode = 0, bool allowCPConversion = false,
                                  const ACHAR* password = nullptr);
    Acad::ErrorStatus dxfIn(const ACHAR* fileName);
    // Saves in the host's DWG format (".dxf" names are written as DXF). The file is written to a
    // temporary name and renamed, so a failed save leaves an existing file as it was.
    Acad::ErrorStatus saveAs(const ACHAR* fileName, void* securityParameters = nullptr);
    // Saves as a drawing of `version` (the host files its own format for every version and notes the
    // version as the one the drawing was last saved in); with `bakAndRename` an existing file is kept
    // beside the new one under the extension ".bak".
    Acad::ErrorStatus saveAs(const ACHAR* fileName, bool bakAndRename, int version,
                             void* securityParameters = nullptr);
    Acad::ErrorStatus dxfOut(const ACHAR* fileName, int precision = 16);
    // From and to memory (the same formats; tests and the undo of whole drawings use these).
    Acad::ErrorStatus readDwgBytes(const std::string& bytes);
    Acad::ErrorStatus writeDwgBytes(std::string& bytes) const;
    Acad::ErrorStatus readDxfText(const std::string& text);
    Acad::ErrorStatus writeDxfText(std::string& text, int precision = 16) const;
    // The host's own: why the last read was refused, where the status alone does not say it (a DXF
    // release or form the host does not read, the line of a malformed group); empty otherwise.
    const ACHAR* readFailure() const;

    // ---- copying between drawings ----------------------------------------------------------------
    // wblock: a new drawing (no document) in `output` made from this one: the whole drawing; only the
    // given model-space entities, with the base point as INSBASE; or the entities of a block, in model
    // space, with the block's origin as INSBASE. The new drawing keeps every table record of this one.
    // Ids of another database give eWrongDatabase, entities outside model space eInvalidInput.
    Acad::ErrorStatus wblock(AcDbDatabase*& output);
    Acad::ErrorStatus wblock(AcDbDatabase*& output, const AcDbObjectIdArray& ids,
                             const AcGePoint3d& basePoint);
    Acad::ErrorStatus wblock(AcDbDatabase*& output, AcDbObjectId blockId);
    // insert: copies the model-space entities of `source` into this drawing, as a new block named
    // `blockName` (eDuplicateKey when a block has that name), or into model space transformed. Their
    // layers, linetypes, blocks and other records are found by name, and cloned from the source when
    // missing; every other object they refer to is cloned with them (wblockCloneObjects), and their
    // extended data's applications are registered. The editor reactors hear beginInsert, the deep
    // clone's events with otherInsert before the translation, then endInsert (or abortInsert).
    // `source` is left as it is whatever `preserveSourceDatabase` says.
    Acad::ErrorStatus insert(AcDbObjectId& blockId, const ACHAR* blockName, AcDbDatabase* source,
                             bool preserveSourceDatabase = true);
    Acad::ErrorStatus insert(const AcGeMatrix3d& transform, AcDbDatabase* source,
                             bool preserveSourceDatabase = true);

    // ---- deep clone (db_id_mapping.h) ------------------------------------------------------------------
    // Clones objects of this drawing into `owner` of this drawing (a block for entities, a dictionary,
    // a table), with what they own; references among the clones are translated to the clones, others
    // stay. The editor reactors hear beginDeepClone, beginDeepCloneXlation and endDeepClone (or
    // abortDeepClone). With `deferXlation` the translation waits for a later call without it.
    // eWrongDatabase for an id or owner of another drawing, eNullObjectId for a null owner.
    Acad::ErrorStatus deepCloneObjects(const AcDbObjectIdArray& ids, AcDbObjectId owner, AcDbIdMapping& idMap,
                                       bool deferXlation = false);
    // Clones objects of this drawing into `owner` of another one (a block, a dictionary, or a table),
    // with what they own and what they refer to; records of the same name are handled as `drc` says.
    Acad::ErrorStatus wblockCloneObjects(const AcDbObjectIdArray& ids, AcDbObjectId owner,
                                         AcDbIdMapping& idMap, AcDb::DuplicateRecordCloning drc,
                                         bool deferXlation = false);

    struct Impl;
    Impl* impl() const { return impl_; }

private:
    Impl* impl_;
    int serial_;
    AcDbObjectId xrefBlock_;
};
