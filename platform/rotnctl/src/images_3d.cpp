// The 3D-image helper: the images an object gives through IKr3dImageSource.
#include "Kr3dImages.h"

ROTNCTL_API HRESULT get3dImages(IKrObject* object, KrsArray<CxImage>& images) {
    if (!object)
        return E_POINTER;
    auto* source = dynamic_cast<IKr3dImageSource*>(object);
    if (!source)
        return S_FALSE;
    return source->get3dImages(images);
}
