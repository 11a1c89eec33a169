#pragma once
// While one of these lives, the loops that use AVX2 where the processor has
// it run their baseline code instead, as on a processor without it.
#include "platform/core/System.h"

struct BaselineLoops {
    BaselineLoops() { System::UseAvx2(false); }
    ~BaselineLoops() { System::UseAvx2(true); }
    BaselineLoops(const BaselineLoops&) = delete;
    BaselineLoops& operator=(const BaselineLoops&) = delete;
};
