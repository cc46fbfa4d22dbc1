// What the host API's own code shares with the drawing database, which is built into the same
// library (target cadhost_api_internal). Applications never see it, and neither does the system.
#pragma once

#include "db_all.h"
#include "rx_object.h"

#include <functional>
#include <string>

class AcEditorReactor;

namespace cadhost::detail {

// ---- text helpers ------------------------------------------------------------------------------
std::string narrow(const std::wstring& text); // UTF-8
std::wstring widen(const std::string& utf8);
bool sameName(const std::wstring& a, const std::wstring& b); // KrsWinCompareNoCase
std::wstring upper(const std::wstring& text);

// ---- graphics -----------------------------------------------------------------------------------
// An entity of a drawing was changed (closed after a change): the views that show it draw it.
void entityGraphicsChanged(AcDbEntity* entity);
// AcDbEntity::draw: the entity drawn now in the views of its drawing that show it.
void drawEntityNow(AcDbEntity* entity);
// The background colour (0xRRGGBB) of the view being drawn: the model's or the layouts' display colour.
uint32_t displayBackground();
// What an application's entity draws for a proxy (kAcGiSaveWorldDrawForProxy), as the host's record of
// primitives; empty when it draws nothing.
std::string saveProxyGraphics(AcDbEntity* entity);
// Draws such a record again through a context (layers and linetypes found by handle in `database`);
// false for a record of another form or a damaged one, which draws nothing.
bool drawProxyGraphics(const std::string& bytes, AcGiWorldDraw* worldDraw, AcDbDatabase* database);

// ---- class system ------------------------------------------------------------------------------
// Gives a class the host registered itself its pseudo-constructor (the database's own classes are
// read and cloned through their descriptors like any application's class).
void setClassConstructor(AcRxClass* cls, AcRxPseudoConstructor constructor);

// ---- events ------------------------------------------------------------------------------------------
// Calls a reactor for an event (`event` is its journal entry): a reactor that throws does not stop the
// host; its first throw in an event is reported on the command line, every throw in the journal.
void callReactor(const std::string& event, const AcRxObject* reactor, const std::function<void()>& call);
// Tells the editor reactors of an event: the journal entry, then each reactor in the order added.
void notifyEditor(const std::string& entry, const std::function<void(AcEditorReactor*)>& call);
// A database as journal entries name it: its document's title, its file's name, or "unnamed".
std::string databaseName(const AcDbDatabase* database);

} // namespace cadhost::detail

// ---- the drawing database, as the host's screen reads and changes it -------------------------------
namespace cadhost::db {

// While one exists, write opens need no document lock (the host's own work).
struct HostWork {
    HostWork();
    ~HostWork();
};
// While one exists, opening an object takes no fault a test injected (the graphics opening what it
// draws does not answer for the openers the test means).
struct GraphicsOpen {
    GraphicsOpen();
    ~GraphicsOpen();
};
// The graphics drew an entity at the top of a view (AcDbEntity::drawCount counts it).
void noteDrawn(AcDbEntity* entity);
// Symbol names: valid and compared without regard to case.
bool validSymbolName(const std::wstring& name);
// A record's name: a valid symbol name, or for a record dependent on an external reference
// "XREF|name" with both parts valid.
bool validRecordName(const std::wstring& name, bool dependent);
// The record of `name` in a table (erased records skipped), or null.
AcDbObjectId findRecord(AcDbObjectId table, const std::wstring& name);
// The resident object of an id without opening it (the host's look at what a drawing holds), or null.
AcDbObject* residentObject(AcDbObjectId id);
template <class T> T* resident(AcDbObjectId id) {
    return T::cast(residentObject(id));
}
// True when the drawing changed since it was made, read or saved (an object appended, modified or
// erased, a header variable set): closing it asks whether to save it.
bool hasUnsavedChanges(const AcDbDatabase* database);
// How the records an external reference brings are named in the drawing that refers to it: as they
// are (None; a record of the name there already is used), dependent on the reference ("XREF|name") or
// bound ("XREF$0$name", the first number free). Records every drawing has keep their names.
enum class XrefNames { None, Dependent, Bound };
void setXrefNames(AcDbIdMapping& map, XrefNames names, const std::wstring& xrefName);
// The block that is the drawing's current paper space ("*Paper_Space").
void setPaperSpaceBlock(AcDbDatabase* database, AcDbObjectId block);

} // namespace cadhost::db
