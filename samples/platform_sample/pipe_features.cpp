// A pipe's arrowheads and features (pipe_features.h).
#include "pipe_features.h"

#include "IKrObjects/IKrContext.h"
#include "KrTypGlobals.h"

#include <iterator>

namespace {

// getAllowedArrows hands out a pointer to this array, so it must stay in static storage.
constexpr KRS_ARROW kPipeArrows[] = {KRS_ARROW_NONE, KRS_ARROW_CLOSED_FILLED, static_cast<KRS_ARROW>(14),
                                     static_cast<KRS_ARROW>(23)};
// Index 0 is the start and 1 the end, the same numbering as in m_arrows and findArrow.
constexpr const wchar_t* kEndNames[] = {L"start", L"end"};
constexpr int32_t kPointWithDirection = 3; // a point and a direction feature: highlighted as both

} // namespace

// On false, out is left untouched and the caller goes on to the base class.
bool PipeFeatures::queryFeatures(REFIID id, void** out) {
    if (!out)
        return false;
    if (IsEqualGUID(id, IID_IKrArrowHost))
        *out = static_cast<IKrArrowHost*>(this);
    else if (IsEqualGUID(id, IID_IKrStdObject))
        *out = static_cast<IKrStdObject*>(this);
    else
        return false;
    AddRef();
    return true;
}

HRESULT PipeFeatures::findArrow(const KrGePoint3d& point, KRS_ARROW* kind, int32_t* index, double tolerance) {
    if (!kind || !index)
        return E_POINTER;
    const KrGePoint3d ends[2] = {pipeStart(), pipeEnd()};
    for (int32_t i = 0; i < 2; ++i) {
        // The start is tested first and wins when both ends are in reach: on a pipe of length 1, a
        // point at the end with tolerance 2 gives index 0. With no hit the outputs keep their
        // values.
        if (ends[i].distanceTo(point) <= tolerance) {
            *kind = m_arrows[i];
            *index = i;
            return S_OK;
        }
    }
    return S_FALSE;
}

HRESULT PipeFeatures::getAllowedArrows(const KRS_ARROW** kinds, int32_t* count) {
    if (!kinds || !count)
        return E_POINTER;
    *kinds = kPipeArrows;
    *count = static_cast<int32_t>(std::size(kPipeArrows));
    return S_OK;
}

HRESULT PipeFeatures::setArrow(KRS_ARROW kind, int32_t index) {
    // The index addresses both m_arrows and kEndNames, which have two elements each.
    if (index < 0 || index > 1)
        return E_INVALIDARG;
    m_arrows[index] = kind;
    if (IKrContext* context = gpKrContext) {
        KrsStringW text;
        text.Format(L"Pipe %s arrowhead set to kind %d.", kEndNames[index], static_cast<int>(kind));
        context->PrintMessage(text, 0);
    }
    return S_OK;
}

// Builds the list afresh from the current ends. The pointer leads to a member, so the next call
// replaces its contents.
const KrsNamedPropertyList* PipeFeatures::getPropertyList() {
    const KrGePoint3d ends[2] = {pipeStart(), pipeEnd()};
    KrGeVector3d along = ends[1] - ends[0];
    // A pipe of zero length has no direction; its vector stays zero.
    if (along.length() > 0)
        along.normalize();
    m_features.m_entries.RemoveAll();
    for (int i = 0; i < 2; ++i) {
        KrsNamedProperty feature;
        feature.setName(kEndNames[i]);
        feature.m_value.m_point = ends[i];
        // Both directions point out of the pipe: from (0,0) to (10,0), the start gets (-1,0) and
        // the end (1,0).
        feature.m_value.m_vector = i == 0 ? -along : along;
        feature.m_word = kPointWithDirection;
        m_features.Add(feature);
    }
    return &m_features;
}
