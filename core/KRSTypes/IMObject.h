// IMObject: the minimal reference-counted base of the platform's service objects (graphics,
// progress, settings sections, the weak-reference control object). It has no QueryInterface: such
// objects are held through MObjPtr, which only counts them.
#pragma once

#include "windows.h"

struct IMObject {
    // operation 0: adds a reference and answers the new count
    virtual ULONG AddRef() = 0;
    // operation 1: releases a reference and answers the new count; the object destroys itself at zero
    virtual ULONG Release() = 0;

protected:
    // Only the object itself ends its life (from Release); nobody deletes through this base.
    ~IMObject() = default;
};
