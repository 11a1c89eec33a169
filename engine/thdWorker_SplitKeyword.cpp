// Placeholder: not built yet.
#include "engine/thdWorker.h"
#include "platform/core/RuntimeException.h"

void thdWorker::RunSplitByKeyword() { throw RuntimeException("This job is not available yet."); }
