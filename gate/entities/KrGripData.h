// KrGripData: the platform's descriptor of one grip of a platform entity. The platform entity makes
// them (IKrDbEntity::onGetGripPoints), the gate hands each to the host as a host grip and deletes it
// when the host is done with the grips. The virtual operations are in the platform's slot order.
#pragma once

#include "KrGeL.h"
#include "kernel/KrContextMenuItem.h"
#include "krstempl/KrsArray.h"
#include "krstempl/KrsString.h"

#include "windows.h"

#include <cstdint>

class KrsPickedGeometry;

// Flags of a platform grip.
constexpr uint32_t KRS_GRIP_MENU = 0x1;           // a right click (or a hot click) opens its menu
constexpr uint32_t KRS_GRIP_BUTTON = 0x2;         // a click runs its action
constexpr uint32_t KRS_GRIP_INPUT_POINT = 0x4;    // wants every input point while dragged
constexpr uint32_t KRS_GRIP_NO_RUBBER_BAND = 0x8; // no rubber-band line while dragged
constexpr uint32_t KRS_GRIP_ALTERNATE_BASE = 0x10;
constexpr uint32_t KRS_GRIP_AT_DRAGGED_POINT = 0x20; // drawn and moved at the dragged point
// The glyph kind the host's own square is drawn for in the ZWCAD port, and the plus sign the
// parameter 1048 filters out.
constexpr int32_t KRS_GLYPH_SQUARE = 0;
constexpr int32_t KRS_GLYPH_PLUS = 7;
// A grip colour word that keeps the host's grip colour.
constexpr uint32_t KRS_GRIP_NO_COLOR = 0xFC000000;

struct KrGripData {
    KrGripData() = default;
    KrGripData(const KrGripData&) = delete;
    KrGripData& operator=(const KrGripData&) = delete;

    // The point a drag image is drawn at.
    virtual KrGePoint3d currentPoint() const { return m_draggedPoint; }
    // The grip's menu items; S_OK when it has a menu.
    virtual HRESULT GetMenu(KrsArray<KrContextMenuItem>& /*items*/) { return E_NOTIMPL; }
    // A click on a button grip (0) or a menu item chosen (its command id).
    virtual HRESULT action(int32_t /*command*/) { return E_NOTIMPL; }
    // An input point while an input-point grip is dragged.
    virtual HRESULT inputPoint(const KrsPickedGeometry& /*picked*/) { return E_NOTIMPL; }
    virtual HRESULT reserved4() { return E_NOTIMPL; }
    virtual HRESULT reserved5() { return E_NOTIMPL; }
    virtual ~KrGripData() = default;

    bool hasFlag(uint32_t flag) const { return (m_nFlags & flag) != 0; }

    KrGePoint3d m_gripPoint;
    KrGePoint3d m_alternateBasePoint;
    KrsStringW m_toolTip;
    uint32_t m_nFlags = 0;
    int32_t m_nGlyph = KRS_GLYPH_SQUARE;
    double m_dRotation = 0.0;
    uint32_t m_nColor = KRS_GRIP_NO_COLOR;
    KrGePoint3d m_draggedPoint;
};
