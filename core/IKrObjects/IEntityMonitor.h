// IEntityMonitor: the platform's interactive input service in the host. The platform gets one from
// its context (CreateEntityMonitor, which hands out the host's own through the native gate) and asks
// it for points, keywords, distances, angles and objects; the client hears what lies under the cursor
// through its IUniEntMonitorSink. A reference-counted service object; the operations keep their slot
// order (0 and 1 are IMObject's).
#pragma once

#include "KRSTypes/IMObject.h"
#include "KRSTypes/KrsEventSinks.h"
#include "KrGeL.h"
#include "krsWorkID.h"
#include "krstempl/KrsArray.h"
#include "krstempl/KrsString.h"

#include <cstdint>

class KrsEntityGeometry;
class KrsPickedGeometry;
struct KrModificatorHint;

// Results of the prompts besides S_OK, S_FALSE (an empty answer) and E_FAIL (cancelled).
constexpr HRESULT KRS_S_KEYWORD = 0x0004BA01;        // a keyword or other text (GetLastKeyword)
constexpr HRESULT KRS_S_INPUT_COMPLETE = 0x0004BA09; // the dynamic input completed the input

// Prompt flags of SetKeywords (readable and writable through GetSettingsPointers).
namespace krs_prompt {
constexpr int32_t kNoEmpty = 0x1;
constexpr int32_t kNoZero = 0x2;
constexpr int32_t kNoNegative = 0x4;
constexpr int32_t kRubberBand = 0x20;
constexpr int32_t kAnyText = 0x80;
constexpr int32_t kNumberAfterPoint = 0x200;
constexpr int32_t kKeepKeywords = 0x400;
constexpr int32_t kDistance = 0x10000000;
constexpr int32_t kAngle = 0x20000000;
} // namespace krs_prompt

class IEntityMonitor : public IMObject {
public:
    // 2: the client and its options (copied; null: the defaults; a null sink: no client)
    virtual HRESULT SetSink(IUniEntMonitorSink* sink, const KrEntityMonitorOptions* options) = 0;
    // 3: objects neither snapped to nor reported
    virtual HRESULT SetExcludedObjects(const KrsArray<krsWorkID>& ids) = 0;
    // 4: a point (or an object's geometry of the kinds of `kindMask`) at the cursor; a point held by
    // the result on entry is the base point
    virtual HRESULT GetEntity(const wchar_t* prompt, uint32_t kindMask, KrsPickedGeometry* result,
                              int32_t reserved, void* reservedPointer) = 0;
    // 5, 6: an angle (radians), from a base point
    virtual HRESULT GetAngle(const wchar_t* prompt, double& angle) = 0;
    virtual HRESULT GetAngle(const wchar_t* prompt, double& angle, const KrGePoint3d& basePoint) = 0;
    // 7, 8: a distance, from a base point
    virtual HRESULT GetDistance(const wchar_t* prompt, double& distance) = 0;
    virtual HRESULT GetDistance(const wchar_t* prompt, double& distance, const KrGePoint3d& basePoint) = 0;
    // 9: the status line's text
    virtual HRESULT SetStatusText(const wchar_t* text) = 0;
    // 10
    virtual int32_t GetMonitorKind() = 0;
    // 11
    virtual HRESULT NotSupported1(void** out) = 0;
    // 12
    virtual IUnknown* GetNullInterface() = 0;
    // 13: the objects under the cursor at the last input point
    virtual HRESULT GetApertureObjects(KrsArray<krsWorkID>& ids) = 0;
    // 14
    virtual bool IsKeyDown(int32_t virtualKey) = 0;
    // 15: the running prompt is cancelled (ESC)
    virtual HRESULT CancelInput() = 0;
    // 16: prompt flags (krs_prompt) and keyword definition of the next prompt
    virtual HRESULT SetKeywords(int32_t promptFlags, const wchar_t* definition) = 0;
    // 17: the keyword id and the text of the last prompt; S_FALSE when none was entered
    virtual HRESULT GetLastKeyword(int32_t& id, KrsStringW* text) = 0;
    // 18: a keyword alone
    virtual HRESULT GetKeyword(const wchar_t* prompt) = 0;
    // 19: the hints shown in the status line (null or 0: none)
    virtual HRESULT SetModifierHints(const KrModificatorHint* hints, int32_t count) = 0;
    // 20: one object picked
    virtual HRESULT SelectEntity(const wchar_t* prompt, krsWorkID& id, KrGePoint3d* point,
                                 KrsEntityGeometry* geometry) = 0;
    // 21: objects selected
    virtual HRESULT SelectEntities(const wchar_t* prompt, KrsArray<krsWorkID>& ids) = 0;
    // 22
    virtual HRESULT NotSupported2() = 0;
    // 23: where the options and the prompt flags live, to change them in place
    virtual HRESULT GetSettingsPointers(KrEntityMonitorOptions** options, int32_t** promptFlags) = 0;

protected:
    ~IEntityMonitor() = default;
};
