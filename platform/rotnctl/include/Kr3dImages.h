// The 3D images of a platform object (the controls library's 3D-image helper): each image a list of
// points and a list of point indexes taken in threes (its triangles), with a colour. An object that has
// such images implements IKr3dImageSource; get3dImages asks it for them.
#pragma once

#include "KRSTypes/IKrObject.h"
#include "KrGeL.h"
#include "krstempl/KrsArray.h"

#include "windows.h"

#include <cstdint>

#define ROTNCTL_API __attribute__((visibility("default")))

class CxImage {
public:
    KrsArray<KrGePoint3d> points;
    KrsArray<int32_t> indexes; // three per triangle
    uint32_t color = 0;        // a platform colour word (0x00BBGGRR)
};

class IKr3dImageSource {
public:
    virtual ~IKr3dImageSource() = default;
    virtual HRESULT get3dImages(KrsArray<CxImage>& images) = 0;
};

// The object's images appended to `images`: S_OK; S_FALSE for an object without images; E_POINTER for
// a null object.
ROTNCTL_API HRESULT get3dImages(IKrObject* object, KrsArray<CxImage>& images);
