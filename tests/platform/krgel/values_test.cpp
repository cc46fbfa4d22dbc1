#include "KrGeL.h"
#include <gtest/gtest.h>
