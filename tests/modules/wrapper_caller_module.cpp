// A platform-like module for the gate's module tests: it reaches the gate's exported host wrappers and
// parser functions only through GetProcAddress on the loaded gate, as platform modules do, runs each
// once and reports what it saw, one line per call.
#include "host_api.h"

#include "windows.h"

#include <string>
#include <vector>

namespace {

// The wrappers' exported (decorated) names.
constexpr const char* kDeleteDatabase = "_Z22krs_deleteAcDbDatabaseP12AcDbDatabase";
// The name encodes the parameters, so it must agree with the function type used for the call. Here
// 15 is the length of krs_readDwgFile, P12AcDbDatabase a database pointer, PKw a const wchar_t
// pointer, i an int and b a bool, just as in ReadDwgFile. A changed parameter in the gate changes
// the name, and the lookup then fails instead of calling with wrong arguments.
constexpr const char* kReadDwgFile = "_Z15krs_readDwgFileP12AcDbDatabasePKwib";
// ads_name decays to a pointer to int64_t: long where that is 64 bits wide, long long elsewhere.
constexpr const char* kSSGet =
    sizeof(long) == 8 ? "_Z13krs_acedSSGetPKwPKvS2_PK6resbufPl" : "_Z13krs_acedSSGetPKwPKvS2_PK6resbufPx";
// The two krs_newIterator overloads differ only in their first parameter, a block table record or
// a layer table. Both names spell the iterator as AcDbIdIterator.
constexpr const char* kBlockIterator = "_Z15krs_newIteratorP20AcDbBlockTableRecordRP14AcDbIdIteratorbb";
constexpr const char* kLayerIterator = "_Z15krs_newIteratorP14AcDbLayerTableRP14AcDbIdIteratorbb";
constexpr const char* kNewDatabase = "_Z19krs_newAcDbDatabasebb";
constexpr const char* kSaveAs = "_Z13krs_dwgSaveAsP12AcDbDatabasePKw";
constexpr const char* kAddReactor = "_Z22krs_addAcEditorReactorP15AcEditorReactor";
constexpr const char* kRemoveReactor = "_Z25krs_removeAcEditorReactorP15AcEditorReactor";
constexpr const char* kSendString = "_Z23krs_sendStringToExecutePKwP12AcApDocumentb";
// The parameters are the same as those of krs_sendStringToExecute, which is why the SendString
// type serves for both calls.
constexpr const char* kExecuteString = "_Z17krs_executeStringPKwP12AcApDocumentb";
// RS0_ refers back to the database pointer type already named, so the second parameter is a
// reference to such a pointer, through which the new database is returned. The overload for one
// block adds an AcDbObjectId passed by value.
constexpr const char* kWblockWhole = "_Z10krs_wblockP12AcDbDatabaseRS0_";
constexpr const char* kWblockBlock = "_Z10krs_wblockP12AcDbDatabaseRS0_12AcDbObjectId";
constexpr const char* kInsertBlock = "_Z10krs_insertP12AcDbDatabaseR12AcDbObjectIdPKwS0_b";

using DeleteDatabase = void (*)(AcDbDatabase*);
using ReadDwgFile = Acad::ErrorStatus (*)(AcDbDatabase*, const ACHAR*, int, bool);
using SSGet = int (*)(const ACHAR*, const void*, const void*, const resbuf*, ads_name);
using BlockIterator = Acad::ErrorStatus (*)(AcDbBlockTableRecord*, AcDbBlockTableRecordIterator*&, bool,
                                            bool);
using LayerIterator = Acad::ErrorStatus (*)(AcDbLayerTable*, AcDbSymbolTableIterator*&, bool, bool);
using NewDatabase = AcDbDatabase* (*)(bool, bool);
using SaveAs = Acad::ErrorStatus (*)(AcDbDatabase*, const ACHAR*);
using EditorReactorCall = void (*)(AcEditorReactor*);
using SendString = Acad::ErrorStatus (*)(const ACHAR*, AcApDocument*, bool);
using WblockWhole = Acad::ErrorStatus (*)(AcDbDatabase*, AcDbDatabase*&);
using WblockBlock = Acad::ErrorStatus (*)(AcDbDatabase*, AcDbDatabase*&, AcDbObjectId);
using InsertBlock = Acad::ErrorStatus (*)(AcDbDatabase*, AcDbObjectId&, const ACHAR*, AcDbDatabase*, bool);
using ParserFunction = int32_t (*)(int32_t, const double*);

// Hears the commands that the sent strings start, from the call of the wrappers until their end.
struct CommandCounter : AcEditorReactor {
    // Kept in a global object because the count must last from callGateWrappers, which registers
    // the reactor, to finishGateWrappers, which reads it. The host runs the commands between those
    // two calls.
    int started = 0;
    void commandWillStart(const ACHAR*) override { ++started; }
} gCounter;

// Answers null when the gate has no such export. The cast cannot check F, so the type has to be
// paired with the right name at each use.
template <class F> F find(HMODULE gate, const char* name) {
    return reinterpret_cast<F>(GetProcAddress(gate, name));
}

// Counts the entities of the model space with the gate's own iterator wrapper. It answers -1 when
// the model space cannot be opened, and 0 when it is empty or the wrapper made no iterator.
int entityCount(BlockIterator newIterator, AcDbDatabase* database) {
    AcDbBlockTableRecord* modelSpace = nullptr;
    if (acdbOpenObject(modelSpace, database->modelSpaceId(), AcDb::kForRead) != Acad::eOk)
        return -1;
    AcDbBlockTableRecordIterator* iterator = nullptr;
    int count = 0;
    if (newIterator(modelSpace, iterator, true, true) == Acad::eOk) {
        for (; !iterator->done(); iterator->step())
            ++count;
        // The iterator belongs to the caller once the wrapper has made it, and it goes before the
        // record it walks is closed.
        delete iterator;
    }
    modelSpace->close();
    return count;
}

// Puts one line from (0,0,0) to (10,0,0) into the model space, so that later counts and selections
// have something to find.
void appendLine(AcDbDatabase* database) {
    AcDbBlockTableRecord* modelSpace = nullptr;
    if (acdbOpenObject(modelSpace, database->modelSpaceId(), AcDb::kForWrite) != Acad::eOk)
        return;
    auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
    // A successful append hands the line to the database, and it then only needs closing. If the
    // append fails, nobody else owns it and it must be deleted here.
    if (modelSpace->appendAcDbEntity(line) == Acad::eOk)
        line->close();
    else
        delete line;
    modelSpace->close();
}

std::string status(int value) {
    return std::to_string(value);
}

} // namespace

// The names of the krs_ exports this module looks for.
extern "C" __attribute__((visibility("default"))) std::vector<std::string> gateWrapperNames() {
    return {kDeleteDatabase, kReadDwgFile, kSSGet,       kBlockIterator, kLayerIterator,
            kNewDatabase,    kSaveAs,      kAddReactor,  kRemoveReactor, kSendString,
            kExecuteString,  kWblockWhole, kWblockBlock, kInsertBlock};
}

// Runs each wrapper of the gate module `gateFile` once; `drawingFile` is a file it may write. The
// working drawing must be open.
extern "C" __attribute__((visibility("default"))) std::vector<std::string>
callGateWrappers(const wchar_t* gateFile, const wchar_t* drawingFile) {
    std::vector<std::string> seen;
    HMODULE gate = GetModuleHandleW(gateFile);
    if (!gate)
        return {"gate not loaded"};
    // All names are looked up before the first call, so a gate that lacks some of them reports
    // every missing one and no wrapper runs. The calls below rely on this and do not test the
    // pointers again.
    for (const std::string& name : gateWrapperNames())
        if (!GetProcAddress(gate, name.c_str()))
            seen.push_back("missing " + name);
    if (!seen.empty())
        return seen;

    AcDbDatabase* part = find<NewDatabase>(gate, kNewDatabase)(true, true);
    seen.push_back(std::string("new database: ") + (part ? "made" : "null"));
    appendLine(part);
    seen.push_back("save as: " + status(find<SaveAs>(gate, kSaveAs)(part, drawingFile)));
    // ObjectARX wants a database that readDwgFile will fill to be constructed without a default
    // drawing, hence false here where the first database got true.
    AcDbDatabase* read = find<NewDatabase>(gate, kNewDatabase)(false, true);
    seen.push_back("read: " + status(find<ReadDwgFile>(gate, kReadDwgFile)(read, drawingFile, 0, false)));
    seen.push_back("entities read: " + status(entityCount(find<BlockIterator>(gate, kBlockIterator), read)));
    find<DeleteDatabase>(gate, kDeleteDatabase)(read);
    // The null call adds no line to the report; the wrapper passes by letting the run go on.
    find<DeleteDatabase>(gate, kDeleteDatabase)(nullptr);

    AcDbLayerTable* layers = nullptr;
    AcDbSymbolTableIterator* layerIterator = nullptr;
    if (part->getSymbolTable(layers, AcDb::kForRead) == Acad::eOk) {
        seen.push_back("layer iterator: " +
                       status(find<LayerIterator>(gate, kLayerIterator)(layers, layerIterator, true, true)));
        // The pointer started as null, so this is also right when the wrapper made no iterator.
        // The iterator goes before its table is closed.
        delete layerIterator;
        layers->close();
    }

    // A null database is the working drawing, changed under its document's lock as a command would.
    AcDbDatabase* working = acdbHostApplicationServices()->workingDatabase();
    acDocManager->lockDocument(acDocManager->curDocument());
    AcDbObjectId blockId;
    // The wrapper fills blockId with the block made from the part drawing. The part database stays
    // in this function's hands and is deleted further down.
    seen.push_back("insert: " +
                   status(find<InsertBlock>(gate, kInsertBlock)(nullptr, blockId, L"PART", part, true)));
    // Comparing the id's database with the working one shows that the null argument was really
    // taken as the working drawing.
    seen.push_back(std::string("inserted into the working drawing: ") +
                   (blockId.database() == working ? "yes" : "no"));
    AcDbDatabase* copy = nullptr;
    // The part's one line has travelled into the block PART and from there into this new database,
    // so the count that follows is 1.
    seen.push_back("wblock of the block: " +
                   status(find<WblockBlock>(gate, kWblockBlock)(nullptr, copy, blockId)));
    seen.push_back("entities of the written block: " +
                   status(copy ? entityCount(find<BlockIterator>(gate, kBlockIterator), copy) : -1));
    find<DeleteDatabase>(gate, kDeleteDatabase)(copy);
    // Cleared so that a failing second wblock cannot leave the pointer of the database just
    // deleted, which would then be deleted twice.
    copy = nullptr;
    seen.push_back("wblock of the drawing: " + status(find<WblockWhole>(gate, kWblockWhole)(nullptr, copy)));
    find<DeleteDatabase>(gate, kDeleteDatabase)(copy);
    find<DeleteDatabase>(gate, kDeleteDatabase)(part);

    // Inserting a drawing as a block adds a definition, not an entity in the model space. This
    // line makes sure that the selection finds something, since an empty selection would not give
    // RTNORM.
    appendLine(working);
    ads_name selection = {};
    seen.push_back("select all: " +
                   status(find<SSGet>(gate, kSSGet)(L"X", nullptr, nullptr, nullptr, selection)));
    // The host has a limited number of selection sets, so each one obtained must be freed.
    acedSSFree(selection);
    acDocManager->unlockDocument(acDocManager->curDocument());

    // Comes before the reactor is added and is expected to be refused with a status, so it does
    // not take part in the count.
    seen.push_back("send null text: " + status(find<SendString>(gate, kSendString)(nullptr, nullptr, false)));
    // The object lives as long as this module is loaded, so an earlier run could have left a count
    // in it.
    gCounter.started = 0;
    find<EditorReactorCall>(gate, kAddReactor)(&gCounter);
    find<EditorReactorCall>(gate, kAddReactor)(nullptr);
    // The text is only queued here. The newline ends the typed command, and REGEN starts when the
    // host runs its pending input after this function has returned.
    seen.push_back("send: " + status(find<SendString>(gate, kSendString)(L"REGEN\n", nullptr, false)));
    seen.push_back("execute: " + status(find<SendString>(gate, kExecuteString)(L"REGEN\n", nullptr, false)));
    return seen;
}

// After the host ran the sent strings: removes the editor reactor and answers the commands it heard.
extern "C" __attribute__((visibility("default"))) int finishGateWrappers(const wchar_t* gateFile) {
    // Without the gate nothing can be removed, and -1 tells this apart from a count of no
    // commands.
    HMODULE gate = GetModuleHandleW(gateFile);
    if (!gate)
        return -1;
    // The same object that was added is removed, so the host keeps no pointer to it. The count
    // survives the removal and can be read afterwards.
    find<EditorReactorCall>(gate, kRemoveReactor)(&gCounter);
    find<EditorReactorCall>(gate, kRemoveReactor)(nullptr);
    return gCounter.started;
}

// Runs the parser functions on the working drawing; answers their results and the ORTHOMODE they left.
extern "C" __attribute__((visibility("default"))) std::vector<std::string>
callGateParserFunctions(const wchar_t* gateFile) {
    HMODULE gate = GetModuleHandleW(gateFile);
    // These three exports have plain names, unlike the krs_ wrappers, so no parameter types are
    // part of the lookup.
    auto enable = find<ParserFunction>(gate, "EnableORTOMode");
    auto save = find<ParserFunction>(gate, "SaveORTOMode");
    auto restore = find<ParserFunction>(gate, "RestoreORTOMode");
    if (!enable || !save || !restore)
        return {"missing parser functions"};
    AcDbDatabase* working = acdbHostApplicationServices()->workingDatabase();
    std::vector<std::string> seen;
    // The call first, then the mode it left.
    const auto note = [&](const char* what, int32_t result) {
        seen.push_back(std::string(what) + ": " + status(result) + ", " +
                       (working->orthomode() ? "on" : "off"));
    };
    // The functions take a count and an array of doubles. The array of two holds ones, so if its
    // first value were used despite the wrong count, the mode would turn on and the report would
    // show it.
    const double on[] = {1}, off[] = {0}, two[] = {1, 1};
    note("enable with two arguments", enable(2, two));
    note("enable", enable(1, on));
    // Save and restore take no arguments, hence count 0 and a null array. The saved value is kept
    // on the gate's side between the two calls.
    note("save", save(0, nullptr));
    note("disable", enable(1, off));
    note("restore", restore(0, nullptr));
    return seen;
}
