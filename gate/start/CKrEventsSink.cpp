/*
 * Turns platform notifications into gate work: code 4 has the native gate build its class
 * hierarchy, code 14 has the queued curves replaced. Other codes are ignored, and the answer is
 * S_OK in each case.
 */
#include "start/CKrEventsSink.h"

#include "native/CKrNativeGate.h"
#include "events/KrsStartupEvents.h"

CKrEventsSink gEventsSink;

namespace {

constexpr int kClassesChanged = 4;
constexpr int kDrawingOpened = 14;

} // namespace

HRESULT CKrEventsSink::onNotify(int code, IKrObject*, intptr_t) {
    switch (code) {
    case kClassesChanged:
        gKrNativeGate.SetBuildHierarchy();
        gKrNativeGate.BuildClassHierarchy();
        break;
    case kDrawingOpened:
        krsReplaceQueuedCurves();
        break;
    default:
        break;
    }
    return S_OK;
}
