// What the host's drawing and editing commands share: the drawing they work in, refusals, adding an
// entity to the current space, the objects a command works on and the text of an entity's kind.
#pragma once

#include "host_state.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace cadhost::detail {

// The current document; without one the command says so and fails.
AcApDocument* documentOrFail();
// Says why a command does not do what was asked, and counts it as an error of the run.
void refuse(const std::wstring& message);
// A point typed in the current UCS, in world coordinates.
AcGePoint3d world(const double* point);
// Adds an entity to the current space (with the drawing's current layer, colour, ... unless
// `defaults` is false); false (and said) when it cannot be added, and the entity is deleted then.
bool addToCurrentSpace(AcDbDatabase* db, AcDbEntity* entity, bool defaults = true);
// The same into a given block.
bool addToBlock(AcDbDatabase* db, AcDbObjectId block, AcDbEntity* entity, bool defaults = true);
// The objects a command works on: the pickfirst set, else those the person selects; the pickfirst set
// is cleared.
std::vector<AcDbObjectId> chosenObjects(AcApDocument* document);
// The current document and the objects chosen in it; false when there is no document or nothing was
// chosen.
bool chooseInDocument(AcApDocument*& document, std::vector<AcDbObjectId>& ids);
// One object picked for a command that works on one ("Select polyline: "): its id, or null when the
// person ended or cancelled the selection.
AcDbObjectId pickOne(AcApDocument* document, const wchar_t* prompt);
// pickOne until the object is of `kind` (one of `kinds`): another object is refused with `refusal` and
// asked for again.
AcDbObjectId pickOneOf(AcApDocument* document, const wchar_t* prompt, std::initializer_list<AcRxClass*> kinds,
                       const wchar_t* refusal);
// The one entity a command edits: picked (pickOne), its drawing locked and the entity open for write
// while this holds it; empty when there is no drawing, nothing was picked or it cannot be opened (said).
class PickedEntity {
public:
    explicit PickedEntity(const wchar_t* prompt);
    ~PickedEntity();
    PickedEntity(const PickedEntity&) = delete;
    PickedEntity& operator=(const PickedEntity&) = delete;
    explicit operator bool() const { return entity_ != nullptr; }
    AcDbEntity* get() const { return entity_; }
    AcDbEntity* operator->() const { return entity_; }
    AcApDocument* document() const { return document_; }

private:
    AcApDocument* document_ = nullptr;
    std::unique_ptr<AcAxDocLock> lock_;
    AcDbEntity* entity_ = nullptr;
};

// Writes objects of `db` into a new drawing file as WBLOCK does (wblockCloneObjects into its model
// space, `base` its INSBASE, the editor reactors told of the wblock and its deep clone).
Acad::ErrorStatus wblockObjects(AcDbDatabase* db, const std::vector<AcDbObjectId>& ids,
                                const AcGePoint3d& base, const std::wstring& file);

// INSERT of a drawing file: whether a typed block name names one (it ends in .dwg or .dxf, or such a
// file exists), and the block made of it (named as the file without folder and extension; null, and
// said, when the file cannot be read or the drawing refuses it).
bool isDrawingFileName(const std::wstring& typed);
AcDbObjectId insertDrawingFile(AcDbDatabase* db, const std::wstring& typed);
// Registration of the commands of each file (group "CADHOST").
void registerPolylineCommands();
void registerHatchCommands();
void registerStretchCommand();
void registerTrimExtendCommands();
void registerBreakCommand();
void registerClipboardCommands();
void registerWblockCommand();
void registerViewportClipCommand();
void registerListCommand();
void registerGripCommand();
void registerGroupCommand();
void registerFieldCommands();
void registerMatchPropertiesCommand();
void registerReferenceEditCommands();
void registerDimensionCommands();
void registerDimstyleCommand();
void registerImageCommands();
void registerDynamicBlockCommands();
void registerSolidCommands();
void registerDrawingSettingsCommands();
void registerMlineCommands();
void registerDraftingObjectCommands();
void registerTableCommands();
void resetClipboard();
void resetMatchSettings();
void resetReferenceEdits();
// What the editing commands keep while the host runs (the clipboard, MATCHPROP's settings, blocks
// being edited) goes.
void resetEditingCommands();

} // namespace cadhost::detail
