// The editor: reactors told about commands, the command calls of applications, prompts answered from
// the command line (a script), and system variables.
#pragma once

#include "ads_types.h"
#include "db_ids.h"
#include "host_status.h"
#include "rx_object.h"

class AcDbDatabase;
class AcDbIdMapping;
#include "acge.h"

class AcEditorReactor : public AcRxObject {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcEditorReactor)

    ~AcEditorReactor() override;
    virtual void commandWillStart(const ACHAR* commandName);
    virtual void commandEnded(const ACHAR* commandName);
    virtual void commandCancelled(const ACHAR* commandName);
    virtual void commandFailed(const ACHAR* commandName);
    virtual void unknownCommand(const ACHAR* commandName);
    // The pickfirst set of the current document changed.
    virtual void pickfirstModified();

    // ---- the events of drawings, copies and the editor (editor_events.cpp says when each comes) ----
    virtual void lispWillStart(const ACHAR* firstLine);
    virtual void lispEnded();
    virtual void lispCancelled();
    virtual void beginDwgOpen(const ACHAR* fileName);
    virtual void endDwgOpen(const ACHAR* fileName, AcDbDatabase* database);
    virtual void dwgFileOpened(AcDbDatabase* database, const ACHAR* fileName);
    virtual void initialDwgFileOpenComplete(AcDbDatabase* database);
    virtual void databaseToBeDestroyed(AcDbDatabase* database);
    virtual void beginSave(AcDbDatabase* database, const ACHAR* intendedName);
    virtual void saveComplete(AcDbDatabase* database, const ACHAR* actualName);
    virtual void abortSave(AcDbDatabase* database);
    virtual void beginClose(AcDbDatabase* database);
    virtual void beginDocClose(AcDbDatabase* database);
    virtual void docCloseWillStart(AcDbDatabase* database);
    virtual void beginInsert(AcDbDatabase* to, const ACHAR* blockName, AcDbDatabase* from);
    virtual void otherInsert(AcDbDatabase* to, AcDbIdMapping& idMap, AcDbDatabase* from);
    virtual void endInsert(AcDbDatabase* to);
    virtual void abortInsert(AcDbDatabase* to);
    virtual void beginDeepClone(AcDbDatabase* to, AcDbIdMapping& idMap);
    virtual void beginDeepCloneXlation(AcDbIdMapping& idMap, Acad::ErrorStatus* status);
    virtual void abortDeepClone(AcDbIdMapping& idMap);
    virtual void endDeepClone(AcDbIdMapping& idMap);
    virtual void beginWblock(AcDbDatabase* to, AcDbDatabase* from, const AcGePoint3d*& insertionPoint);
    virtual void otherWblock(AcDbDatabase* to, AcDbIdMapping& idMap, AcDbDatabase* from);
    virtual void endWblock(AcDbDatabase* to);
    virtual void abortWblock(AcDbDatabase* to);
    // A wblock of `database` (AcDbDatabase::wblock) starts: told after beginWblock.
    virtual void wblockNotice(AcDbDatabase* database);
    virtual void beginAttach(AcDbDatabase* to, const ACHAR* fileName, AcDbDatabase* from);
    virtual void otherAttach(AcDbDatabase* to, AcDbDatabase* from);
    virtual void endAttach(AcDbDatabase* to);
    virtual void abortAttach(AcDbDatabase* from);
    virtual void beginRestore(AcDbDatabase* to, const ACHAR* blockName, AcDbDatabase* from);
    virtual void endRestore(AcDbDatabase* to);
    virtual void abortRestore(AcDbDatabase* to);
    // An external-reference subcommand on one block: activity 0 starts, 1 ended, 2 failed.
    virtual void xrefSubcommandAttachItem(AcDbDatabase* host, int activity, const ACHAR* path);
    virtual void xrefSubcommandBindItem(AcDbDatabase* host, int activity, AcDbObjectId blockId);
    virtual void xrefSubcommandDetachItem(AcDbDatabase* host, int activity, AcDbObjectId blockId);
    virtual void xrefSubcommandReloadItem(AcDbDatabase* host, int activity, AcDbObjectId blockId);
    virtual void xrefSubcommandUnloadItem(AcDbDatabase* host, int activity, AcDbObjectId blockId);
    // UNDO's subcommands (activity 0 starts, 1 ended); undoSubcommandNumber with the number of steps.
    virtual void undoSubcommandAuto(int activity, bool state);
    virtual void undoSubcommandControl(int activity, int option);
    virtual void undoSubcommandBegin(int activity);
    virtual void undoSubcommandEnd(int activity);
    virtual void undoSubcommandMark(int activity);
    virtual void undoSubcommandBack(int activity);
    virtual void undoSubcommandNumber(int activity, int number);
    virtual void beginQuit();
    virtual void quitAborted();
    virtual void quitWillStart();
    virtual void modelessOperationWillStart(const ACHAR* context);
    virtual void modelessOperationEnded(const ACHAR* context);
    virtual void sysVarWillChange(const ACHAR* name);
    virtual void sysVarChanged(const ACHAR* name, bool success);
    virtual void layoutToBeSwitched(const ACHAR* oldLayoutName, const ACHAR* newLayoutName);
    virtual void layoutSwitched(const ACHAR* newLayoutName);
};

class AcEditor : public AcRxObject {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcEditor)

    // A reactor is told once per event however often it was added.
    void addReactor(AcEditorReactor* reactor);
    void removeReactor(AcEditorReactor* reactor);
};

// The editor of the system registry ("AcEditor", or "ZcEditor" under the ZWCAD profile).
AcEditor* acedEditor();

// Runs a command synchronously inside the running one: the arguments are (type, value) pairs ended by
// RTNONE or 0 (RTSTR text, RTSHORT int, RTLONG int32_t, RTREAL double, RTPOINT/RT3DPOINT const double*);
// the first is the command name, the others answer its prompts ("" is Enter). RTNORM when the command
// ended, RTCAN when it was cancelled, RTERROR for an unknown command or one that failed.
int acedCommand(int type, ...);
// The same with a result-buffer chain.
int acedCmd(const resbuf* chain);

// Queues an expression for the host to evaluate when it next waits for a command, in the current
// document. The headless host evaluates command calls only: (command "name" "answer" ... ), each
// argument a text in double quotes (\" and \\ inside) or a number; "" is Enter. RTNORM when queued;
// RTERROR (and said on the command line) for another expression, a malformed one, or no document.
int ads_queueexpr(const ACHAR* expression);

// Prompt conditions for the next acedGetXxx call.
constexpr int RSG_NONULL = 0x1; // an empty answer is not accepted
constexpr int RSG_NOZERO = 0x2;
constexpr int RSG_NONEG = 0x4;
int acedInitGet(int flags, const ACHAR* keywords);

// Prompts. Each reads the next answer of the command line: RTNORM with the value; RTNONE for an empty
// answer (Enter) where allowed; RTKWORD when a keyword of acedInitGet was typed; RTCAN on ESC or when
// the input ends. An answer that does not fit is refused with a message and asked again.
int acedGetString(int allowSpaces, const ACHAR* prompt, ACHAR* result, size_t resultLength);
int acedGetString(int allowSpaces, const ACHAR* prompt, ACHAR* result); // result holds 133 characters
int acedGetInt(const ACHAR* prompt, int* result);
int acedGetReal(const ACHAR* prompt, ads_real* result);
int acedGetPoint(const ads_point basePoint, const ACHAR* prompt, ads_point result);
// A distance or an angle (radians; typed in degrees): a number, or a point measured from the base
// point (without one, from a first point to a second, "Specify second point: ").
int acedGetDist(const ads_point basePoint, const ACHAR* prompt, ads_real* result);
int acedGetAngle(const ads_point basePoint, const ACHAR* prompt, ads_real* result);
// One entity picked ("@pick x,y" or a point typed): its name and the point. RTERROR, said, when
// nothing is there ("Nothing selected."); RTKWORD for a keyword of acedInitGet.
int acedEntSel(const ACHAR* prompt, ads_name entity, ads_point point);
// Writes a message on the command line.
int acedPrompt(const ACHAR* message);
// Text in the status line (box -1) or the coordinates box (-2); RTERROR for another box (the headless
// host has no screen menu).
int acedGrText(int box, const ACHAR* text, int highlight);
// A point (or, with `displacement`, a vector) from one coordinate system to another: an RTSHORT 0
// WCS, 1 UCS, 2 DCS, 3 PSDCS (the headless host's views show the world's plan: DCS and PSDCS are the
// world), an RTENAME (the entity's ECS) or an RT3DPOINT (the ECS of that extrusion direction).
int acedTrans(const ads_point point, const resbuf* from, const resbuf* to, int displacement,
              ads_point result);
// The number of the viewport under a point of the drawing's window (pixels): CVPORT, or 0 outside it.
int acedGetWinNum(int x, int y);
int acedGetKword(const ACHAR* prompt, ACHAR* result, size_t resultLength);
int acedGetKword(const ACHAR* prompt, ACHAR* result); // result holds 133 characters
// The keyword of the last RTKWORD answer.
int acedGetInput(ACHAR* result, size_t resultLength);

// System variables. acedGetVar fills `result` (a string value is malloc'ed: free it with
// acutDelString); RTERROR for an unknown or unreadable variable. acedSetVar: RTERROR for an unknown or
// read-only variable or a value of the wrong type or range.
int acedGetVar(const ACHAR* name, resbuf* result);
int acedSetVar(const ACHAR* name, const resbuf* value);
