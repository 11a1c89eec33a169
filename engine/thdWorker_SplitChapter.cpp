// Placeholder: not built yet.
#include "engine/thdWorker.h"
#include "platform/core/RuntimeException.h"

void thdWorker::RunSplitByChapter() { throw RuntimeException("This job is not available yet."); }
