// CKrLayer: the platform's record of one host layer. The style manager fills it from the layer of a
// name (loadFromHost); setters change the record only; update writes it into the working drawing,
// creating the layer when the drawing has none of that name.
#pragma once

#include "IKrObjects/IKrLayer.h"
#include "krstempl/KrsString.h"

#include <cstdint>

class CKrLayer : public IKrLayer {
public:
    CKrLayer() = default;

    const wchar_t* getName() override { return m_name; }
    uint32_t getColor() override { return m_color; }
    int32_t getLineWeight() override { return m_lineWeight; }
    bool isFrozen() override { return m_frozen; }
    bool isLocked() override { return m_locked; }
    bool isOff() override { return m_off; }
    bool isPlottable() override { return m_plottable; }
    // A null name empties the name.
    void setName(const wchar_t* name) override;
    // The four attribute words 0xFC000000, ByBlock, ByLayer and 0xFF000000 name no layer colour:
    // they are ignored.
    void setColor(uint32_t color) override;
    void setLineWeight(int32_t lineWeight) override { m_lineWeight = lineWeight; }
    void setFrozen(bool frozen) override { m_frozen = frozen; }
    void setLocked(bool locked) override { m_locked = locked; }
    void setOff(bool off) override { m_off = off; }
    void setPlottable(bool plottable) override { m_plottable = plottable; }
    // E_INVALIDARG without a name or a working database; E_FAIL when the layer table does not open
    // for write or a new layer cannot be added. The colour word 0xFA000000 keeps the layer's colour.
    HRESULT update() override;

    // The record of the working drawing's layer of that name (any case; the drawing's spelling is
    // kept). False for a null name, without a working database, when the layer table does not open
    // or when there is no such layer.
    bool loadFromHost(const wchar_t* name);

private:
    KrsStringW m_name;
    uint32_t m_color = 0x00FFFFFF;
    int32_t m_lineWeight = 0;
    bool m_frozen = false;
    bool m_locked = false;
    bool m_off = false;
    bool m_plottable = false;
};
