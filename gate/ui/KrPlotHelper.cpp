// The document plotter's factory.
#include "ui/KrPlotHelper.h"

HRESULT krsCreatePlotHelper(IKrObject** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    return E_NOTIMPL;
}
