// The grips of the sample's FRAME.
#include "frame_grips.h"

#include "IKrDefParamManager.h"
#include "IKrObjects/IKrContext.h"
#include "KrTypGlobals.h"
#include "entities/KrGripData.h"

namespace {

// Builds the grips of a frame and turns their drags back into changes of that frame. Each grip
// keeps a reference to its owner and a role, so the owner must outlive its grips. The role decides
// later whether a menu is offered and what a drag changes, while an action prints the frame's
// title and the command id.
enum class FrameGripRole { Corner, Opposite, Button, Menu };

// Menu command ids of the menu grip.
constexpr int32_t kCommandLeft = 1, kCommandRight = 2, kCommandChecked = 3;

void say(const wchar_t* text) {
    if (IKrContext* context = gpKrContext)
        context->PrintMessage(text, 0);
}

class FrameGrip final : public KrGripData {
public:
    FrameGrip(FrameGripOwner& owner, FrameGripRole role) : m_owner(owner), m_role(role) {}

    // Fills the list for the menu role alone; any other role answers E_NOTIMPL and leaves the
    // items as they were.
    HRESULT GetMenu(KrsArray<KrContextMenuItem>& items) override {
        if (m_role != FrameGripRole::Menu)
            return E_NOTIMPL;
        KrContextMenuItem left, separator, right, checked;
        left.m_text = L"Title left";
        left.m_nId = kCommandLeft;
        left.m_nIcon = 3;
        right.m_text = L"Title right";
        right.m_nId = kCommandRight;
        checked.m_text = L"Framed";
        checked.m_nId = kCommandChecked;
        checked.m_bChecked = 1;
        items.Add(left);
        items.Add(separator);
        items.Add(right);
        items.Add(checked);
        return S_OK;
    }
    HRESULT action(int32_t command) override {
        KrsStringW text;
        text.Format(L"Frame \"%s\": grip action %d.\n", m_owner.gripTitleText(), command);
        say(text);
        return S_OK;
    }

    FrameGripOwner& m_owner;
    FrameGripRole m_role;
};

void addGrip(KrGripDataPtrArray& grips, FrameGripOwner& owner, FrameGripRole role, const KrGePoint3d& point,
             const wchar_t* toolTip, uint32_t flags, int32_t glyph) {
    auto* grip = new FrameGrip(owner, role);
    grip->m_gripPoint = point;
    grip->m_toolTip = toolTip;
    grip->m_nFlags = flags;
    grip->m_nGlyph = glyph;
    grips.Add(grip);
}

} // namespace

void frameGrips(FrameGripOwner& owner, KrGripDataPtrArray& grips) {
    addGrip(grips, owner, FrameGripRole::Corner, owner.gripCorner(), L"Move the frame", 0, 0);
    addGrip(grips, owner, FrameGripRole::Opposite, owner.gripOpposite(), L"Size the frame", 0, 12);
    addGrip(grips, owner, FrameGripRole::Button, owner.gripTitle(), L"Press", KRS_GRIP_BUTTON, 6);
    addGrip(grips, owner, FrameGripRole::Menu, owner.gripTop(), L"", KRS_GRIP_MENU, 4);
}

HRESULT moveFrameGrips(FrameGripOwner& owner, const KrGripDataPtrArray& grips, const KrGeVector3d& offset) {
    for (int i = 0; i < grips.GetSize(); ++i) {
        // The cast is unchecked, so the array must hold nothing but grips made by frameGrips(), or
        // null entries, which are skipped.
        const auto* grip = static_cast<const FrameGrip*>(grips[i]); // the frame's own grips
        if (!grip)
            continue;
        // Button and menu grips match neither branch: dragging them leaves the frame as it is and
        // the result is still S_OK.
        if (grip->m_role == FrameGripRole::Corner)
            owner.moveCorner(offset);
        else if (grip->m_role == FrameGripRole::Opposite)
            owner.moveOpposite(offset);
    }
    return S_OK;
}

void registerFrameGripParameter() {
    constexpr int32_t kGripsWithActions = 1048;
    IKrDefParamManager* registry = gpKrDefParamManager;
    // A parameter that is already registered is left alone, so its setting survives and a repeated
    // call adds nothing.
    if (!registry || registry->FindParam(kGripsWithActions))
        return;
    // The parameter below names this group, so the group is added first.
    registry->AddGroup(L"SampleGrips", L"Sample grips", 5, -1, -1, 0);
    registry->AddParameter(kGripsWithActions, L"SampleGrips", L"Grips with actions", 4, KRSVariant(true),
                           1023, 0, -1, -1, 0);
}
