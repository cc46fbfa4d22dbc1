// CKrsNativeView: the platform's view of the active drawing in the host (IKrsNativeView). It holds no
// state: every call works on the viewport that is current in the host then. Framing and zooming
// drive the host's ZOOM command; its numbers are written in the C locale whatever the user's locale,
// so that a decimal comma never breaks a point. Every document's getView makes a new one.
//
// The one shared state is the pending zoom request (a ZOOM command line as a host result-buffer
// list): a framing call makes it, and the host runs it at once inside a running platform command or
// through the gate's platform command "zoom" (krsZoomCommand) otherwise.
#pragma once

#include "IKrObjects/IKrsNativeView.h"

class CKrsNativeView final : public IKrsNativeView {
public:
    CKrsNativeView() = default;

    HRESULT tfmW2DC(const KrGePoint3d& world, int pixel[2]) override;
    HRESULT tfmDC2W(const int pixel[2], KrGePoint3d& world) override;
    HRESULT getWorldToDC(KrGeMatrix3d& matrix) override;
    HRESULT getDCToWorld(KrGeMatrix3d& matrix) override;
    HRESULT makeObjectVisible(const krsWorkID& id, double factor) override;
    HRESULT makeObjectsVisible(const krsWorkIDArray& ids, double factor) override;
    HRESULT makeBoundVisible(const _krsBoundBlock& box, double factor) override;
    HRESULT zoom(double factor) override;
    HRESULT attachPainter(void* painter) override;
    HRESULT update() override;
    HWND getViewHWND() override;
    uint32_t getBlackWhiteColor() override;
};

// A new view with one reference for the caller (null without memory).
IKrsNativeView* krsNewNativeView();
// The body of the platform command "zoom": runs the pending zoom request, if any, and frees it.
void krsZoomCommand(void* data);
// Runs the pending zoom request and frees it: false when there was none.
bool krsRunPendingZoom();
// The axis-aligned corners of an oriented box: false when it has no extent to read.
bool krsOrthogonalCorners(const _krsBoundBlock& box, KrGePoint3d& low, KrGePoint3d& high);

// CMDECHO and AUTOSNAP at 0 while a zoom runs; AUTOSNAP, then CMDECHO back afterwards.
class KrsQuietZoom {
public:
    KrsQuietZoom();
    ~KrsQuietZoom();
    KrsQuietZoom(const KrsQuietZoom&) = delete;
    KrsQuietZoom& operator=(const KrsQuietZoom&) = delete;

private:
    int m_echo;
    int m_snap;
};

// The formatted number of a command line: "%g" in the C locale.
KrsStringW krsCommandNumber(double value);
