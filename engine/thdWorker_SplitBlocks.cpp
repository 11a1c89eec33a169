// Placeholder: not built yet.
#include "engine/thdWorker.h"
#include "platform/core/RuntimeException.h"

void thdWorker::RunSplitBySize() { throw RuntimeException("This job is not available yet."); }
void thdWorker::RunSplitByCharacterCount() { throw RuntimeException("This job is not available yet."); }
