// The prompts of the input service: the point prompt with drag (GetEntity), the distance and angle
// prompts built on it, picking one object or selecting several, and the thread hooks that run while
// prompts run.
#include "events/KrsEntityMonitor.h"
#include "events/KrsInputState.h"

#include "IKrObjects/IKrEntity.h"
#include "IKrPainter.h"
#include "IKrObjects/IKrObjects.h"
#include "IKrObjects/IKrObjManager.h"
#include "KrTypGlobals.h"
#include "kernel/KrsGateCaptions.h"
#include "kernel/KrsHostWrappers.h"
#include "documents/CIdsManager.h"
#include "geometry/KrsGeConversions.h"
#include "geometry/KrsGetEntityGeometry.h"
#include "jig.h"

#include <cmath>
#include <cwchar>
#include <string>

namespace {

// The drag of one pass: a point, or a distance or an angle from the base point.
class KrsPromptJig : public AcEdJig {
public:
    enum class Mode { kPoint, kDistance, kAngle };
    Mode mode = Mode::kPoint;
    // acquireDist and acquireAngle dereference this unchecked, so those modes need it set before
    // drag(). Null is legal for kPoint, which then drags without a base. The point must outlive
    // the drag.
    const AcGePoint3d* base = nullptr;
    AcGePoint3d point;
    // A distance or, in kAngle mode, an angle in radians.
    double value = 0;

    DragStatus sampler() override {
        switch (mode) {
        case Mode::kDistance:
            return acquireDist(value, *base);
        case Mode::kAngle:
            return acquireAngle(value, *base);
        default:
            return base ? acquirePoint(point, *base) : acquirePoint(point);
        }
    }
};

// The whole text must parse: "12.5" and "1e3" are numbers, while "12mm", "12 " and an empty text
// are not, because wcstod stops before their end or has nothing to read.
bool isNumber(const std::wstring& text) {
    if (text.empty())
        return false;
    wchar_t* end = nullptr;
    std::wcstod(text.c_str(), &end);
    return end && *end == 0;
}

// Fetches what the user last typed. Line feeds are dropped because a trailing one would make
// isNumber fail and keep a keyword from matching.
std::wstring lastInput() {
    wchar_t buffer[256] = {};
    acedGetInput(buffer, 256);
    std::wstring text = static_cast<const wchar_t*>(krsFromHostText(buffer));
    std::erase(text, L'\n');
    return text;
}

// On failure the point is left untouched, and the false return tells GetEntity that there is
// nothing to restore.
bool readLastPoint(AcGePoint3d& point) {
    resbuf value{};
    if (acedGetVar(L"LASTPOINT", &value) != RTNORM)
        return false;
    point.set(value.resval.rpoint[0], value.resval.rpoint[1], value.resval.rpoint[2]);
    return true;
}
void writeLastPoint(const AcGePoint3d& point) {
    resbuf value{};
    // The host reads the value union according to restype, so it must be set along with the
    // coordinates.
    value.restype = RT3DPOINT;
    value.resval.rpoint[0] = point.x, value.resval.rpoint[1] = point.y, value.resval.rpoint[2] = point.z;
    acedSetVar(L"LASTPOINT", &value);
}

// ---- hooks -----------------------------------------------------------------------------------------

LRESULT CALLBACK messageFilterHook(int code, WPARAM wParam, LPARAM lParam) {
    KrsInputState& state = krsInputState();
    if (code == MSGF_MENU && lParam) {
        const MSG* message = reinterpret_cast<const MSG*>(lParam);
        // With MF_POPUP the low word is a submenu index rather than a command id, so the lookup by
        // command would not fit. A closing menu sends a high word of 0xFFFF, which contains that
        // bit too; the last highlighted text therefore outlives the menu and can be read after the
        // drag.
        if (message->message == WM_MENUSELECT && !(HIWORD(message->wParam) & MF_POPUP)) {
            wchar_t text[256] = {};
            if (GetMenuStringW(reinterpret_cast<HMENU>(message->lParam), LOWORD(message->wParam), text, 256,
                               MF_BYCOMMAND) > 0)
                state.menuText = text;
        }
    }
    return CallNextHookEx(state.messageFilterHook, code, wParam, lParam);
}

LRESULT CALLBACK keyboardHook(int code, WPARAM wParam, LPARAM lParam) {
    KrsInputState& state = krsInputState();
    if (code == HC_ACTION) {
        // Any key but Enter starts other input, so a remembered menu text no longer counts as the
        // answer.
        if (wParam != VK_RETURN)
            state.menuText.Empty();
        // Bit 31 of lParam is set on a key release and bit 29 while Alt is held; both cases are
        // kept from the dynamic input.
        const bool keyDown = !(lParam & 0x80000000) && !(lParam & 0x20000000);
        if (keyDown && IsWindowEnabled(adsw_acadMainWnd()) && !state.keyboardBusy &&
            state.running.GetSize() > 0) {
            // The dragged object's dynamic input takes the key when the focus is where the user types.
            state.keyboardBusy = true;
            // The last entry of running is the innermost prompt, and it alone is offered the key.
            // keyboardBusy stays set during the call so that a key arriving meanwhile does not
            // enter the handler again.
            bool consumed = false;
            if (krsFocusTakesDynamicInput())
                consumed = state.running[state.running.GetSize() - 1]->OnDynamicInputKey(wParam);
            state.keyboardBusy = false;
            // A nonzero return swallows the key: neither the target window nor the next hook gets
            // it.
            if (consumed)
                return 1;
        }
    }
    return CallNextHookEx(state.keyboardHook, code, wParam, lParam);
}

LRESULT CALLBACK mouseHook(int code, WPARAM wParam, LPARAM lParam) {
    KrsInputState& state = krsInputState();
    if (code == HC_ACTION && lParam) {
        const MOUSEHOOKSTRUCT* mouse = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
        wchar_t title[128] = {};
        const HWND parent = mouse->hwnd ? GetParent(mouse->hwnd) : nullptr;
        // The clicked window is recognised by its parent's title. A left click remembers the
        // window's text, and a later mouse move over such a window clears it again.
        if (parent && GetWindowTextW(parent, title, 128) > 0 &&
            std::wstring(title) == L"CAcDynInputWndControl") {
            if (wParam == WM_LBUTTONDOWN) {
                wchar_t text[128] = {};
                if (GetWindowTextW(mouse->hwnd, text, 128) > 0)
                    state.dynInputText = text;
            } else if (wParam == WM_MOUSEMOVE) {
                state.dynInputText.Empty();
            }
        }
    }
    return CallNextHookEx(state.mouseHook, code, wParam, lParam);
}

} // namespace

// Hook procedures receive no context pointer, so they and all monitors meet in this one instance,
// created on first use.
KrsInputState& krsInputState() {
    static KrsInputState state;
    return state;
}

// Hooks are set for the calling thread, and one already present is left alone. The returned bits
// (1 menu, 2 keyboard, 4 mouse) name the slots that were empty at this call: asking for the first
// two gives 3 at first and 0 while they are in place.
int krsInstallInputHooks(bool messageFilter, bool keyboard, bool mouse) {
    KrsInputState& state = krsInputState();
    const DWORD thread = GetCurrentThreadId();
    int installed = 0;
    if (messageFilter && !state.messageFilterHook) {
        state.messageFilterHook = SetWindowsHookExW(WH_MSGFILTER, messageFilterHook, nullptr, thread);
        installed |= 1;
    }
    if (keyboard && !state.keyboardHook) {
        state.keyboardHook = SetWindowsHookExW(WH_KEYBOARD, keyboardHook, nullptr, thread);
        installed |= 2;
    }
    if (mouse && !state.mouseHook) {
        state.mouseHook = SetWindowsHookExW(WH_MOUSE, mouseHook, nullptr, thread);
        installed |= 4;
    }
    return installed;
}

void krsRemoveInputHooks(int installed) {
    KrsInputState& state = krsInputState();
    // Clearing the handle lets a later install fill the slot again and makes a second removal do
    // nothing.
    const auto remove = [](HHOOK& hook) {
        if (hook)
            UnhookWindowsHookEx(hook);
        hook = nullptr;
    };
    if (installed & 1)
        remove(state.messageFilterHook);
    if (installed & 2)
        remove(state.keyboardHook);
    if (installed & 4)
        remove(state.mouseHook);
}

// Counts the drags of GetEntity in progress, nested ones included; PickObjects does not raise it.
int krsRunningPromptCount() {
    return krsInputState().nesting;
}

// ---- the point prompt ------------------------------------------------------------------------------

HRESULT CUniEntityMonitor::GetEntity(const wchar_t* prompt, uint32_t kindMask, KrsPickedGeometry* result,
                                     int32_t, void*) {
    // A caller may pass no result; the prompt then runs on a local one, and the sink still hears
    // of the pick. A zero mask means every kind.
    KrsPickedGeometry local;
    KrsPickedGeometry& answer = result ? *result : local;
    const uint32_t mask = kindMask ? kindMask : krs_kind::kAll;
    return UsesPlatformPick(mask) ? PlatformPick(prompt, mask, answer) : GetEntity(prompt, mask, answer);
}

// True means the sink dealt with the keyword and the prompt should run again. False, also when
// there is no sink, lets the keyword end the prompt. Text that is no known keyword is offered with
// id -1.
bool CUniEntityMonitor::OfferKeyword(int32_t id, const wchar_t* text) {
    return m_pSink && m_pSink->onKeyword(id, text);
}

// Runs passes until one yields a final answer. Each pass registers monitor, filter and hooks,
// drags, and takes them off again before the status is judged; continue then starts a new pass,
// break goes on to fill the result. On entry a point geometry in the result serves as the base
// point.
HRESULT CUniEntityMonitor::GetEntity(const wchar_t* prompt, uint32_t kindMask, KrsPickedGeometry& result) {
    KrsInputState& state = krsInputState();
    // Depths 0 to 3 may start another drag, so at most four are nested. The test precedes any
    // change to this monitor, whose outer prompt may still be running.
    if (state.nesting > 3)
        return E_FAIL;
    BuildPromptAndKeywords(prompt, m_bDirections);
    m_nKindMask = kindMask ? kindMask : krs_kind::kAll;
    m_nLastKeyword = -1;
    m_keywordResult.Empty();
    m_current = KrsPickedGeometry();
    const bool keepZ = (m_options.m_nFlags & KrEntityMonitorOptions::kKeepZ) != 0;
    // This points into the caller's result, so the result must not be written until the loop has
    // ended; later passes still read the base through it.
    const KrGePoint3d* basePoint =
        result.m_geometry.geometryType() == krs_kind::kPoint ? result.m_geometry.point() : nullptr;
    const AcGePoint3d base = basePoint ? asAcGePoint3d(*basePoint) : AcGePoint3d();
    m_bPromptHasBasePoint = basePoint != nullptr;
    // Distance wins when both flags are set.
    const bool distance = (m_nPromptFlags & krs_prompt::kDistance) != 0;
    const bool angle = !distance && (m_nPromptFlags & krs_prompt::kAngle) != 0;

    enum class Answer { kNormal, kEmpty, kOther, kCancel } answer = Answer::kCancel;
    double acquired = 0;
    for (;;) {
        KrsPromptJig jig;
        int controls = AcEdJig::kAccept3dCoordinates;
        if (m_nPromptFlags & krs_prompt::kNoZero)
            controls |= AcEdJig::kNoZeroResponseAccepted;
        if (m_nPromptFlags & krs_prompt::kNoNegative)
            controls |= AcEdJig::kNoNegativeResponseAccepted;
        if (m_nPromptFlags & krs_prompt::kAnyText)
            controls |= AcEdJig::kAcceptOtherInputString;
        // The sense is reversed here: Enter is accepted unless kNoEmpty forbids it.
        if (!(m_nPromptFlags & krs_prompt::kNoEmpty))
            controls |= AcEdJig::kNullResponseAccepted;
        jig.setUserInputControls(static_cast<AcEdJig::UserInputControls>(controls));
        jig.setKeywordList(krsToHostText(m_keywordList));

        RefreshLayoutViewports();
        // Undone by RestoreSnapSettings after the drag, in each pass, so the sink and the caller
        // run with the user's own settings.
        ImposeSnapSettings();
        AcApDocument* document = acDocManager->curDocument();
        AcEdInputPointManager* manager = document ? document->inputPointManager() : nullptr;
        IKrPainter* painter = KrGetPainter();
        if (painter)
            painter->beginManualDraw(adsw_acadDocWnd());
        if (manager) {
            // Registered for this pass alone. Without the matching removal below, the next pass
            // would register the same monitor and filter once more.
            manager->addPointMonitor(this);
            manager->registerPointFilter(&m_filter);
        }
        ++state.nesting;
        krsInstallInputHooks(true, true, false);
        // Texts left from an earlier pass would otherwise be taken for the answer to this one,
        // since menu text outranks typed text below.
        state.menuText.Empty();
        state.dynInputText.Empty();
        // The keyboard hook sends keys to the last entry, so entries must be added and removed in
        // stack order; the removal after the drag takes the last one.
        state.running.Add(this);
        m_bEnterPosted = false;
        jig.setDispPrompt(krsToHostText(m_prompt));

        // Starting from kCancel means that a drag which sets no status counts as cancelled.
        AcEdJig::DragStatus status = AcEdJig::kCancel;
        std::wstring typed;
        try {
            if (basePoint) {
                m_filter.m_bHasBasePoint = true;
                m_filter.m_basePoint = *basePoint;
                AcGePoint3d last;
                // LASTPOINT is borrowed for the drag: relative input such as @10,0 counts from it,
                // so it is set to the base point and put back afterwards if it could be read.
                const bool hadLast = readLastPoint(last);
                writeLastPoint(base);
                jig.base = &base;
                jig.mode = distance ? KrsPromptJig::Mode::kDistance
                           : angle  ? KrsPromptJig::Mode::kAngle
                                    : KrsPromptJig::Mode::kPoint;
                status = jig.drag();
                if (hadLast)
                    writeLastPoint(last);
                typed = lastInput();
                m_filter.m_bHasBasePoint = false;
                m_filter.m_nDirectionMode = CUniInputPointFilter::kNone;
            } else {
                status = jig.drag();
                typed = lastInput();
                // Where any text is allowed, a typed number is meant as text, not as a point. For
                // "25" the sink first gets m_previous, then the status becomes kOther and the text
                // goes on through m_keywordResult.
                if (status == AcEdJig::kNormal && isNumber(typed) &&
                    (m_nPromptFlags & krs_prompt::kAnyText)) {
                    bool highlight = false;
                    if (m_pSink)
                        m_pSink->onPicked(m_previous, &highlight);
                    status = AcEdJig::kOther;
                }
            }
        } catch (...) {
            // A failed acquisition is reported and counts as cancelled, never as a taken point.
            krsLogError(E_FAIL, L"CUniEntityMonitor::GetEntity::jig.acquireXXX() failed", "EntityMonitor",
                        467);
            status = AcEdJig::kCancel;
            m_filter.m_bHasBasePoint = false;
        }
        // A chosen menu item wins over typed text.
        m_keywordResult = state.menuText.IsEmpty() ? KrsStringW(typed.c_str()) : state.menuText;

        state.running.RemoveAt(state.running.GetSize() - 1);
        // The hooks are shared by nested prompts, so they stay until the outermost drag ends:
        // going from 2 to 1 keeps them, from 1 to 0 removes them.
        if (--state.nesting <= 0) {
            state.nesting = 0;
            krsRemoveInputHooks(1 | 2);
        }
        if (manager) {
            // revokePointFilter takes no argument, so this check keeps it from dropping a filter
            // that someone else put on top.
            if (manager->currentPointFilter() == &m_filter)
                manager->revokePointFilter();
            manager->removePointMonitor(this);
        }
        if (painter)
            painter->endManualDraw();
        removePassDrawing();
        m_filter.m_nDirectionMode = CUniInputPointFilter::kNone;
        m_filter.m_bHasFilteredPoint = false;
        RestoreSnapSettings();

        // The answer.
        if (status == AcEdJig::kNormal) {
            answer = Answer::kNormal;
            if (distance || angle) {
                acquired = jig.value;
                // The sink is told again only if the final value differs from the one in
                // m_current, as a typed value may.
                if (m_pSink && std::fabs(acquired - m_current.m_dValue) > 1e-4) {
                    const KrGePoint3d from = basePoint ? *basePoint : KrGePoint3d(0, 0, 0);
                    // A value alone has no position, so one is made up for the sink. Distance 50
                    // from (10, 20) gives (60, 20); angle pi/2 from (0, 0) gives a point 1000
                    // units up the Y axis.
                    const KrGePoint3d to = distance
                                               ? KrGePoint3d(from.x + acquired, from.y, keepZ ? from.z : 0)
                                               : KrGePoint3d(from.x + 1000 * std::cos(acquired),
                                                             from.y + 1000 * std::sin(acquired), 0);
                    m_current.m_snapPoint = m_current.m_pickPoint = to;
                    m_current.m_dValue = acquired;
                    bool highlight = false;
                    m_pSink->onPicked(m_current, &highlight);
                }
            } else {
                KrGePoint3d point = asKrGePoint3d(jig.point);
                if (!keepZ)
                    point.z = 0;
                const KrGePoint3d& effective = m_current.m_snapPoint;
                // If the final point is not the one m_current holds, for example after typed
                // coordinates, the object and geometry recorded there do not belong to it and are
                // cleared. Within 1e-4 on each axis they are kept as the picked object.
                if (std::fabs(point.x - effective.x) > 1e-4 || std::fabs(point.y - effective.y) > 1e-4 ||
                    std::fabs(point.z - effective.z) > 1e-4) {
                    m_current.m_snapPoint = m_current.m_pickPoint = point;
                    m_current.m_objectId = m_current.m_ownerId = krsWorkID();
                    m_current.m_geometry.setNull();
                    m_current.m_nKind = 0;
                    bool highlight = false;
                    if (m_pSink)
                        m_pSink->onPicked(m_current, &highlight);
                }
            }
            // The sink may already have the point, but a number in the input turns the answer into
            // text, which is offered at the end of the loop with id -1.
            if ((m_nPromptFlags & krs_prompt::kNumberAfterPoint) &&
                isNumber(static_cast<const wchar_t*>(m_keywordResult)))
                answer = Answer::kOther;
            else
                break;
        } else if (status >= AcEdJig::kKW1) {
            // The index counts from the first keyword. With three names, 0 to 2 are those names, 3
            // cancels, and with m_bDirections 4 is direction 0, 5 is direction 1 and so on.
            const int index = status - AcEdJig::kKW1;
            const int count = m_acsEngComNames.GetSize();
            if (index == count) {
                answer = Answer::kCancel;
                break;
            }
            if (m_bDirections && index > count) {
                // Direction keywords change the running prompt and are not shown to the sink.
                ApplyDirectionKeyword(index - count - 1);
                continue;
            }
            if (index < 0 || index > count) {
                KRS_ASSERT_AT(false, "(iIndex >= 0 && iIndex < m_acsEngComNames.GetSize())", "EntityMonitor",
                              589);
                answer = Answer::kCancel;
                break;
            }
            m_keywordResult = m_acsEngComNames[index];
            m_nLastKeyword = m_keywordIds[index];
            if (OfferKeyword(m_nLastKeyword, m_keywordResult))
                continue;
            answer = Answer::kOther;
            break;
        } else if (status == AcEdJig::kNull) {
            answer = Answer::kEmpty;
            // Enter ends the prompt as empty when it was posted or when there is no default
            // keyword (-1). Otherwise it stands for the default keyword, which is offered to the
            // sink like a typed one.
            if (m_bEnterPosted || m_nDefaultKeyword == -1)
                break;
            // Searched from the back, so with a repeated id the last name wins. If the id is not
            // listed, the text stays as it was, yet the id is still reported.
            for (int i = m_keywordIds.GetSize() - 1; i >= 0; --i)
                if (m_keywordIds[i] == m_nDefaultKeyword) {
                    m_keywordResult = m_acsEngComNames[i];
                    break;
                }
            m_nLastKeyword = m_nDefaultKeyword;
            if (OfferKeyword(m_nLastKeyword, m_keywordResult))
                continue;
            answer = Answer::kOther;
            break;
        } else if (status == AcEdJig::kOther) {
            answer = Answer::kOther;
        } else {
            answer = Answer::kCancel;
            break;
        }
        // Other input.
        if (OfferKeyword(-1, m_keywordResult))
            continue;
        break;
    }

    // The caller's result.
    result.m_snapPoint = m_current.m_snapPoint;
    result.m_pickPoint = m_current.m_pickPoint;
    result.m_objectId = m_current.m_objectId;
    result.m_ownerId = m_current.m_ownerId;
    result.m_dValue = acquired;
    // Without a recorded geometry the answer is a bare point. A mask of exactly kPoint also gets a
    // point, even over an object, whose ids still go to the caller.
    if (m_current.m_geometry.geometryType() == 0) {
        result.m_geometry.setPoint(m_current.m_snapPoint);
    } else {
        result.m_param = m_current.m_param;
        if (m_nKindMask == krs_kind::kPoint)
            result.m_geometry.setPoint(m_current.m_snapPoint);
        else
            result.m_geometry = m_current.m_geometry;
    }
    result.m_nKind = result.m_geometry.geometryType();
    // The kind must fit the mask, except for keywords and pure point prompts. With a mask of
    // lines, a pick in empty space is a point and becomes a cancel; a line or arc passes for
    // kPolyline as a segment of it.
    if (answer != Answer::kOther && m_nKindMask != krs_kind::kPoint) {
        const uint32_t kind = static_cast<uint32_t>(result.m_nKind);
        const bool segment =
            (m_nKindMask & krs_kind::kPolyline) && (kind == krs_kind::kLine || kind == krs_kind::kCircArc);
        if (!(kind & m_nKindMask) && !segment)
            answer = Answer::kCancel;
    }
    // Each way out of the loop comes through here, which pairs this call with
    // BuildPromptAndKeywords at the top.
    EndPromptKeywords();
    switch (answer) {
    case Answer::kOther:
        // Only geometry and kind are emptied; the points and ids filled above remain in the
        // result.
        result.m_geometry.setNull();
        result.m_nKind = 0;
        return KRS_S_KEYWORD;
    case Answer::kEmpty:
        // Tells an Enter posted by the program from one given by the user. The flag is used up
        // here.
        if (m_bEnterPosted) {
            m_bEnterPosted = false;
            return KRS_S_INPUT_COMPLETE;
        }
        return S_FALSE;
    case Answer::kNormal:
        return S_OK;
    default:
        result.m_geometry.setNull();
        result.m_nKind = 0;
        return E_FAIL;
    }
}

HRESULT CUniEntityMonitor::PromptPoint(const wchar_t* prompt, KrGePoint3d& point) {
    // The caller's point changes on S_OK alone; an empty answer, a keyword or a cancel leaves it
    // as it was.
    KrsPickedGeometry result;
    const HRESULT hr = GetEntity(prompt, krs_kind::kPoint, result);
    if (hr == S_OK)
        point = result.m_snapPoint;
    return hr;
}

HRESULT CUniEntityMonitor::PromptValueFrom(const wchar_t* prompt, const KrGePoint3d& basePoint,
                                           double& value) {
    KrsPickedGeometry result;
    // The base point travels in through the result. The prompt flags must ask for a distance or an
    // angle beforehand: with neither, GetEntity takes a point and m_dValue comes back as 0.
    result.m_geometry.setPoint(basePoint);
    const HRESULT hr = GetEntity(prompt, krs_kind::kPoint, result);
    if (hr == S_OK)
        value = result.m_dValue;
    return hr;
}

// ---- picking objects -------------------------------------------------------------------------------

namespace {

resbuf* selectionKeywordCallback(const ACHAR* keyword) {
    // The callback gets no context, so the keyword is left in the shared state, where PickObjects
    // finds it after acedSSGet returns.
    krsInputState().selectionKeyword = krsFromHostText(keyword);
    // The current space block's name: the host ends the selection with an error.
    resbuf* answer = acutNewRb(RTENAME);
    AcDbDatabase* database = acdbHostApplicationServices()->workingDatabase();
    if (database)
        acdbGetAdsName(answer->resval.rlname,
                       database->tilemode() ? database->modelSpaceId() : database->paperSpaceId());
    return answer;
}

// The entities of a selection set appended to `ids`.
void appendSelection(const ads_name selection, AcDbObjectIdArray& ids) {
    // Stays 0 if the length cannot be read, so nothing is appended. Members whose id cannot be
    // resolved are skipped.
    int32_t length = 0;
    acedSSLength(selection, &length);
    for (int32_t i = 0; i < length; ++i) {
        ads_name name;
        AcDbObjectId id;
        if (acedSSName(selection, i, name) == RTNORM && acdbGetObjectId(id, name) == Acad::eOk)
            ids.append(id);
    }
}

// The platform object's geometry nearest to a point: a platform entity's own, else the host entity's.
void geometryNear(const AcDbObjectId& id, const KrGePoint3d& point, KrsEntityGeometry& geometry) {
    IKrObject* object = nullptr;
    if (gpKrObjManager && gpIdsManager &&
        gpKrObjManager->GetObject(&object, gpIdsManager->getKrsIdByAcadId(id, true)) == S_OK && object) {
        // An object without a view, or with no geometry near the point, leaves the geometry unset,
        // and the host entity is asked instead. The type test below decides this, so the geometry
        // must arrive empty for the fallback to work.
        if (IKrEntity* entity = krsDrawingViewOf(object)) {
            const int index = krsNearestGeometry(entity->m_Geometry, point);
            if (index >= 0)
                geometry = entity->m_Geometry[index];
        }
        object->Release();
        if (geometry.geometryType() != 0)
            return;
    }
    AcDbEntity* entity = nullptr;
    if (acdbOpenAcDbEntity(entity, id, AcDb::kForRead) == Acad::eOk) {
        krsGetEntityGeometryWithStyle(geometry, entity);
        entity->close();
    }
}

} // namespace

HRESULT CUniEntityMonitor::SelectEntity(const wchar_t* prompt, krsWorkID& id, KrGePoint3d* point,
                                        KrsEntityGeometry* geometry) {
    KrsArray<krsWorkID> ids;
    const HRESULT hr = PickObjects(prompt, true, ids, point, geometry);
    // An empty id is handed back for every outcome but S_OK, so no earlier id survives a failed
    // pick.
    id = hr == S_OK && ids.GetSize() > 0 ? ids[0] : krsWorkID();
    return hr;
}

HRESULT CUniEntityMonitor::SelectEntities(const wchar_t* prompt, KrsArray<krsWorkID>& ids) {
    // PickObjects appends to the array, so it is emptied here.
    ids.RemoveAll();
    return PickObjects(prompt, false, ids, nullptr, nullptr);
}

HRESULT CUniEntityMonitor::PickObjects(const wchar_t* prompt, bool single, KrsArray<krsWorkID>& ids,
                                       KrGePoint3d* point, KrsEntityGeometry* geometry) {
    KrsInputState& state = krsInputState();
    const KrsStringW text = prompt && *prompt ? KrsStringW(prompt) : krsGateString(single ? 32966 : 32779);
    BuildPromptAndKeywords(text, false);
    m_keywordResult.Empty();
    m_nLastKeyword = -1;
    const bool keepZ = (m_options.m_nFlags & KrEntityMonitorOptions::kKeepZ) != 0;
    enum class Answer { kNormal, kEmpty, kKeyword, kError } answer = Answer::kError;
    AcDbObjectIdArray chosen;
    AcGePoint3d picked;

    // What was selected before the prompt.
    if (!point) {
        // An earlier selection has no pick point, so it is used only if the caller wants none. A
        // single pick needs exactly one object: with three preselected the prompt still appears.
        ads_name first = {0, 0};
        int32_t length = 0;
        if (krs_acedSSGet(L"_I", nullptr, nullptr, nullptr, first) == RTNORM &&
            acedSSLength(first, &length) == RTNORM && (single ? length == 1 : length >= 1)) {
            appendSelection(first, chosen);
            acutPrintf(L"%ls", static_cast<const wchar_t*>(krsToHostText(m_prompt)));
            // The objects are consumed: clearing the selection keeps the next prompt or command
            // from taking them again.
            acedSSSetFirst(nullptr, nullptr);
            answer = Answer::kNormal;
        }
        // The set is freed whether or not it was used, as the host allows a limited number of open
        // sets.
        if (first[0] || first[1])
            acedSSFree(first);
    }
    while (answer != Answer::kNormal) {
        state.selectionKeyword.Empty();
        int rc = RTERROR;
        ads_name selection = {0, 0};
        if (single) {
            // acedInitGet holds for the next input call only, so each pass repeats it.
            acedInitGet(0, krsToHostText(m_keywordList));
            ads_name entity;
            ads_point at = {0, 0, 0};
            rc = acedEntSel(krsToHostText(m_prompt), entity, at);
            if (rc == RTNORM) {
                AcDbObjectId id;
                if (acdbGetObjectId(id, entity) == Acad::eOk)
                    chosen.append(id);
                picked.set(at[0], at[1], keepZ ? at[2] : 0);
            } else if (rc == RTERROR || rc == RTNONE) {
                rc = RTNONE; // a missed pick or Enter
            }
        } else {
            const bool keywords = m_localNames.GetSize() > 0;
            const KrsStringW hostPrompt = krsToHostText(m_prompt);
            // The ":$" option expects two prompts, one for adding and one for removing objects;
            // both get the same text.
            const ACHAR* prompts[2] = {hostPrompt, hostPrompt};
            if (keywords)
                acedInitGet(0, krsToHostText(m_keywordList));
            // The callback is global to the host, so the previous one is put back as soon as the
            // selection returns.
            resbuf* (*previous)(const ACHAR*) = nullptr;
            acedSSGetKwordCallbackPtr(&previous);
            acedSSSetKwordCallbackPtr(selectionKeywordCallback);
            rc = acedSSGet(keywords ? L":$:K" : L":$", prompts, nullptr, nullptr, selection);
            acedSSSetKwordCallbackPtr(previous);
            // The keyword callback ends the selection with an error. A stored keyword tells that
            // case from an ordinary failure, which is treated as an empty answer.
            if (rc == RTERROR)
                rc = state.selectionKeyword.IsEmpty() ? RTNONE : RTKWORD;
        }
        if (rc == RTNORM) {
            answer = Answer::kNormal;
            if (!single) {
                appendSelection(selection, chosen);
                acedSSFree(selection);
            }
            break;
        }
        if (rc == RTKWORD) {
            // acedEntSel does not go through the callback, so after a single pick the keyword is
            // read from the last input.
            if (state.selectionKeyword.IsEmpty())
                state.selectionKeyword = lastInput().c_str();
            if (!state.selectionKeyword.IsEmpty()) {
                KrsStringW keyword = state.selectionKeyword;
                // The two name arrays run in parallel: a match at i among the local names,
                // ignoring case, is replaced by entry i of m_acsEngComNames, the form looked up
                // next.
                for (int i = 0; i < m_localNames.GetSize(); ++i)
                    if (m_localNames[i].CompareNoCase(state.menuText) == 0 ||
                        m_localNames[i].CompareNoCase(keyword) == 0)
                        keyword = m_acsEngComNames[i];
                answer = Answer::kKeyword;
                // An unknown name still ends the prompt as a keyword, but sets neither text nor
                // id.
                if (const int index = FindGlobalName(keyword); index >= 0) {
                    m_keywordResult = keyword;
                    m_nLastKeyword = m_keywordIds[index];
                    if (OfferKeyword(m_nLastKeyword, m_keywordResult)) {
                        // The sink has dealt with the keyword, so it is forgotten; otherwise a
                        // later successful pick would still carry it.
                        m_keywordResult.Empty();
                        m_nLastKeyword = -1;
                        continue;
                    }
                }
                break;
            }
            rc = RTNONE;
        }
        if (rc == RTNONE) {
            answer = Answer::kEmpty;
            if (m_nDefaultKeyword == -1)
                break;
            // Searched from the front, unlike in GetEntity, so with a repeated id the first name
            // wins. An unlisted id leaves the text alone but is still reported.
            if (const int index =
                    [&] {
                        for (int i = 0; i < m_keywordIds.GetSize(); ++i)
                            if (m_keywordIds[i] == m_nDefaultKeyword)
                                return i;
                        return -1;
                    }();
                index >= 0)
                m_keywordResult = m_acsEngComNames[index];
            m_nLastKeyword = m_nDefaultKeyword;
            if (OfferKeyword(m_nLastKeyword, m_keywordResult))
                continue;
            answer = Answer::kKeyword;
            break;
        }
        answer = Answer::kError;
        break;
    }
    if (answer == Answer::kNormal) {
        // A pick whose objects could not be resolved to ids is a failure, not an empty answer.
        if (chosen.length() == 0)
            answer = Answer::kError;
        for (const AcDbObjectId& id : chosen) {
            // Without an id manager an empty id is added, so the number of entries still matches
            // the objects chosen.
            ids.Add(gpIdsManager ? gpIdsManager->getKrsIdByAcadId(id, true) : krsWorkID());
            if (single)
                break;
        }
        if (single && chosen.length() > 0) {
            if (point)
                *point = asKrGePoint3d(picked);
            if (geometry)
                geometryNear(chosen[0], asKrGePoint3d(picked), *geometry);
        }
    }
    // Preselection, keyword, cancel and error all pass through here, matching
    // BuildPromptAndKeywords above.
    EndPromptKeywords();
    switch (answer) {
    case Answer::kKeyword:
        return KRS_S_KEYWORD;
    case Answer::kEmpty:
        return S_FALSE;
    case Answer::kNormal:
        return S_OK;
    default:
        return E_FAIL;
    }
}
