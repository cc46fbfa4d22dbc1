// IKrsNativeView: the platform's view of a drawing in its host: world and window-pixel conversions,
// framing objects and boxes, zoom, redraw, the view window and a colour that contrasts with the
// background. Slot order is binding. The defaults that are not implemented trace "Method
// IKrsNativeView::<name> is not implemented" (flags 0x8040000, colour 80) and answer as listed.
#pragma once

#include "IKrObjects/KrsPlatformInterface.h"
#include "KRSTypes/IKrObject.h"
#include "KrGeL.h"
#include "krsBoundBlock.h"
#include "krsWorkIDArray.h"

#include "windows.h"

#include <cmath>
#include <cstdint>

void krsNativeViewNotImplemented(const wchar_t* name, int line);
#define KRS_NATIVE_VIEW_NOT_IMPLEMENTED(name) krsNativeViewNotImplemented(name, __LINE__)

class IKrsNativeView : public virtual IKrObject {
    KRS_PLATFORM_INTERFACE(IKrsNativeView, IKrObject)
public:
    // 0, 1: a world point to its window pixel and back
    virtual HRESULT tfmW2DC(const KrGePoint3d& /*world*/, int pixel[2]) {
        pixel[0] = pixel[1] = 0;
        KRS_NATIVE_VIEW_NOT_IMPLEMENTED(L"tfmW2DC");
        return E_NOTIMPL;
    }
    virtual HRESULT tfmDC2W(const int /*pixel*/[2], KrGePoint3d& world) {
        world = KrGePoint3d(0, 0, 0);
        KRS_NATIVE_VIEW_NOT_IMPLEMENTED(L"tfmDC2W");
        return E_NOTIMPL;
    }
    // 2, 3: the world-to-window matrix and its inverse
    virtual HRESULT getWorldToDC(KrGeMatrix3d& matrix) {
        matrix.setToIdentity();
        KRS_NATIVE_VIEW_NOT_IMPLEMENTED(L"getWorldToDC");
        return E_NOTIMPL;
    }
    virtual HRESULT getDCToWorld(KrGeMatrix3d& matrix) {
        matrix.setToIdentity();
        KRS_NATIVE_VIEW_NOT_IMPLEMENTED(L"getDCToWorld");
        return E_NOTIMPL;
    }
    // 4, 5 (the platform's camera record)
    virtual HRESULT getCamera(void* /*camera*/) {
        KRS_NATIVE_VIEW_NOT_IMPLEMENTED(L"getCamera");
        return E_NOTIMPL;
    }
    virtual HRESULT setCamera(const void* /*camera*/) {
        KRS_NATIVE_VIEW_NOT_IMPLEMENTED(L"setCamera");
        return E_NOTIMPL;
    }
    // 6: the world size of one pixel at a point (the types library's own body: the distance of the
    // point's pixel and its right neighbour in the world); 7 forwards to 6
    virtual double getPixelSize(const KrGePoint3d& point) {
        int pixel[2] = {};
        KrGePoint3d a, b;
        if (FAILED(tfmW2DC(point, pixel)) || FAILED(tfmDC2W(pixel, a)))
            return 0.0;
        ++pixel[0];
        if (FAILED(tfmDC2W(pixel, b)))
            return 0.0;
        return std::hypot(b.x - a.x, b.y - a.y);
    }
    virtual double getPixelSize2(const KrGePoint3d& point) { return getPixelSize(point); }
    // 8-10: one object, several objects, a box framed (factor above 1: a window smaller than the box)
    virtual HRESULT makeObjectVisible(const krsWorkID& /*id*/, double /*factor*/) {
        KRS_NATIVE_VIEW_NOT_IMPLEMENTED(L"makeObjectVisible");
        return E_NOTIMPL;
    }
    virtual HRESULT makeObjectsVisible(const krsWorkIDArray& /*ids*/, double /*factor*/) {
        KRS_NATIVE_VIEW_NOT_IMPLEMENTED(L"makeObjectsVisible");
        return E_NOTIMPL;
    }
    virtual HRESULT makeBoundVisible(const _krsBoundBlock& /*box*/, double /*factor*/) {
        KRS_NATIVE_VIEW_NOT_IMPLEMENTED(L"makeBoundVisible");
        return E_NOTIMPL;
    }
    // 11: zoom by a factor
    virtual HRESULT zoom(double /*factor*/) {
        KRS_NATIVE_VIEW_NOT_IMPLEMENTED(L"zoom");
        return E_NOTIMPL;
    }
    // 12 (the platform's painter)
    virtual HRESULT attachPainter(void* /*painter*/) {
        KRS_NATIVE_VIEW_NOT_IMPLEMENTED(L"attachPainter");
        return E_NOTIMPL;
    }
    // 13
    virtual bool isPerspective() {
        KRS_NATIVE_VIEW_NOT_IMPLEMENTED(L"isPerspective");
        return false;
    }
    // 14: redraw
    virtual HRESULT update() {
        KRS_NATIVE_VIEW_NOT_IMPLEMENTED(L"update");
        return E_NOTIMPL;
    }
    // 15: the view's window
    virtual HWND getViewHWND() {
        KRS_NATIVE_VIEW_NOT_IMPLEMENTED(L"getViewHWND");
        return nullptr;
    }
    // 16: a colour that contrasts with the background (0x00BBGGRR)
    virtual uint32_t getBlackWhiteColor() {
        KRS_NATIVE_VIEW_NOT_IMPLEMENTED(L"getBlackWhiteColor");
        return 0;
    }
    // 17: the document's work id
    virtual HRESULT getDocID(krsWorkID& id) {
        id = krsWorkID();
        KRS_NATIVE_VIEW_NOT_IMPLEMENTED(L"getDocID");
        return E_NOTIMPL;
    }
    // 18, 19
    virtual int32_t getViewRenderMode() {
        KRS_NATIVE_VIEW_NOT_IMPLEMENTED(L"getViewRenderMode");
        return 1;
    }
    virtual HRESULT setViewRenderMode(int32_t /*mode*/) {
        KRS_NATIVE_VIEW_NOT_IMPLEMENTED(L"setViewRenderMode");
        return E_NOTIMPL;
    }
};
KRS_DECLARE_IID(IKrsNativeView, IID_IKrsNativeView);
